#include "platform/byte_edits.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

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

LargeTextView::LargeTextView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

void LargeTextView::setText(const std::string* bytes) {
  bytes_ = bytes;
  lineStarts_.clear();
  longestLine_ = 0;
  if (bytes_) {
    const char* data = bytes_->data();
    const size_t size = bytes_->size();
    size_t start = 0;
    for (;;) {
      lineStarts_.push_back(start);
      const void* nl = std::memchr(data + start, '\n', size - start);
      const size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - data) : size;
      longestLine_ = std::max(longestLine_, end - start);
      if (!nl) break;
      start = end + 1;
    }
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  updateScrollBars();
  viewport()->update();
}

std::string_view LargeTextView::line(size_t index) const {
  const size_t begin = lineStarts_[index];
  size_t end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] - 1 : bytes_->size();
  if (end > begin && (*bytes_)[end - 1] == '\r') --end;
  // Drawing stops at a screen's width of characters on very long lines.
  return std::string_view(*bytes_).substr(begin, std::min<size_t>(end - begin, 1u << 16));
}

void LargeTextView::updateScrollBars() {
  const int lineHeight = fontMetrics().lineSpacing();
  const int visible = std::max(1, viewport()->height() / std::max(1, lineHeight));
  const long long lines = static_cast<long long>(lineStarts_.size());
  verticalScrollBar()->setRange(0,
                                static_cast<int>(std::clamp(lines - visible, 0LL, 0x7FFFFFFFLL)));
  verticalScrollBar()->setPageStep(visible);
  const long long width = static_cast<long long>(std::min<size_t>(longestLine_, 1u << 16)) *
                          fontMetrics().averageCharWidth();
  horizontalScrollBar()->setRange(0, static_cast<int>(std::max(0LL, width - viewport()->width())));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void LargeTextView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBars();
}

void LargeTextView::paintEvent(QPaintEvent*) {
  if (!bytes_) return;
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Text));
  const int lineHeight = fontMetrics().lineSpacing();
  const int ascent = fontMetrics().ascent();
  const size_t first = static_cast<size_t>(verticalScrollBar()->value());
  const int x = 2 - horizontalScrollBar()->value();
  int y = 1;
  for (size_t i = first; i < lineStarts_.size() && y < viewport()->height(); ++i, y += lineHeight)
    p.drawText(x, y + ascent, toDisplay(line(i)));
}

void LargeTextView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy) && bytes_) {
    QApplication::clipboard()->setText(toDisplay(*bytes_));
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

ByteTextView::ByteTextView(QWidget* parent) : QStackedWidget(parent) {
  small_ = new QPlainTextEdit(this);
  // A viewer: the user may select and copy, and the bytes stay as set.
  small_->setReadOnly(true);
  large_ = new LargeTextView(this);
  addWidget(small_);
  addWidget(large_);
}

void ByteTextView::setBytes(std::string_view bytes) {
  bytes_.assign(bytes);
  if (bytes_.size() <= kLargeText) {
    large_->setText(nullptr);
    small_->setPlainText(toDisplay(bytes_));
    setCurrentWidget(small_);
  } else {
    small_->clear();
    large_->setText(&bytes_);
    setCurrentWidget(large_);
  }
}

QString ByteTextView::shownText() const {
  return currentWidget() == small_ ? small_->toPlainText() : QString();
}

}  // namespace orv
