#include "platform/regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

using orv::Regex;
using orv::Span;

namespace {

std::vector<std::string> matches(std::string_view pattern, std::string_view text, int group = 0) {
  Regex re;
  EXPECT_TRUE(re.Compile(pattern, false)) << pattern;
  std::vector<std::string> out;
  for (const Span& s : re.FindAll(text, group)) out.emplace_back(s.in(text));
  return out;
}

using Strings = std::vector<std::string>;

TEST(Regex, DotMatchesLineEndsAndLazyStopsAtFirstClose) {
  EXPECT_EQ(matches("<c>(.*?)</c>", "<c>1,\r\n2</c><c>3</c>", 1), (Strings{"1,\r\n2", "3"}));
}

TEST(Regex, CaseSensitiveWhenTheOptionIsOff) {
  EXPECT_EQ(matches("<name>(.*?)</name>", "<NAME>a</NAME><name>b</name>", 1), (Strings{"b"}));
  Regex re;
  ASSERT_TRUE(re.Compile("<name>", true));
  EXPECT_EQ(re.FindAll("<NAME>", 0).size(), 1u);
}

TEST(Regex, BytesAreNotDecoded) {
  // Invalid UTF-8 and GBK bytes match byte for byte; "." takes one byte.
  const std::string text = "<n>\xB1\xB1\xBE\xA9\xFF</n>";
  EXPECT_EQ(matches("<n>(.*?)</n>", text, 1), (Strings{"\xB1\xB1\xBE\xA9\xFF"}));
  EXPECT_EQ(matches("<n>(.)", text, 1), (Strings{"\xB1"}));
}

TEST(Regex, PatternThatDoesNotCompileFindsNothing) {
  Regex re;
  EXPECT_FALSE(re.Compile("<a(", false));
  EXPECT_FALSE(re.compiled());
  EXPECT_TRUE(re.FindAll("<a(", 0).empty());
}

TEST(Regex, UnsetGroupIsEmptyAndEmptyMatchesAdvance) {
  EXPECT_EQ(matches("(x)?y", "y xy", 1), (Strings{"", "x"}));
  EXPECT_EQ(matches("a*", "baa").size(), 3u);  // "" at 0, "aa" at 1, "" at 3
}

TEST(Regex, ElementAsLongAsTheTextIsFound) {
  // A value far longer than the work bound's floor still matches.
  std::string text = "<Document>";
  text.append(12'000'000, 'x');
  text += "</Document>";
  const auto found = matches("<Document>(.*?)</Document>", text, 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size(), 12'000'000u);
}

// A lazy group keeps a frame per byte it passes: such attempts need more stack
// than the JIT's first stacks hold, and with groups inside the frames more
// than 32 bytes for each byte of the text.
struct DeepAttempt {
  const char* name;
  const char* pattern;
  size_t bytes;
};

void PrintTo(const DeepAttempt& c, std::ostream* out) { *out << c.name; }

class RegexDeepAttempt : public testing::TestWithParam<DeepAttempt> {};

TEST_P(RegexDeepAttempt, IsFound) {
  const DeepAttempt& c = GetParam();
  std::string text = "<d>";
  text.append(c.bytes, 'a');
  text += "</d><d>b</d>";
  Regex re;
  ASSERT_TRUE(re.Compile(c.pattern, false));
  const std::vector<Span> found = re.FindAll(text, 1);
  EXPECT_EQ(re.abandonedAttempts(), 0u);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].size(), c.bytes);
  EXPECT_EQ(found[1].in(text), "b");
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RegexDeepAttempt,
    testing::Values(DeepAttempt{"LazyGroup", "<d>((?:a|b)*?)</d>", 6'000'000},
                    DeepAttempt{"LazyGroupWithGroups", "<d>((?:(a)|(b))*?)</d>", 4'000'000}),
    [](const testing::TestParamInfo<DeepAttempt>& info) { return std::string(info.param.name); });

// Searches with a deadline: windows of start positions between looks at the
// clock must neither lose nor repeat a match.
TEST(RegexWithDeadline, FindsWhatTheSearchWithoutOneFinds) {
  std::string text;
  for (int i = 0; i < 60'000; ++i)
    text += "<c>" + std::to_string(i) + "</c>" + std::string(i % 7, ' ');
  Regex re;
  ASSERT_TRUE(re.Compile("<c>(.*?)</c>|(?= )", false));
  std::vector<std::pair<size_t, size_t>> plain, timed;
  re.ForEachMatch(text, 1, [&](const std::vector<Span>& g) {
    plain.emplace_back(g[0].begin, g[1].end);
    return true;
  });
  const bool complete =
      re.ForEachMatchUntil(text, 1, std::chrono::steady_clock::now() + std::chrono::hours(1),
                           [&](const std::vector<Span>& g) {
                             timed.emplace_back(g[0].begin, g[1].end);
                             return true;
                           });
  EXPECT_TRUE(complete);
  EXPECT_GT(plain.size(), 60'000u);
  EXPECT_EQ(timed, plain);
}

TEST(RegexWithDeadline, ElementThatNeverClosesIsSearchedToTheEnd) {
  // Every opening scans the rest of the text for its closing tag unless the
  // engine remembers, across start positions, how far such a scan failed.
  // Searched window by window from the start, this took many minutes.
  std::string text;
  for (int i = 0; i < 200'000; ++i) text += "<D>value of an element that never closes ";
  Regex re;
  ASSERT_TRUE(re.Compile("<D>(.*?)</D>", false));
  size_t found = 0;
  EXPECT_TRUE(re.ForEachMatchUntil(text, 0,
                                   std::chrono::steady_clock::now() + std::chrono::seconds(20),
                                   [&](const std::vector<Span>&) { return ++found, true; }));
  EXPECT_EQ(found, 0u);
}

TEST(RegexWithDeadline, StopsAnAttemptStillRunningAtTheDeadline) {
  // One attempt scans 16 MB for the closing tag: far more than the time
  // left allows. It is stopped rather than run to its end.
  std::string text = "<D>";
  text.append(16'000'000, 'x');
  text += "</D>";
  Regex re;
  ASSERT_TRUE(re.Compile("<D>(.*?)</D>", false));
  size_t found = 0;
  EXPECT_FALSE(re.ForEachMatchUntil(text, 0,
                                    std::chrono::steady_clock::now() + std::chrono::milliseconds(1),
                                    [&](const std::vector<Span>&) { return ++found, true; }));
  EXPECT_EQ(found, 0u);
  // With time enough the same attempt finds the element.
  EXPECT_TRUE(re.ForEachMatchUntil(text, 0,
                                   std::chrono::steady_clock::now() + std::chrono::hours(1),
                                   [&](const std::vector<Span>&) { return ++found, true; }));
  EXPECT_EQ(found, 1u);
}

TEST(RegexWithDeadline, GivesUpAtTheDeadlineKeepingEarlierMatches) {
  // Every start position in the run of "a" backtracks until its bound.
  std::string text = "<x><y>";
  text.append(1'000'000, 'a');
  Regex re;
  ASSERT_TRUE(re.Compile("<[xy]>|(?:a|a)*[^a]", false));
  std::vector<std::string> found;
  const bool complete = re.ForEachMatchUntil(
      text, 0, std::chrono::steady_clock::now() + std::chrono::milliseconds(50),
      [&](const std::vector<Span>& g) {
        found.emplace_back(g[0].in(text));
        return true;
      });
  EXPECT_FALSE(complete);
  EXPECT_EQ(found, (Strings{"<x>", "<y>"}));

  found.clear();
  EXPECT_FALSE(re.ForEachMatchUntil(text, 0, std::chrono::steady_clock::now(),
                                    [&](const std::vector<Span>&) { return true; }));
}

}  // namespace
