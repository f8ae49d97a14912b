#include "platform/byte_edits.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

TEST(ByteTextView, KeepsBytesAndShowsLargeTextsLineByLine) {
  orv::ByteTextView view;
  const std::string small = "<name>\xB1\xB1</name>\r\n";
  view.setBytes(small);
  EXPECT_EQ(view.bytes(), small);
  EXPECT_FALSE(view.shownText().isEmpty());

  // Far larger than a text box takes in at once: shown by lines, bytes kept whole.
  std::string large;
  while (large.size() <= orv::ByteTextView::kLargeText)
    large += "<coordinates>1,2,3</coordinates>\r\n";
  view.setBytes(large);
  EXPECT_EQ(view.bytes(), large);
  auto* lines = view.findChild<orv::LargeTextView*>();
  ASSERT_TRUE(lines);
  EXPECT_EQ(view.currentWidget(), lines);
  EXPECT_EQ(lines->lineCount(),
            static_cast<size_t>(std::count(large.begin(), large.end(), '\n')) + 1);

  view.setBytes("tag");
  EXPECT_EQ(view.shownText(), "tag");
}

TEST(ByteTextView, ShowsTwoPartsJoinedAndReplacesItsOwnContent) {
  orv::ByteTextView view;
  std::string large(orv::ByteTextView::kLargeText + 10, 'x');
  view.setBytes(large, "\r\n");
  EXPECT_EQ(view.bytes(), large + "\r\n");
  // Parts of what the view shows are copied before it lets its content go.
  const std::string_view shown = view.bytes();
  view.setBytes(shown.substr(1, 5), shown.substr(shown.size() - 2));
  EXPECT_EQ(view.bytes(), "xxxxx\r\n");
  EXPECT_EQ(view.shownText(), "xxxxx\n");
}

// Every line read back from the start kept before it, whatever the lengths
// of the lines between: many short lines, lines longer than the span between
// two starts kept, empty lines, CR LF, a text that ends with a line break.
TEST(LargeTextView, EveryLineIsReadBackWhole) {
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    for (std::string& l : out)
      if (!l.empty() && l.back() == '\r') l.pop_back();
    return out;
  };
  std::string mixed;
  for (int i = 0; i < 1000; ++i) {
    mixed += std::string(static_cast<size_t>(i % 7 == 0 ? 70'000 + i : i % 50), 'a' + i % 26);
    mixed += i % 3 == 0 ? "\r\n" : "\n";
    if (i % 100 == 0) mixed += "\n\n";
  }
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"many short lines",
       [] {
         std::string t;
         for (int i = 0; i < 5000; ++i) t += "<n>" + std::to_string(i) + "</n>\r\n";
         return t;
       }()},
      {"long and short lines mixed", mixed},
      {"one long line", std::string(200'000, 'z')},
      {"only line breaks", std::string(300, '\n')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    orv::LargeTextView view;
    view.setText(&c.text);
    const std::vector<std::string> expected = lines(c.text);
    ASSERT_EQ(view.lineCount(), expected.size()) << c.what;
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(view.line(i), expected[i]) << c.what << ", line " << i;
    EXPECT_EQ(view.line(expected.size()), "") << c.what;
  }
}

// Scrolls page by page to the end of the longest line: every byte comes into
// view, and the bytes a page step passes over fit in the view.
void expectEveryByteReachable(orv::LargeTextView& view, size_t row, const char* what) {
  const std::string_view whole = view.line(row);
  QScrollBar* bar = view.horizontalScrollBar();
  const size_t page = static_cast<size_t>(bar->pageStep());
  ASSERT_GT(page, 0u);
  const QFontMetrics metrics = view.fontMetrics();
  size_t reached = 0;
  for (int value = 0;; value += bar->pageStep()) {
    bar->setValue(std::min(value, bar->maximum()));
    const std::string_view part = view.shownPart(row);
    ASSERT_FALSE(part.empty()) << what << " at " << bar->value();
    const size_t offset = static_cast<size_t>(part.data() - whole.data());
    ASSERT_LE(offset, reached) << what << ": bytes skipped at " << bar->value();
    const size_t next = std::min(whole.size(), static_cast<size_t>(bar->value()) + page);
    ASSERT_LE(next, offset + part.size()) << what;
    const int advance =
        metrics.horizontalAdvance(orv::toDisplay(whole.substr(offset, next - offset)));
    ASSERT_LE(advance, view.viewport()->width() - 2) << what << " at " << bar->value();
    reached = next;
    if (bar->value() == bar->maximum()) break;
  }
  EXPECT_EQ(reached, whole.size()) << what;
}

TEST(LargeTextView, EveryByteOfLongLinesCanBeScrolledIntoView) {
  // Wide and narrow letters, CJK characters of three bytes, digits.
  const std::string piece = "WWMM\xE4\xB8\xAD\xE6\x96\x87iil.,116.3957,39.9";
  auto longLine = [&](size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += piece;
    return s + "THE-END";
  };
  struct Case {
    const char* what;
    std::string text;
    size_t row;
  };
  const Case cases[] = {
      {"one line far longer than 65,536 bytes", longLine(200000), 0},
      {"the long line between short ones", "a\r\nbb\r\n" + longLine(100000) + "\r\nccc\r\n", 2},
      {"a line that a page holds whole", "short line\r\nxyz", 0},
  };
  for (const Case& c : cases) {
    orv::LargeTextView view;
    view.resize(300, 200);
    view.show();
    view.setText(&c.text);
    expectEveryByteReachable(view, c.row, c.what);
  }
}

TEST(ByteTextView, TheEndOfAMinifiedLargeTextIsShown) {
  std::string text = "<kml>";
  while (text.size() <= orv::ByteTextView::kLargeText + 1000)
    text += "<Placemark><name>P</name><coordinates>116.39,39.9</coordinates></Placemark>";
  text += "<name>LAST</name></kml>";
  orv::ByteTextView view;
  view.resize(192, 168);
  view.show();
  view.setBytes(text);
  auto* lines = view.findChild<orv::LargeTextView*>();
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->lineCount(), 1u);
  lines->horizontalScrollBar()->setValue(lines->horizontalScrollBar()->maximum());
  const std::string_view part = lines->shownPart(0);
  // The view ends where the text ends.
  ASSERT_FALSE(part.empty());
  EXPECT_TRUE(std::string_view(text).ends_with(part)) << part;
  // Drawn there: the view is not blank.
  const QImage image = lines->viewport()->grab().toImage();
  const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
  bool drawn = false;
  for (int y = 0; y < image.height() && !drawn; ++y)
    for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixel(x, y) != background;
  EXPECT_TRUE(drawn);
}

}  // namespace
