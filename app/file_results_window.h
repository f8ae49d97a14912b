// The file results window: one row per searched file, one column per preset
// pattern, each cell holding the whole matches of that pattern in that file.
#pragma once

#include <QWidget>

class QPushButton;
class QTableView;

namespace orv {

class ByteTableModel;

class FileResultsWindow : public QWidget {
  Q_OBJECT
 public:
  explicit FileResultsWindow(QWidget* mainWindow);
  ByteTableModel* table() const { return table_; }
  QPushButton* exportButton() const { return exportButton_; }

 private:
  // Gives rows first..last the height of their tallest cell, from the cells'
  // line counts: as tall as laying out their text would make them, without
  // laying it out.
  void sizeRows(int first, int last);

  ByteTableModel* table_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  int lineHeight_ = 0;       // a one-line row
  int extraLineHeight_ = 0;  // each further line
};

}  // namespace orv
