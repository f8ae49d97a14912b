#include "platform/byte_edits.h"

#include "platform/text.h"

namespace orv {

ByteLineEdit::ByteLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this,
          [this](const QString& text) { bytes_ = fromDisplay(text); });
}

void ByteLineEdit::setBytes(std::string_view bytes) {
  bytes_.assign(bytes);
  setText(toDisplay(bytes));
}

ByteTextView::ByteTextView(QWidget* parent) : QPlainTextEdit(parent) {
  // A viewer: the user may select and copy, and the bytes stay as set.
  setReadOnly(true);
}

void ByteTextView::setBytes(std::string_view bytes) {
  bytes_.assign(bytes);
  setPlainText(toDisplay(bytes));
}

}  // namespace orv
