// Edit boxes that hold byte texts.
//
// The box keeps the bytes it was given and shows them converted, so that
// reading the content back gives exactly the bytes that were set. A user's edit
// of a line box replaces its bytes with the edited text in the system code
// page; the text view is read-only.
#pragma once

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QStackedWidget>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;

namespace orv {

class ByteLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ByteLineEdit(QWidget* parent = nullptr);
  void setBytes(std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Shows a large text line by line, converting only the part of each line in
// view, so that a text of hundreds of megabytes appears at once, however long
// its lines. The horizontal scroll bar counts bytes of a line: every byte of
// the longest line can be scrolled into view, and a page step never moves
// past bytes that the view could not show. Ctrl+C copies the whole text.
// The view keeps the start of one line in many (at least every 64th, and
// every line that starts 64 KiB or more past the last one kept), so that its
// memory stays small beside the text whatever the number of lines, and finds
// any line from the nearest start kept by reading less than 64 KiB.
class LargeTextView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit LargeTextView(QWidget* parent = nullptr);
  void setText(const std::string* bytes);  // not owned; null for none
  size_t lineCount() const { return lineCount_; }
  // Line `index` without its line break.
  std::string_view line(size_t index) const;
  // The bytes of line `index` drawn at the current horizontal position, from
  // the start of the character at that position; empty past the line's end.
  std::string_view shownPart(size_t index) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void updateScrollBars();

  struct Mark {
    uint64_t line;
    uint64_t start;
  };
  const std::string* bytes_ = nullptr;
  size_t lineCount_ = 0;
  std::vector<Mark> marks_;  // in line order; the first is line 0
  size_t longestLine_ = 0;
  // Bytes per horizontal scroll unit: 1 unless a line is longer than the
  // scroll bar's range.
  size_t columnUnit_ = 1;
};

// A read-only multi-line text view of bytes. Texts up to a few megabytes are
// shown in an ordinary text box (select and copy as usual); larger ones in a
// LargeTextView.
class ByteTextView : public QStackedWidget {
  Q_OBJECT
 public:
  explicit ByteTextView(QWidget* parent = nullptr);
  void setBytes(std::string_view bytes);
  // Shows `head` followed by `tail`, copied once into storage of the view's
  // own: over the previous content where that has about the size, otherwise
  // into fresh storage taken once the previous content is let go, so that a
  // large text and the next one are never held together. Should memory run
  // out (std::bad_alloc), the view is left empty.
  void setBytes(std::string_view head, std::string_view tail);
  const std::string& bytes() const { return bytes_; }
  // The text as the user sees it (for the ordinary box), empty for a large text.
  QString shownText() const;

  static constexpr size_t kLargeText = 4u << 20;

 private:
  std::string bytes_;
  QPlainTextEdit* small_ = nullptr;
  LargeTextView* large_ = nullptr;
};

}  // namespace orv
