#include "export/mif_mid_windows.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QPointer>
#include <QPushButton>

#include "export/gbk.h"
#include "export/messages.h"
#include "export/mif_mid.h"
#include "platform/byte_table.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/window_frame.h"

namespace orv {

namespace {

// The open window of this kind above `mainWindow` is closed and a freshly
// loaded one is shown in its place.
template <typename Window>
Window* openAnew(QWidget* mainWindow, Dialogs& dialogs) {
  if (mainWindow) {
    for (Window* old : mainWindow->findChildren<Window*>(Qt::FindDirectChildrenOnly)) delete old;
  }
  auto* window = new Window(mainWindow, dialogs);
  window->show();
  return window;
}

template <typename Window>
void generate(QWidget* mainWindow, const ByteTableModel& table, Dialogs& dialogs,
              GeneratedRecords (*records)(const ByteTableModel&)) {
  if (table.rows() == 0) {
    dialogs.message(mainWindow, kNoResultsMessage, MessageIcon::None, "");
    return;
  }
  Window* window = openAnew<Window>(mainWindow, dialogs);
  int leftOut = 0;
  {
    // One append of the whole text: the box takes it in one move, and the
    // generated copy is freed once the box holds its own.
    const GeneratedRecords generated = records(table);
    window->appendText(generated.text);
    leftOut = generated.leftOut;
  }
  if (leftOut > 0)
    dialogs.message(window, LeftOutRowsMessage(leftOut), MessageIcon::Information, "");
}

void save(GeneratedTextWindow& window, const char* filter, const char* extension) {
  QPointer<GeneratedTextWindow> alive(&window);
  Dialogs& dialogs = window.dialogs();
  const std::optional<std::string> name = dialogs.saveFile(&window, filter, "");
  if (!name || !alive) return;
  const std::string path = *name + extension;
  // Encoded whole before the file is touched: a text GBK cannot hold leaves
  // no file and no part of one.
  const GbkText gbk = EncodeGbk(window.bytes());
  if (!gbk.ok()) {
    dialogs.message(&window, std::string(kSaveFailedMessage) + "\n" + path + "\n" + gbk.error,
                    MessageIcon::Error, "");
    return;
  }
  if (!WriteWholeFile(path, gbk.bytes))
    dialogs.message(&window, std::string(kSaveFailedMessage) + "\n" + path, MessageIcon::Error, "");
}

}  // namespace

GeneratedTextWindow::GeneratedTextWindow(QWidget* mainWindow, Dialogs& dialogs)
    : QWidget(mainWindow, Qt::Window), dialogs_(dialogs) {
  editBox_ = new QsciScintilla(this);
  // A document without a style byte per text byte: the box shows plain text
  // in one style, and a large text then costs about its own size.
  const long document = editBox_->SendScintilla(QsciScintilla::SCI_CREATEDOCUMENT, 0UL,
                                                long{QsciScintilla::SC_DOCUMENTOPTION_STYLES_NONE});
  if (document) {
    editBox_->SendScintilla(QsciScintilla::SCI_SETDOCPOINTER, 0UL,
                            reinterpret_cast<void*>(document));
    editBox_->SendScintilla(QsciScintilla::SCI_RELEASEDOCUMENT, 0UL,
                            reinterpret_cast<void*>(document));
  }
  editBox_->setUtf8(true);
  // The editor sizes its fonts in points only; the program's font is given in
  // pixels, which the editor would draw a few pixels high.
  QFont boxFont = font();
  if (boxFont.pointSizeF() <= 0)
    boxFont.setPointSizeF(boxFont.pixelSize() * 72.0 / editBox_->logicalDpiY());
  editBox_->setFont(boxFont);
  editBox_->SendScintilla(QsciScintilla::SCI_STYLECLEARALL);
  editBox_->setEolMode(QsciScintilla::EolWindows);
  // The horizontal scroll bar follows the widest line shown so far.
  editBox_->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTH, 1UL);
  editBox_->SendScintilla(QsciScintilla::SCI_SETSCROLLWIDTHTRACKING, 1UL);
  // No margins: the box shows the text alone, as a plain edit box does.
  for (int margin = 0; margin < 3; ++margin) editBox_->setMarginWidth(margin, 0);
  saveButton_ = new QPushButton(this);
}

void GeneratedTextWindow::appendText(std::string_view bytes) {
  if (bytes.empty()) return;
  // Generated text is not an edit to undo; keeping it on the undo stack
  // would hold a second copy of it.
  const bool undo = editBox_->SendScintilla(QsciScintilla::SCI_GETUNDOCOLLECTION) != 0;
  editBox_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
  // Nothing listens for the change of a text being loaded, while the editor's
  // notification of it would convert the whole text to UTF-16 once more.
  const auto events =
      static_cast<unsigned long>(editBox_->SendScintilla(QsciScintilla::SCI_GETMODEVENTMASK));
  editBox_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, 0UL);
  editBox_->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()),
                          bytes.data());
  editBox_->SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, events);
  editBox_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  editBox_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, undo ? 1UL : 0UL);
}

std::string_view GeneratedTextWindow::bytes() const {
  const auto length = static_cast<size_t>(editBox_->SendScintilla(QsciScintilla::SCI_GETLENGTH));
  if (length == 0) return {};
  // The document's own buffer, made contiguous: no copy of a large text.
  const auto* data = reinterpret_cast<const char*>(
      editBox_->SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
  return {data, length};
}

QString GeneratedTextWindow::text() const {
  const std::string_view b = bytes();
  return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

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
