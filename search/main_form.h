// The parts of the main window that the search commands work on.
//
// The main window fills one of these with its own controls; the commands take
// it instead of the window itself, so that they build and test without the
// window's wiring.
#pragma once

#include <functional>

class QWidget;
class QAbstractItemView;
class QPushButton;
class QRadioButton;

namespace orv {

class ByteTableModel;
class CheckListModel;
class ByteLineEdit;
class ByteTextView;
class Dialogs;

struct MainForm {
  QWidget* window = nullptr;
  Dialogs* dialogs = nullptr;
  CheckListModel* patternList = nullptr;  // 选择列表框3
  CheckListModel* fileList = nullptr;     // 选择列表框2
  ByteTableModel* elementList = nullptr;  // 列表框1
  QAbstractItemView* elementListView = nullptr;
  ByteTableModel* resultTable = nullptr;           // 超级列表框_主窗口
  ByteLineEdit* tagPatternEdit = nullptr;          // 编辑框1
  ByteTextView* textView = nullptr;                // 编辑框2
  ByteLineEdit* fallbackEdit = nullptr;            // 编辑框3
  QPushButton* extractButton = nullptr;            // 提取按钮
  QRadioButton* selectAllFilesRadio = nullptr;     // 单选框1
  QRadioButton* invertFilesRadio = nullptr;        // 单选框2
  QRadioButton* selectAllPatternsRadio = nullptr;  // 单选框3
  QRadioButton* invertPatternsRadio = nullptr;     // 单选框4
  // Opens the file results window (a fresh one) and gives its table.
  std::function<ByteTableModel*()> openFileResultsWindow;
  // Told when a step of a long command has ended ("read", "extraction",
  // "tag search", "element list"); used to measure the steps.
  std::function<void(const char* step)> onStepDone;
};

}  // namespace orv
