#include "platform/byte_edits.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextOption>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/memory_advice.h"
#include "platform/text.h"

namespace orv {

namespace {

// Storage kept beyond a text: the next text of about the same size is copied
// over it; more than this is given back.
constexpr size_t kSpare = size_t{1} << 20;

// Storage for `size` bytes, mapped before it is filled. Filling many
// megabytes of fresh memory otherwise takes one page fault per 4 KiB as the
// copy reaches it, which costs more than the copy itself; here the pages come
// in one request, in 2 MiB pages where the system offers them. Both are only
// requests: where they are refused the pages are mapped as they are touched.
// A little headroom lets the next text of about the size use it again.
std::string storageFor(size_t size) {
  std::string storage;
  if (size < ByteTextView::kLargeText) {
    storage.reserve(size);
    return storage;
  }
  storage.reserve(size + std::min(size / 8, size_t{64} << 10));
  AdviseHugePages(storage.data(), storage.capacity());
  PopulatePages(storage.data(), storage.capacity());
  return storage;
}

}  // namespace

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

namespace {
constexpr uint64_t kLinesPerMark = 64;
constexpr uint64_t kBytesPerMark = 64 << 10;
}  // namespace

void LargeTextView::setText(const std::string* bytes) {
  bytes_ = bytes;
  marks_.clear();
  lineCount_ = 0;
  longestLine_ = 0;
  if (bytes_) {
    const char* data = bytes_->data();
    const size_t size = bytes_->size();
    size_t start = 0;
    Mark last{0, 0};
    marks_.push_back(last);
    for (;;) {
      if (lineCount_ - last.line >= kLinesPerMark || start - last.start >= kBytesPerMark) {
        last = Mark{lineCount_, start};
        marks_.push_back(last);
      }
      ++lineCount_;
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
  if (!bytes_ || index >= lineCount_) return {};
  const char* data = bytes_->data();
  const size_t size = bytes_->size();
  // The last start kept at or before the line, then line breaks from there.
  const auto next = std::upper_bound(marks_.begin(), marks_.end(), index,
                                     [](size_t i, const Mark& m) { return i < m.line; });
  const Mark& mark = *(next - 1);
  size_t begin = mark.start;
  for (uint64_t l = mark.line; l < index; ++l)
    begin = static_cast<size_t>(
                static_cast<const char*>(std::memchr(data + begin, '\n', size - begin)) - data) +
            1;
  // A line of 64 KiB or more is followed by a start kept; the last line runs
  // to the end of the text.
  size_t end = size;
  if (next != marks_.end() && next->line == index + 1) {
    end = next->start - 1;
  } else if (index + 1 < lineCount_) {
    end = static_cast<size_t>(
        static_cast<const char*>(std::memchr(data + begin, '\n', size - begin)) - data);
  }
  if (end > begin && data[end - 1] == '\r') --end;
  return std::string_view(data + begin, end - begin);
}

namespace {
bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string_view LargeTextView::shownPart(size_t index) const {
  const std::string_view whole = line(index);
  size_t begin = static_cast<size_t>(horizontalScrollBar()->value()) * columnUnit_;
  if (begin >= whole.size()) return {};
  // A character cut by the scroll position is drawn whole.
  while (begin > 0 && continuationByte(whole[begin])) --begin;
  // Enough bytes to fill the width with the narrowest characters; what lies
  // beyond the right edge is clipped.
  const size_t fill = static_cast<size_t>(viewport()->width()) + 16;
  size_t end = std::min(whole.size(), begin + fill);
  while (end < whole.size() && continuationByte(whole[end])) ++end;
  return whole.substr(begin, end - begin);
}

void LargeTextView::updateScrollBars() {
  const int lineHeight = fontMetrics().lineSpacing();
  const int visible = std::max(1, viewport()->height() / std::max(1, lineHeight));
  const long long lines = static_cast<long long>(lineCount_);
  verticalScrollBar()->setRange(0,
                                static_cast<int>(std::clamp(lines - visible, 0LL, 0x7FFFFFFFLL)));
  verticalScrollBar()->setPageStep(visible);
  // A page is as many bytes as the widest Latin letters fill: no wider glyph
  // takes more room per byte (a CJK character is two letters wide in three
  // bytes), so a page step leaves no byte unseen.
  // One letter less, for a character that a scroll position cuts and that is
  // drawn whole.
  const int widest = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('W')));
  const size_t page =
      static_cast<size_t>(std::max(1, (viewport()->width() - 4 - 2 * widest) / widest));
  constexpr size_t kMaxUnits = 0x7FFFFFFF;
  columnUnit_ = std::max<size_t>(1, (longestLine_ + kMaxUnits - 1) / kMaxUnits);
  const size_t lastStart = longestLine_ > page ? longestLine_ - page : 0;
  horizontalScrollBar()->setRange(0, static_cast<int>((lastStart + columnUnit_ - 1) / columnUnit_));
  horizontalScrollBar()->setPageStep(static_cast<int>(std::max<size_t>(1, page / columnUnit_)));
  horizontalScrollBar()->setSingleStep(1);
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
  const size_t first = static_cast<size_t>(verticalScrollBar()->value());
  int y = 1;
  // A tab advances to the next stop one letter away, so no tab takes more
  // room than a letter.
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char('W')));
  const qreal width = viewport()->width() + 16.0;
  for (size_t i = first; i < lineCount_ && y < viewport()->height(); ++i, y += lineHeight)
    p.drawText(QRectF(2, y, width, lineHeight), toDisplay(shownPart(i)), option);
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

void ByteTextView::setBytes(std::string_view bytes) { setBytes(bytes, {}); }

void ByteTextView::setBytes(std::string_view head, std::string_view tail) {
  const auto within = [this](std::string_view part) {
    const auto at = reinterpret_cast<uintptr_t>(part.data());
    const auto begin = reinterpret_cast<uintptr_t>(bytes_.data());
    return !part.empty() && at >= begin && at < begin + bytes_.size();
  };
  if (within(head) || within(tail)) {
    // Parts of the present content: copied before it goes.
    std::string joined;
    joined.reserve(head.size() + tail.size());
    joined.append(head).append(tail);
    setBytes(joined, {});
    return;
  }
  large_->setText(nullptr);
  small_->clear();
  const size_t size = head.size() + tail.size();
  if (bytes_.capacity() >= size && bytes_.capacity() - size <= kSpare) {
    // Storage mapped already: the text is copied over the previous one.
    bytes_.assign(head).append(tail);
  } else {
    std::string().swap(bytes_);
    std::string bytes = storageFor(size);
    bytes.append(head).append(tail);
    bytes_ = std::move(bytes);
  }
  if (bytes_.size() <= kLargeText) {
    small_->setPlainText(toDisplay(bytes_));
    setCurrentWidget(small_);
  } else {
    large_->setText(&bytes_);
    setCurrentWidget(large_);
  }
}

QString ByteTextView::shownText() const {
  return currentWidget() == small_ ? small_->toPlainText() : QString();
}

}  // namespace orv
