// The MIF and MID windows: each shows generated text in an editable box and
// saves the box's text, as the user left it, with its push button.
//
// Generating opens the window anew: a window that is still open is replaced
// by a freshly loaded one, so a generated text never holds records twice.
// The box is an editor made for large texts: it holds the text as UTF-8 bytes
// (the system code page) in one plain style, about a byte per byte of text,
// and types a line break as CR LF, the line end of the generated text. The
// generated text is ASCII apart from the header's column names (a record's
// values are numbers), so no cell's bytes reach the box in another code page.
// Saving encodes the box's bytes once, as GBK, the code page the MIF header
// declares.
#pragma once

#include <QString>
#include <QWidget>
#include <string_view>

class QsciScintilla;
class QPushButton;

namespace orv {

class ByteTableModel;
class Dialogs;

// A window holding one generated text in `编辑框1` and the push button `按钮1`.
class GeneratedTextWindow : public QWidget {
  Q_OBJECT
 public:
  QsciScintilla* editBox() const { return editBox_; }
  QPushButton* saveButton() const { return saveButton_; }
  Dialogs& dialogs() const { return dialogs_; }

  // Adds text (UTF-8 bytes) after everything the box holds; not an edit that
  // the user can undo.
  void appendText(std::string_view bytes);
  // The box's whole text, edits included, as the bytes it holds (UTF-8);
  // valid until the box next changes.
  std::string_view bytes() const;
  // The same text as a QString.
  QString text() const;

 protected:
  GeneratedTextWindow(QWidget* mainWindow, Dialogs& dialogs);

  QsciScintilla* editBox_ = nullptr;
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
// row of the result table whose longitude and latitude are numbers. An empty
// table gives a message and no window. When rows were left out, a message
// after the window has opened says how many.
void GenerateMif(QWidget* mainWindow, const orv::ByteTableModel& resultTable,
                 orv::Dialogs& dialogs);
// The same with MidWindow and one MID line per such row.
void GenerateMid(QWidget* mainWindow, const orv::ByteTableModel& resultTable,
                 orv::Dialogs& dialogs);

// Click handlers of `按钮1`: ask for a name, append ".MIF" or ".MID" to it
// whatever it ends with, and write the box's text in GBK, no byte-order mark.
// A text that GBK cannot hold ("保存失败!", the path and the reason) or a file
// that cannot be written ("保存失败!" and the path) is reported, and an
// existing file under that name is then left as it was.
void SaveMif(MifWindow& window);
void SaveMid(MidWindow& window);

}  // namespace orv
