// Regular expressions over byte texts (PCRE2, 8-bit, no UTF mode).
//
// "." matches line ends too, so an element whose value spans lines is found.
// The one boolean option of Compile is case-insensitive matching.
// The work of one match attempt is bounded: an attempt that runs over the
// bound counts as no match at that start position, and the search goes on
// from the next position, so no text can hang a search and matches elsewhere
// in the text are still found. The attempts of one search that run over the
// bound share one budget: once it is spent, each further attempt gets only a
// small bound, so a text full of such attempts costs no more than a few
// passes over it. An attempt may go as deep as the text is long (a start tag
// of a million attributes): the engine's stack grows as an attempt needs it,
// up to a size in step with the text. When memory runs out during a search,
// std::bad_alloc is thrown from the search (never through the engine).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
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

  // Compiles a pattern that carries memo points (callouts) for a search whose
  // failures can be remembered by position:
  //   (?C1)  what the pattern can still match from here depends only on the
  //          position; a second arrival at a position within one search
  //          fails at once (the first arrival found nothing, or its attempt
  //          would have ended with a match).
  //   (?C2)  just after capture group 1 has taken a quote byte: fails at
  //          once when a scan for the same quote byte, started at or before
  //          here, was recorded (?C3) past here; its quotes were all tried.
  //          Fails at once as well, and records such a scan up to the end,
  //          when no quote byte of the kind from here on is followed by word
  //          bytes, blanks and "=" and then ">", a backslash or a quote: the
  //          pattern can go on after a closing quote only that way.
  //   (?C3)  at the byte 7 or the end of the text that stopped the scan for
  //          group 1's quote: records that no quote in between that follows
  //          no backslash led to a match. The scan goes on with the quotes
  //          after a backslash, from the last to the first.
  //   (?C4)  where those quotes are tried: fails at once when the recorded
  //          scan holds no backslash followed by the quote byte.
  //   (?C5)  just after a quote byte inside the scan for group 1's quote:
  //          when that quote lies inside a recorded scan for the same byte,
  //          every quote from it on has been tried; fails, and records the
  //          scan for group 1's quote as reaching as far.
  // The caller vouches that the pattern keeps these promises.
  bool CompileWithMemo(std::string_view pattern);

  // One search over a text: the matches in text order, one per Next().
  // `groups()` holds sub-match 0 (the whole match) up to sub-match
  // `maxGroup`; groups beyond the pattern's own count are empty. The buffer
  // is reused from match to match.
  class Search {
   public:
    Search(const Regex& re, std::string_view text, int maxGroup,
           std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    bool Next();
    const std::vector<Span>& groups() const { return groups_; }
    // True when the search stopped at its deadline before reaching the end.
    bool outOfTime() const { return outOfTime_; }

   private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<Span> groups_;
    bool outOfTime_ = false;
  };

  // Calls onMatch(groups) for every match in text order (see Search). onMatch
  // returns false to stop the search early.
  template <typename Fn>
  void ForEachMatch(std::string_view text, int maxGroup, Fn&& onMatch) const {
    Search search(*this, text, maxGroup);
    while (search.Next())
      if (!onMatch(search.groups())) break;
  }

  // As ForEachMatch, but the search gives up at `deadline`: the start
  // positions it has not tried by then are not searched, and an attempt still
  // running then stops about then (each call of the engine may do no more
  // work than the time left allows at the cost per unit of work seen so far,
  // so one attempt over a text of gigabytes does not run on past it).
  // Returns false when it gave up.
  template <typename Fn>
  bool ForEachMatchUntil(std::string_view text, int maxGroup,
                         std::chrono::steady_clock::time_point deadline, Fn&& onMatch) const {
    Search search(*this, text, maxGroup, deadline);
    while (search.Next())
      if (!onMatch(search.groups())) return true;
    return !search.outOfTime();
  }

  // All matches in text order, each as the span of one sub-match.
  std::vector<Span> FindAll(std::string_view text, int group) const;

  // How many attempts ran over the work bound in the last search (for tests).
  size_t abandonedAttempts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv
