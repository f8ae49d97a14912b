// The tag search's compiled form against the described tag pattern, searched
// with no practical bound, over many generated texts.
#include <gtest/gtest.h>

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

// Texts built from the bytes that steer the tag pattern, in pieces that make
// tags, attributes, quotes and escapes likely.
struct Generator {
  std::mt19937 rng;
  explicit Generator(unsigned seed) : rng(seed) {}
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
  std::string operator()(size_t pieces) {
    static const char* const kPieces[] = {
        "<",  ">",    "a",    "bb",   "s",   ":",    "=",           " ",   "\t",       "\n",
        "\"", "'",    "\\",   "\\\"", "\\'", "\\t",  "/",           "\\/", "-",        "\x07",
        "<a", "<a ",  "<x:y", "=\"",  "='",  "\"\"", "<\\s",        "/>",  "\xC3\xA9", "0",
        "_",  "\\\\", ">",    ">",    "\">", "'>",   "<a b=\"x\">", "<t>", " c='y'"};
    std::string text;
    for (size_t i = 0; i < pieces; ++i) text += kPieces[pick(std::size(kPieces))];
    return text;
  }
};

constexpr size_t kTexts = 100000;
constexpr size_t kMaxPieces = 40;

TEST(TagSearchForm, FindsTheSameTagsAsTheDescribedPattern) {
  Regex described, fast;
  ASSERT_TRUE(described.Compile(kTagPattern, false));
  ASSERT_TRUE(CompileTagPattern(fast, kTagPattern));
  Generator generate(20261214);
  size_t compared = 0, withTags = 0;
  for (size_t i = 0; i < kTexts; ++i) {
    const std::string text = generate(4 + generate.pick(kMaxPieces));
    const Found expected = search(described, text);
    if (expected.abandoned) continue;  // the reference itself gave up
    const Found actual = search(fast, text);
    ++compared;
    if (!expected.spans.empty()) ++withTags;
    ASSERT_EQ(actual.spans, expected.spans) << "text: " << show(text);
    ASSERT_EQ(actual.abandoned, 0u) << "text: " << show(text);
  }
  // Most generated texts must reach the comparison, and many must hold tags.
  EXPECT_GT(compared, kTexts * 97 / 100);
  EXPECT_GT(withTags, kTexts / 3);
}

}  // namespace
}  // namespace orv
