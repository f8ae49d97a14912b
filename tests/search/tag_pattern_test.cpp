#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/regex.h"
#include "search/presets.h"
#include "search/tag_search.h"

using orv::Regex;
using orv::Span;

namespace {

using Strings = std::vector<std::string>;

std::vector<std::string> matches(std::string_view pattern, std::string_view text) {
  Regex re;
  EXPECT_TRUE(re.Compile(pattern, false)) << pattern;
  std::vector<std::string> out;
  for (const Span& s : re.FindAll(text, 0)) out.emplace_back(s.in(text));
  return out;
}

TEST(TagPattern, TagPatternListsStartTagsOnly) {
  const std::string text =
      "<?xml version=\"1.0\"?><!-- c --><kml xmlns=\"http://x\"><Placemark id='p1'>"
      "<kml:name a=1 b>x</kml:name><br/><Point >\n</Point></kml>";
  EXPECT_EQ(
      matches(orv::kTagPattern, text),
      (Strings{"<kml xmlns=\"http://x\">", "<Placemark id='p1'>", "<kml:name a=1 b>", "<Point >"}));
}

TEST(TagPattern, BacktrackingExplosionIsBoundedAndLaterMatchesFound) {
  std::string text = "<first>";
  for (int i = 0; i < 20; ++i) text += "<a bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb- >\n";
  text += "<last x=\"1\">";
  Regex re;
  ASSERT_TRUE(re.Compile(orv::kTagPattern, false));
  std::vector<std::string> found;
  for (const Span& s : re.FindAll(text, 0)) found.emplace_back(s.in(text));
  EXPECT_EQ(found, (Strings{"<first>", "<last x=\"1\">"}));
  EXPECT_EQ(re.abandonedAttempts(), 20u);
}

// The tag search's compiled form on texts that make the pattern as written
// backtrack without end or rescan the rest of the text from every tag: no
// attempt is given up, and the tags around them are found as they are.
struct HardText {
  const char* name;
  std::string piece;  // repeated between two real tags
};

class TagSearchOnHardTexts : public testing::TestWithParam<HardText> {};

TEST_P(TagSearchOnHardTexts, NoAttemptIsGivenUpAndTheTagsAroundAreFound) {
  // No quote after the hard part: a quote left open there could otherwise
  // close on it, and the pattern as written would then match across the lines.
  std::string text = "<first a='1'>";
  for (int i = 0; i < 300; ++i) text += GetParam().piece;
  text += "<last x=1>";
  Regex re;
  ASSERT_TRUE(orv::CompileTagPattern(re, orv::kTagPattern));
  std::vector<std::string> found;
  for (const Span& s : re.FindAll(text, 0)) found.emplace_back(s.in(text));
  EXPECT_EQ(found, (Strings{"<first a='1'>", "<last x=1>"}));
  EXPECT_EQ(re.abandonedAttempts(), 0u);
}

void PrintTo(const HardText& hard, std::ostream* out) { *out << hard.name; }

INSTANTIATE_TEST_SUITE_P(
    Texts, TagSearchOnHardTexts,
    testing::Values(
        HardText{"WordRunAfterAttribute", "<a bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb- >\n"},
        HardText{"LongElementNameNotClosed", "<refreshVisibilityAndMoreWords/>\n"},
        HardText{"NameFollowedByEquals", "<aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa=\n"},
        HardText{"UnquotedValueRun", "<a b=cccccccccccccccccccccccccccccccccc=\n"},
        HardText{"UnclosedQuote", "<a b='x-\n"},
        HardText{"UnclosedQuoteWithEscapes", "<a b=\"\\t\\t\\t\\t\\t\\t\\t\\t\\t\\t\\t\\t-\n"},
        HardText{"QuotesOfBothKindsCrossed", "<a b=\"x' c='y\" d=\"z' -\n"},
        HardText{"BackslashAndSRun", "<\\ssssssssssssssssssssssssssssssssssss=\n"}),
    [](const testing::TestParamInfo<HardText>& info) { return std::string(info.param.name); });

TEST(TagSearch, StartTagOfSeveralMegabytesIsFound) {
  // The pattern as written keeps a backtracking frame per byte of a quoted
  // value; the compiled form does not, and both find the tag.
  const std::string value(5 << 20, 'v');
  const std::string tag = "<Data value=\"" + value + "\" x='1'>";
  const std::string text = "<kml>" + tag + "<b>";
  for (const bool written : {false, true}) {
    Regex re;
    ASSERT_TRUE(written ? re.Compile(orv::kTagPattern, false)
                        : orv::CompileTagPattern(re, orv::kTagPattern));
    const std::vector<Span> found = re.FindAll(text, 0);
    ASSERT_EQ(found.size(), 3u) << "written: " << written;
    EXPECT_EQ(found[1].in(text), tag) << "written: " << written;
  }
}

TEST(TagSearch, AnyOtherPatternIsCompiledAsItIs) {
  Regex re;
  ASSERT_TRUE(orv::CompileTagPattern(re, "<(b)>"));
  EXPECT_EQ(re.FindAll("<a><b>", 1).size(), 1u);
  EXPECT_FALSE(orv::CompileTagPattern(re, "<(b>"));
}

}  // namespace
