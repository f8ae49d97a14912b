// Regular expressions over byte texts (PCRE2, 8-bit, no UTF mode).
//
// "." matches line ends too, so an element whose value spans lines is found.
// The one boolean option of Compile is case-insensitive matching.
// The work of one match attempt is bounded: an attempt that runs over the
// bound counts as no match at that start position, and the search goes on
// from the next position, so no text can hang a search and matches elsewhere
// in the text are still found.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Byte range of a match or of one of its groups; an unset group is empty.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  size_t size() const { return end - begin; }
  std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
};

class Regex {
 public:
  Regex();
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  // Compiles the pattern; false when it does not compile (then nothing matches).
  bool Compile(std::string_view pattern, bool caseInsensitive);
  bool compiled() const;

  // Calls onMatch for every match in text order. `groups` holds sub-match 0
  // (the whole match) up to sub-match `maxGroup`; groups beyond the pattern's
  // own count are empty. onMatch returns false to stop the search early.
  using MatchFn = std::function<bool(const std::vector<Span>& groups)>;
  void ForEachMatch(std::string_view text, int maxGroup, const MatchFn& onMatch) const;

  // All matches in text order, each as the span of one sub-match.
  std::vector<Span> FindAll(std::string_view text, int group) const;

  // How many attempts ran over the work bound in the last search (for tests).
  size_t abandonedAttempts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv
