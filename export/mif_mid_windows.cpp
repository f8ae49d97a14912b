#include "export/mif_mid_windows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

#include "export/gbk.h"
#include "export/messages.h"
#include "export/mif_mid.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/window_frame.h"

namespace orv {

namespace {

// The box turns every CR LF, LF and CR it is given into a line break. CR LF is
// the generated line end and becomes the box's line break; a lone LF or CR
// inside a value is shown as its control picture, as it is no line end of the
// text, so that saving gives back the very bytes. Every line break in the box,
// generated or typed (Enter or Shift+Enter), is saved as CR LF.
constexpr char16_t kLoneLf = 0x240A;
constexpr char16_t kLoneCr = 0x240D;

QString toBoxText(const QString& generated) {
  QString out;
  out.reserve(generated.size());
  const qsizetype n = generated.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = generated[i];
    if (c == u'\r' && i + 1 < n && generated[i + 1] == u'\n') {
      out += QChar(QChar::ParagraphSeparator);
      ++i;
    } else if (c == u'\r') {
      out += QChar(kLoneCr);
    } else if (c == u'\n') {
      out += QChar(kLoneLf);
    } else {
      out += c;
    }
  }
  return out;
}

QString fromBoxText(const QString& raw) {
  QString out;
  out.reserve(raw.size() + raw.size() / 16);
  for (const QChar c : raw) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
      out += u"\r\n";
    else if (c == QChar(kLoneLf))
      out += u'\n';
    else if (c == QChar(kLoneCr))
      out += u'\r';
    else
      out += c;
  }
  return out;
}

// The open window of this kind above `mainWindow` is closed and a freshly
// loaded one is shown in its place.
template <typename Window>
Window* openAnew(QWidget* mainWindow, Dialogs& dialogs) {
  const QList<Window*> open =
      mainWindow ? mainWindow->findChildren<Window*>(Qt::FindDirectChildrenOnly) : QList<Window*>();
  for (Window* old : open) delete old;
  if (!mainWindow) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* old = qobject_cast<Window*>(w)) delete old;
  }
  auto* window = new Window(mainWindow, dialogs);
  window->show();
  return window;
}

template <typename Window>
void generate(QWidget* mainWindow, const ByteTableModel& table, Dialogs& dialogs,
              std::string (*records)(const ByteTableModel&)) {
  if (table.rows() == 0) {
    dialogs.message(mainWindow, kNoResultsMessage, MessageIcon::None, "");
    return;
  }
  Window* window = openAnew<Window>(mainWindow, dialogs);
  window->appendText(records(table));
}

void save(GeneratedTextWindow& window, const char* filter, const char* extension) {
  QPointer<GeneratedTextWindow> alive(&window);
  Dialogs& dialogs = window.dialogs();
  const std::optional<std::string> name = dialogs.saveFile(&window, filter, "");
  if (!name || !alive) return;
  const std::string path = *name + extension;
  const std::optional<std::string> bytes = EncodeGbk(window.text());
  if (!bytes || !WriteWholeFile(path, *bytes))
    dialogs.message(&window, "保存失败!\n" + path, MessageIcon::Error, "");
}

}  // namespace

GeneratedTextWindow::GeneratedTextWindow(QWidget* mainWindow, Dialogs& dialogs)
    : QWidget(mainWindow, Qt::Window), dialogs_(dialogs) {
  editBox_ = new QPlainTextEdit(this);
  saveButton_ = new QPushButton(this);
}

void GeneratedTextWindow::appendText(std::string_view bytes) {
  if (bytes.empty()) return;
  QTextDocument* document = editBox_->document();
  // Generated text is not an edit to undo; keeping it on the undo stack
  // would hold a second copy of it.
  const bool undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(toBoxText(toDisplay(bytes)));
  document->setUndoRedoEnabled(undo);
}

QString GeneratedTextWindow::text() const { return fromBoxText(editBox_->document()->toRawText()); }

MifWindow::MifWindow(QWidget* mainWindow, Dialogs& dialogs)
    : GeneratedTextWindow(mainWindow, dialogs) {
  describeWindow(this, "MifWindow", "", 621, 390);
  placeControl(saveButton_, "按钮1", 24, 8, 72, 32);
  saveButton_->setText(QStringLiteral("保存为MIF"));
  placeControl(editBox_, "编辑框1", 24, 48, 544, 296);
  appendText(MifHeader());
  connect(saveButton_, &QPushButton::clicked, this, [this] { SaveMif(*this); });
}

MidWindow::MidWindow(QWidget* mainWindow, Dialogs& dialogs)
    : GeneratedTextWindow(mainWindow, dialogs) {
  describeWindow(this, "MidWindow", "", 499, 402);
  placeControl(saveButton_, "按钮1", 40, 8, 64, 24);
  saveButton_->setText(QStringLiteral("保存为MID"));
  placeControl(editBox_, "编辑框1", 24, 40, 424, 320);
  connect(saveButton_, &QPushButton::clicked, this, [this] { SaveMid(*this); });
}

void GenerateMif(QWidget* mainWindow, const ByteTableModel& resultTable, Dialogs& dialogs) {
  generate<MifWindow>(mainWindow, resultTable, dialogs, &MifRecords);
}

void GenerateMid(QWidget* mainWindow, const ByteTableModel& resultTable, Dialogs& dialogs) {
  generate<MidWindow>(mainWindow, resultTable, dialogs, &MidLines);
}

void SaveMif(MifWindow& window) { save(window, "*.MIF|*.MIF", ".MIF"); }

void SaveMid(MidWindow& window) { save(window, "*.MID|*.MID", ".MID"); }

}  // namespace orv
