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
  ByteTableModel* table_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* exportButton_ = nullptr;
};

}  // namespace orv
