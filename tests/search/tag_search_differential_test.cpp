// The tag search's compiled form against the tag pattern as written, searched
// with no practical bound, over many generated texts.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/regex.h"
#include "search/presets.h"
#include "search/tag_search.h"

namespace orv {
namespace {

struct Found {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t abandoned = 0;
};

Found search(const Regex& re, std::string_view text) {
  Found found;
  for (const Span& s : re.FindAll(text, 0)) found.spans.emplace_back(s.begin, s.end);
  found.abandoned = re.abandonedAttempts();
  return found;
}

std::string show(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127)
      out += static_cast<char>(c);
    else
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  return out;
}

// Texts built from pieces that steer the tag pattern: tags, attributes,
// quotes and escapes are likely.
struct Alphabet {
  const char* name;
  std::vector<std::string> pieces;
  size_t maxPieces;
};

void PrintTo(const Alphabet& a, std::ostream* out) { *out << a.name; }

const Alphabet kEverything{
    "Everything",
    {"<",  ">",    "a",    "bb",   "s",   ":",    "=",           " ",   "\t",       "\n",
     "\"", "'",    "\\",   "\\\"", "\\'", "\\t",  "/",           "\\/", "-",        "\x07",
     "<a", "<a ",  "<x:y", "=\"",  "='",  "\"\"", "<\\s",        "/>",  "\xC3\xA9", "0",
     "_",  "\\\\", ">",    ">",    "\">", "'>",   "<a b=\"x\">", "<t>", " c='y'"},
    40};
// Many attributes whose quotes open and close across one another, so that
// scans for a closing quote nest inside each other.
const Alphabet kQuotes{
    "Quotes",
    {"<a b=\"", " c='", "\"", "'", "\\\"", "\\'", "x", " d=", ">", "-", "\n", "\x07"},
    60};

// Quotes inside element text ("Jing'an", "a \"b\" c") between values left
// open and quotes that close them, some after a backslash or a byte 7, and
// what may follow a closing quote: blanks, "=", a further value, the end.
const Alphabet kProse{
    "Prose",
    {"<a b='", "<a b=\"", "'an <", "\"x\" y<", "' -", "'>",          "\">",   "'\\/>", "\"\\/s>",
     "' c=\"", "\" d='",  "'\"",   "\"'",      "' =", "'\xC3\xA9 <", "\\'",   "\\\"",  "x",
     " ",      "\n",      "\x07",  "<t>",      "'",   "\"",          "' e=1>"},
    50};

class TagSearchForm : public testing::TestWithParam<Alphabet> {};

TEST_P(TagSearchForm, FindsTheSameTagsAsThePatternAsWritten) {
  const Alphabet& alphabet = GetParam();
  constexpr size_t kTexts = 60'000;
  Regex written, fast;
  ASSERT_TRUE(written.Compile(kTagPattern, false));
  ASSERT_TRUE(CompileTagPattern(fast, kTagPattern));
  std::mt19937 rng(20261214);
  const auto pick = [&rng](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
  };
  size_t compared = 0, withTags = 0;
  for (size_t i = 0; i < kTexts; ++i) {
    std::string text;
    for (size_t n = 4 + pick(alphabet.maxPieces); n > 0; --n)
      text += alphabet.pieces[pick(alphabet.pieces.size())];
    const Found expected = search(written, text);
    if (expected.abandoned) continue;  // the reference itself gave up
    const Found actual = search(fast, text);
    ++compared;
    if (!expected.spans.empty()) ++withTags;
    ASSERT_EQ(actual.spans, expected.spans) << "text: " << show(text);
    ASSERT_EQ(actual.abandoned, 0u) << "text: " << show(text);
  }
  // Most generated texts must reach the comparison, and many must hold tags.
  EXPECT_GT(compared, kTexts * 97 / 100);
  EXPECT_GT(withTags, kTexts / 4);
}

INSTANTIATE_TEST_SUITE_P(Alphabets, TagSearchForm, testing::Values(kEverything, kQuotes, kProse),
                         [](const testing::TestParamInfo<Alphabet>& info) {
                           return std::string(info.param.name);
                         });

// A value left open runs on past quotes in element text that nothing after
// them lets close it; the quote that closes it lies far behind them (or
// nowhere), after one of the bytes a start tag may go on with.
struct FarClose {
  const char* name;
  std::string open;   // the tag whose value is left open
  std::string prose;  // repeated after it
  std::string close;  // what finally may close it
};

void PrintTo(const FarClose& c, std::ostream* out) { *out << c.name; }

class TagSearchFarClose : public testing::TestWithParam<FarClose> {};

TEST_P(TagSearchFarClose, FindsTheSameTagsAsThePatternAsWritten) {
  const FarClose& c = GetParam();
  std::string text = "<kml>" + c.open;
  for (int i = 0; i < 200; ++i) text += c.prose;
  text += c.close + "<z y=1>";
  Regex written, fast;
  ASSERT_TRUE(written.Compile(kTagPattern, false));
  ASSERT_TRUE(CompileTagPattern(fast, kTagPattern));
  const Found expected = search(written, text);
  ASSERT_EQ(expected.abandoned, 0u);
  const Found actual = search(fast, text);
  EXPECT_EQ(actual.spans, expected.spans) << "text: " << show(text);
  EXPECT_EQ(actual.abandoned, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TagSearchFarClose,
    testing::Values(
        FarClose{"NeverClosed", "<a b='x-\n", "<name>Jing'an Park</name>\n", ""},
        FarClose{"ClosedByEnd", "<a b='x-\n", "<name>Jing'an</name>\n", "' c=1 >"},
        FarClose{"ClosedByBackslashEnd", "<a b='x-\n", "<n>it's</n>\n", "'\\/s>"},
        FarClose{"ClosedBeforeAnotherValue", "<a b=\"x-\n", "<n>say \"q</n>\n", "\" c='v'>"},
        FarClose{"ClosedBeforeBlanksAndEquals", "<a b='x-\n", "<n>a'b</n>\n", "'  \t= 'v'>"},
        FarClose{"ClosedBeforeOtherQuote", "<a b='x-\n", "<n>a'b</n>\n", "'\">"},
        FarClose{"WideBytesAfterQuotes", "<a b='x-\n", "<n>\xC3\xA9'\xC3\xA9</n>\n", "'\xC3\xA9>"},
        FarClose{"EscapedQuotesInBetween", "<a b='x-\n", "<n>a\\'b</n>\n", "\\'>"},
        FarClose{"ByteSevenInBetween", "<a b='x-\n", "<n>a'b</n>\x07\n", "'>"},
        FarClose{"CloseThatLeadsNowhere", "<a b='x-\n", "<n>a'b</n>\n", "' c <"},
        FarClose{"NestedOpenValues", "<a b='x-\n", "<c d='e-\n<n>a'b</n>\n", "'>"}),
    [](const testing::TestParamInfo<FarClose>& info) { return std::string(info.param.name); });

// One start tag of very many attributes between two small tags: the attempt
// that finds it goes as deep as the tag is long, far deeper than the engine's
// first large stack (350,000 attributes still fit in it).
struct ManyAttributes {
  const char* name;
  size_t count;
};

void PrintTo(const ManyAttributes& c, std::ostream* out) { *out << c.name; }

class TagSearchManyAttributes : public testing::TestWithParam<ManyAttributes> {};

TEST_P(TagSearchManyAttributes, FindsTheSameTagsAsThePatternAsWritten) {
  const std::string attribute = " b=\"x\"";
  std::string text = "<kml><a";
  text.reserve(text.size() + GetParam().count * attribute.size() + 16);
  for (size_t i = 0; i < GetParam().count; ++i) text += attribute;
  const size_t tagEnd = text.size() + 1;
  text += "><c d=1>";
  const std::vector<std::pair<size_t, size_t>> tags = {{0, 5}, {5, tagEnd}, {tagEnd, text.size()}};

  Regex written, fast;
  ASSERT_TRUE(written.Compile(kTagPattern, false));
  ASSERT_TRUE(CompileTagPattern(fast, kTagPattern));
  const Found actual = search(fast, text);
  EXPECT_EQ(actual.spans, tags);
  EXPECT_EQ(actual.abandoned, 0u);
  // The pattern as written, given the stack it needs, finds these tags too.
  const Found expected = search(written, text);
  EXPECT_EQ(expected.spans, tags);
  EXPECT_EQ(expected.abandoned, 0u);
}

INSTANTIATE_TEST_SUITE_P(Tags, TagSearchManyAttributes,
                         testing::Values(ManyAttributes{"Attributes100k", 100'000},
                                         ManyAttributes{"Attributes350k", 350'000},
                                         ManyAttributes{"Attributes400k", 400'000},
                                         ManyAttributes{"Attributes1M", 1'000'000}),
                         [](const testing::TestParamInfo<ManyAttributes>& info) {
                           return std::string(info.param.name);
                         });

TEST(TagSearchLongStartTag, ThatNeverClosesHidesNoTagAfterIt) {
  // The attempt at "<a" fails only at the end of its million attributes,
  // after its stack has grown; what it marked on the way must not fail the
  // tag after it. (The pattern as written cannot be searched here without bound: each
  // value may close at any later quote.)
  std::string text = "<kml><a";
  for (size_t i = 0; i < 1'000'000; ++i) text += " b=\"x\"";
  const size_t last = text.size() + 3;
  text += " -><c d=1>";
  Regex fast;
  ASSERT_TRUE(CompileTagPattern(fast, kTagPattern));
  const Found actual = search(fast, text);
  EXPECT_EQ(actual.spans, (std::vector<std::pair<size_t, size_t>>{{0, 5}, {last, text.size()}}));
  EXPECT_EQ(actual.abandoned, 0u);
}

}  // namespace
}  // namespace orv
