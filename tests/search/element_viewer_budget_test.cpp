// The element viewer on texts of a megabyte where the selected tag, taken as
// a pattern, would search for minutes: each search has a bounded time, and a
// search that runs out of it counts as finding nothing, so the viewer falls
// back to the element name and then to the tag itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "search/element_viewer.h"

namespace orv {
namespace {

std::string repeatTo(const std::string& piece, size_t size) {
  std::string text;
  while (text.size() < size) text += piece;
  return text;
}

struct Selection {
  const char* name;
  std::string tag;
  std::string text;
  bool fellBack;
  std::string fallbackPattern;
  std::string shown;  // without the CR LF that follows an element
};

void PrintTo(const Selection& s, std::ostream* out) { *out << s.name; }

class ViewerOnLargeTexts : public testing::TestWithParam<Selection> {};

TEST_P(ViewerOnLargeTexts, ShowsWhatTheBoundedSearchesFind) {
  const Selection& s = GetParam();
  const ElementView view = ViewElement(s.tag, s.text);
  EXPECT_EQ(view.fellBack, s.fellBack);
  EXPECT_EQ(view.fallbackPattern, s.fallbackPattern);
  // The tag itself is shown when no element is found.
  EXPECT_EQ(view.element.value_or(s.tag), s.shown);
  EXPECT_EQ(view.element.has_value(), s.shown != s.tag);
}

const std::string kPlacemarks =
    repeatTo("<Placemark><name>p</name><Point><coordinates>1,2</coordinates></Point></Placemark>\n",
             1 << 20) +
    "<Placemark><name>last</name></Placemark>";
const std::string kNested =
    repeatTo("<a b=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">\n", 1 << 20) + "<a>t</a>";
const std::string kAlternation = repeatTo("<a b=\"x|(.*)*y\">x\n", 1 << 20);

INSTANTIATE_TEST_SUITE_P(
    Selections, ViewerOnLargeTexts,
    testing::Values(
        // An ordinary tag on a large text is searched to its end.
        Selection{"OrdinaryTag", "<name>", kPlacemarks, false, "", "<name>last</name>"},
        // A nested repeat that backtracks at every "<a b=": the fallback's
        // lazy match runs from the first "<a" to the only "</a>".
        Selection{"NestedRepeatInTag", "<a b=\"(.*)*y\">", kNested, true, "<a(.*?)</a>", kNested},
        // An alternation that splits the pattern: its second branch searches
        // the rest of the text from every position; nothing closes "<a".
        Selection{"AlternationInTag", "<a b=\"x|(.*)*y\">", kAlternation, true, "<a(.*?)</a>",
                  "<a b=\"x|(.*)*y\">"}),
    [](const testing::TestParamInfo<Selection>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
