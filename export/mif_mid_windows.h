// The MIF and MID windows: each shows generated text in an editable box and
// saves the box's text, as the user left it, with its push button.
//
// Generating opens the window anew: a window that is still open is replaced
// by a freshly loaded one, so a generated text never holds records twice.
// The box shows the text's CR LF line ends as line breaks and saves every line
// break it shows, generated or typed, as CR LF. A lone LF or CR inside a value
// is no line end: the box shows it as its control picture (U+240A, U+240D)
// and saves it as the byte it was.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

class QPlainTextEdit;
class QPushButton;

namespace orv {

class ByteTableModel;
class Dialogs;

// A window holding one generated text in `编辑框1` and the push button `按钮1`.
class GeneratedTextWindow : public QWidget {
  Q_OBJECT
 public:
  QPlainTextEdit* editBox() const { return editBox_; }
  QPushButton* saveButton() const { return saveButton_; }
  Dialogs& dialogs() const { return dialogs_; }

  // Adds text (bytes in the system code page) after everything the box holds.
  void appendText(std::string_view bytes);
  // The box's whole text with CR LF line ends, edits included.
  QString text() const;

 protected:
  GeneratedTextWindow(QWidget* mainWindow, Dialogs& dialogs);

  QPlainTextEdit* editBox_ = nullptr;
  QPushButton* saveButton_ = nullptr;

 private:
  Dialogs& dialogs_;
};

// 621 x 390, empty caption; its box starts with the MIF header.
class MifWindow : public GeneratedTextWindow {
  Q_OBJECT
 public:
  MifWindow(QWidget* mainWindow, Dialogs& dialogs);
};

// 499 x 402, empty caption; its box starts empty.
class MidWindow : public GeneratedTextWindow {
  Q_OBJECT
 public:
  MidWindow(QWidget* mainWindow, Dialogs& dialogs);
};

// Opens MifWindow (replacing an open one) with one Point record per coordinate
// row of the result table. An empty table gives a message and no window.
void GenerateMif(QWidget* mainWindow, const orv::ByteTableModel& resultTable,
                 orv::Dialogs& dialogs);
// Opens MidWindow (replacing an open one) with one MID line per coordinate
// row of the result table. An empty table gives a message and no window.
void GenerateMid(QWidget* mainWindow, const orv::ByteTableModel& resultTable,
                 orv::Dialogs& dialogs);

// Click handlers of `按钮1`: ask for a name, append ".MIF" or ".MID" to it
// whatever it ends with, and write the box's text in GBK, no byte-order mark.
// A file that cannot be written is reported ("保存失败!" and the path) and
// an existing file under that name is then left as it was.
void SaveMif(MifWindow& window);
void SaveMid(MidWindow& window);

}  // namespace orv
