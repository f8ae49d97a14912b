// Common dialogs, message boxes and the shell, behind one interface.
//
// Windows own a Dialogs object and ask it for paths and answers, so that tests
// answer from a script (ScriptedDialogs) instead of a person.
// Filters are written "description|patterns|description|patterns...", the
// patterns separated by ";"; matching ignores letter case.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace orv {

enum class MessageIcon { None, Information, Error };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A file to open; nullopt when the dialog was cancelled.
  virtual std::optional<std::string> openFile(QWidget* parent, const std::string& filter,
                                              const std::string& title) = 0;
  // Several files to open; nullopt when the dialog was cancelled.
  virtual std::optional<std::vector<std::string>> openFiles(QWidget* parent,
                                                            const std::string& filter,
                                                            const std::string& title) = 0;
  // Several files to open, the dialog starting in `folder` (its own choice
  // when empty); nullopt when cancelled.
  virtual std::optional<std::vector<std::string>> openFilesFrom(QWidget* parent,
                                                                const std::string& filter,
                                                                const std::string& title,
                                                                const std::string& folder) {
    (void)folder;
    return openFiles(parent, filter, title);
  }
  // A name to save under, exactly as chosen; nullopt when cancelled.
  virtual std::optional<std::string> saveFile(QWidget* parent, const std::string& filter,
                                              const std::string& title) = 0;
  // A folder; nullopt when cancelled.
  virtual std::optional<std::string> browseFolder(QWidget* parent, const std::string& title) = 0;
  // A modal message box with an OK button; returns when it is closed.
  virtual void message(QWidget* parent, const std::string& text, MessageIcon icon,
                       const std::string& title) = 0;
  // Opens a document with the program associated with it; nothing is reported.
  virtual void openDocument(const std::string& path) = 0;
};

// The real dialogs of the toolkit.
class QtDialogs : public Dialogs {
 public:
  std::optional<std::string> openFile(QWidget* parent, const std::string& filter,
                                      const std::string& title) override;
  std::optional<std::vector<std::string>> openFiles(QWidget* parent, const std::string& filter,
                                                    const std::string& title) override;
  std::optional<std::vector<std::string>> openFilesFrom(QWidget* parent, const std::string& filter,
                                                        const std::string& title,
                                                        const std::string& folder) override;
  std::optional<std::string> saveFile(QWidget* parent, const std::string& filter,
                                      const std::string& title) override;
  std::optional<std::string> browseFolder(QWidget* parent, const std::string& title) override;
  void message(QWidget* parent, const std::string& text, MessageIcon icon,
               const std::string& title) override;
  void openDocument(const std::string& path) override;
};

// Qt's filter string for a filter in "description|patterns" form.
std::string QtFilterFor(const std::string& filter);

// Installs Qt's own Chinese translation of its dialogs and message boxes
// (buttons, the titles Qt gives, its warnings), whatever the user's locale.
// Needs a running application; false when the translation is not installed.
bool LoadDialogTranslations();

// The title handed to the window system. X11 shows the program's name in
// place of an empty title, so a window without a title gets a single blank.
QString ShownTitle(const std::string& title);

enum class FileDialogKind { Open, OpenMany, Save, Folder };

// The toolkit's own file dialog (never the desktop's, so that it speaks the
// program's language), set up but not shown. Its file-type box lists each
// filter's description only; files match the patterns in any letter case.
// An empty title leaves Qt's own title of the dialog kind.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileDialogKind kind,
                                            const std::string& filter, const std::string& title);

// Answers every dialog from queued answers and records what was asked.
// An unanswered file dialog counts as cancelled.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    std::string kind;  // "open", "openMany", "save", "folder", "message", "document"
    std::string text;  // filter, message text or document path
    MessageIcon icon = MessageIcon::None;
    std::string title;
  };

  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<std::vector<std::string>>> manyFileAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::vector<Shown> shown;
  // The starting folder given to each openFilesFrom, in order.
  std::vector<std::string> startFolders;
  // Runs while a message box is "open", before it is closed.
  std::function<void(const Shown&)> onMessage;

  std::optional<std::string> openFile(QWidget*, const std::string& filter,
                                      const std::string& title) override;
  std::optional<std::vector<std::string>> openFiles(QWidget*, const std::string& filter,
                                                    const std::string& title) override;
  std::optional<std::vector<std::string>> openFilesFrom(QWidget*, const std::string& filter,
                                                        const std::string& title,
                                                        const std::string& folder) override;
  std::optional<std::string> saveFile(QWidget*, const std::string& filter,
                                      const std::string& title) override;
  std::optional<std::string> browseFolder(QWidget*, const std::string& title) override;
  void message(QWidget*, const std::string& text, MessageIcon icon,
               const std::string& title) override;
  void openDocument(const std::string& path) override;

  std::vector<Shown> messages() const;
};

}  // namespace orv
