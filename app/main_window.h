// The main window: every control of its description, its menus and hidden
// toolbar, and the wiring of its events to the command routines.
#pragma once

#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "app/about_window.h"
#include "app/command_gate.h"
#include "app/file_results_window.h"
#include "platform/window_frame.h"
#include "search/main_form.h"

class QToolBar;

namespace orv {

class Dialogs;
class UniformTableView;

// Outer size of the main window, frame, title bar and menu bar included.
inline constexpr int kMainWindowWidth = 797;
inline constexpr int kMainWindowHeight = 607;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // The window uses `dialogs` for every dialog and message box it shows.
  explicit MainWindow(Dialogs& dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  MainForm& form() { return form_; }
  UniformTableView* resultTableView() const { return resultTableView_; }
  FileResultsWindow* fileResultsWindow() const { return fileResults_; }
  AboutWindow* aboutWindow() const { return about_; }

  // The help menu's commands: the help document beside the program file, and
  // the About window (brought to the front when it is open already).
  void OnMenuHelp();
  void OnMenuAbout();

  // Runs the command of a toolbar button (0 to 8); any other index does nothing.
  void OnToolbarClicked(int32_t index);

  // The gate every command passes: one waits while another runs.
  CommandGate& commandGate() { return gate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A closed window runs none of the commands still waiting for their turn.
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void buildToolbar();
  void wireEvents();
  void OnMainWindowCreated();
  ByteTableModel* openFileResultsWindow();

  struct Command {
    const char* button;
    const char* menu;
    CommandGate::Kind kind;
    std::function<void()> run;
  };
  // Runs command `index` of the table through the gate.
  void runCommand(size_t index);

  Dialogs& dialogs_;
  CommandGate gate_;
  std::array<Command, 9> commands_;
  MainForm form_;
  QWidget* client_ = nullptr;
  UniformTableView* resultTableView_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QPointer<FileResultsWindow> fileResults_;
  QPointer<AboutWindow> about_;
  // The element list's selected item when the mouse was last pressed on it.
  QPersistentModelIndex elementAtPress_;
};

}  // namespace orv
