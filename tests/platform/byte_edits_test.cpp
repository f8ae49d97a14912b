#include "platform/byte_edits.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
