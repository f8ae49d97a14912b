#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regex.h"
#include "search/presets.h"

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

}  // namespace
