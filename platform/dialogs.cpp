/*
 * Turns the program's filter texts into Qt name filters, builds Qt's own file dialogs from them,
 * and offers two sets of the same dialog calls. QtDialogs shows real dialogs through chosenPaths
 * and MakeFileDialog, and turns a cancel or an empty first path into an empty optional.
 * ScriptedDialogs shows nothing. Each call is recorded in shown, and the answer is taken from
 * queues filled beforehand. QtFilterFor expects alternating description and pattern parts, and
 * rewrites each pattern so that letter case does not matter.
 */
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>
#include <cctype>

#include "platform/text.h"

namespace orv {

namespace {

// Keeps empty parts. For example, "a||b" split on '|' gives "a", "", "b", a trailing separator
// gives a trailing empty part, and an empty string gives one empty part.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(sep, start);
    // When no separator is left, npos as the length takes the rest of the string.
    parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// "*.kml" -> "*.[kK][mM][lL]": the file system here tells letter case apart,
// the filters mean any case.
std::string anyCase(const std::string& pattern) {
  std::string out;
  for (const char c : pattern) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Only ASCII letters are bracketed, so the bytes of multi-byte characters pass through
    // unchanged.
    if (std::isalpha(u) && u < 0x80) {
      out += '[';
      out += static_cast<char>(std::tolower(u));
      out += static_cast<char>(std::toupper(u));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string QtFilterFor(const std::string& filter) {
  const std::vector<std::string> parts = split(filter, '|');
  std::string out;
  // Reads the parts in pairs of description and patterns. A last description with no pattern part
  // is dropped. For example, "KML|*.kml;*.kmz|All|*.*" gives "KML (*.[kK][mM][lL]
  // *.[kK][mM][zZ]);;All (*.*)".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& p : split(parts[i + 1], ';')) {
      // Skips empty patterns, such as the one after a trailing ';'.
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += anyCase(p);
    }
    // Qt separates filters with ";;".
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + patterns + ")";
  }
  return out;
}

bool LoadDialogTranslations() {
  // Without an application object, no translator can be installed, so this reports false.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // The application is the translator's parent and owns it once it has loaded. On a failed load it
  // is deleted here instead.
  auto* translator = new QTranslator(app);
  // Looks for Qt's own base translation file in the folder where Qt keeps its translations.
  if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QString ShownTitle(const std::string& title) {
  // An empty title becomes a single blank rather than an empty string.
  return title.empty() ? QStringLiteral(" ") : toDisplay(title);
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, FileDialogKind kind,
                                            const std::string& filter, const std::string& title) {
  auto dialog = std::make_unique<QFileDialog>(parent, toDisplay(title));
  // The desktop's dialog would neither speak Chinese nor hide the patterns.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  switch (kind) {
    case FileDialogKind::Open:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogKind::OpenMany:
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogKind::Save:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
    case FileDialogKind::Folder:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  // A folder dialog gets no name filter, and browseFolder passes an empty filter.
  if (kind != FileDialogKind::Folder) {
    // The box shows "description"; the patterns behind it ("*.[tT][xX][tT]")
    // make the match ignore letter case.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilter(toDisplay(QtFilterFor(filter)));
  }
  return dialog;
}

namespace {
// Shows one of the program's file dialogs, starting in `folder` unless it is
// empty, and gives the paths chosen (none after a cancel).
std::vector<std::string> chosenPaths(QWidget* parent, FileDialogKind kind,
                                     const std::string& filter, const std::string& title,
                                     const std::string& folder = {}) {
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, kind, filter, title);
  // Keeps the dialog's default start folder when none is given.
  if (!folder.empty()) dialog->setDirectory(pathToQt(folder));
  std::vector<std::string> out;
  // Accepted is checked first, so a cancelled dialog yields no paths even if something was
  // selected.
  if (dialog->exec() != QDialog::Accepted) return out;
  // Each selected path is converted back from Qt's form with pathFromQt, in the dialog's order.
  for (const QString& n : dialog->selectedFiles()) out.push_back(pathFromQt(n));
  return out;
}
}  // namespace

std::optional<std::string> QtDialogs::openFile(QWidget* parent, const std::string& filter,
                                               const std::string& title) {
  std::vector<std::string> names = chosenPaths(parent, FileDialogKind::Open, filter, title);
  // Only the first chosen path is used. A cancel or an empty first path both give no answer.
  if (names.empty() || names[0].empty()) return std::nullopt;
  return names[0];
}

std::optional<std::vector<std::string>> QtDialogs::openFiles(QWidget* parent,
                                                             const std::string& filter,
                                                             const std::string& title) {
  std::vector<std::string> names = chosenPaths(parent, FileDialogKind::OpenMany, filter, title);
  // Only a cancel gives no answer. The paths themselves are not checked for being empty.
  if (names.empty()) return std::nullopt;
  return names;
}

std::optional<std::vector<std::string>> QtDialogs::openFilesFrom(QWidget* parent,
                                                                 const std::string& filter,
                                                                 const std::string& title,
                                                                 const std::string& folder) {
  std::vector<std::string> names =
      chosenPaths(parent, FileDialogKind::OpenMany, filter, title, folder);
  if (names.empty()) return std::nullopt;
  return names;
}

std::optional<std::string> QtDialogs::saveFile(QWidget* parent, const std::string& filter,
                                               const std::string& title) {
  std::vector<std::string> names = chosenPaths(parent, FileDialogKind::Save, filter, title);
  if (names.empty() || names[0].empty()) return std::nullopt;
  return names[0];
}

std::optional<std::string> QtDialogs::browseFolder(QWidget* parent, const std::string& title) {
  std::vector<std::string> names = chosenPaths(parent, FileDialogKind::Folder, {}, title);
  if (names.empty() || names[0].empty()) return std::nullopt;
  return names[0];
}

void QtDialogs::message(QWidget* parent, const std::string& text, MessageIcon icon,
                        const std::string& title) {
  QMessageBox box(parent);
  box.setText(toDisplay(text));
  box.setWindowTitle(ShownTitle(title));
  // Error and Information map to Qt icons; any other icon is shown with none.
  box.setIcon(icon == MessageIcon::Error         ? QMessageBox::Critical
              : icon == MessageIcon::Information ? QMessageBox::Information
                                                 : QMessageBox::NoIcon);
  box.setStandardButtons(QMessageBox::Ok);
  // Runs modally and returns once the box is closed.
  box.exec();
}

void QtDialogs::openDocument(const std::string& path) {
  // Hands the file to the desktop's default handler. Whether it opened is not checked.
  QDesktopServices::openUrl(QUrl::fromLocalFile(pathToQt(path)));
}

namespace {
// An empty queue gives no answer, just as a queued empty answer does, so a cancel can be scripted
// either way.
std::optional<std::string> take(std::deque<std::optional<std::string>>& q) {
  if (q.empty()) return std::nullopt;
  auto a = q.front();
  q.pop_front();
  return a;
}
}  // namespace

std::optional<std::string> ScriptedDialogs::openFile(QWidget*, const std::string& filter,
                                                     const std::string& title) {
  // openFile and saveFile draw from the same fileAnswers queue, so answers are consumed in the
  // order of calls across both.
  shown.push_back({"open", filter, MessageIcon::None, title});
  return take(fileAnswers);
}

std::optional<std::vector<std::string>> ScriptedDialogs::openFiles(QWidget*,
                                                                   const std::string& filter,
                                                                   const std::string& title) {
  shown.push_back({"openMany", filter, MessageIcon::None, title});
  // With no scripted answers left, this behaves like a cancel.
  if (manyFileAnswers.empty()) return std::nullopt;
  auto a = manyFileAnswers.front();
  manyFileAnswers.pop_front();
  return a;
}

std::optional<std::vector<std::string>> ScriptedDialogs::openFilesFrom(QWidget* parent,
                                                                       const std::string& filter,
                                                                       const std::string& title,
                                                                       const std::string& folder) {
  // The start folder is kept apart in startFolders. The call itself is recorded by openFiles with
  // kind "openMany", so both lists grow by one.
  startFolders.push_back(folder);
  return openFiles(parent, filter, title);
}

std::optional<std::string> ScriptedDialogs::saveFile(QWidget*, const std::string& filter,
                                                     const std::string& title) {
  shown.push_back({"save", filter, MessageIcon::None, title});
  return take(fileAnswers);
}

std::optional<std::string> ScriptedDialogs::browseFolder(QWidget*, const std::string& title) {
  shown.push_back({"folder", {}, MessageIcon::None, title});
  return take(folderAnswers);
}

void ScriptedDialogs::message(QWidget*, const std::string& text, MessageIcon icon,
                              const std::string& title) {
  shown.push_back({"message", text, icon, title});
  // The callback gets a copy rather than a reference into shown, which the callback may add to.
  const Shown copy = shown.back();
  if (onMessage) onMessage(copy);
}

void ScriptedDialogs::openDocument(const std::string& path) {
  // The path is recorded in the text field, with no title.
  shown.push_back({"document", path, MessageIcon::None, {}});
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::messages() const {
  // Returns only the message entries, in the order they were shown.
  std::vector<Shown> out;
  for (const Shown& s : shown)
    if (s.kind == "message") out.push_back(s);
  return out;
}

}  // namespace orv
