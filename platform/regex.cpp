#include "platform/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace orv {

namespace {

// The bound per attempt grows with the text, so that one element as long as
// the whole text (a Document element, say) is still found, while an attempt
// that backtracks without end stops after a bounded amount of work.
uint32_t matchLimitFor(size_t textSize) {
  constexpr uint64_t kFloor = 10'000'000;
  const uint64_t scaled = static_cast<uint64_t>(textSize) * 8;
  return static_cast<uint32_t>(std::min<uint64_t>(std::max(kFloor, scaled), 0xFFFFFFFFu));
}

// The bound of each attempt once the search's shared budget is spent.
constexpr uint32_t kSpentLimit = 200'000;

// The large JIT stack has kJitStackMin at first. A call that runs out of it
// is run again on a stack of kJitStackPerByte for each byte from the call's
// start to the end of the text, as deep as any attempt of that call may go:
// the deepest attempts of the tag search (a start tag of a million
// attributes, say) need about 40 bytes of stack per byte they pass. Only the
// pages used are ever touched, and the call runs out at most once more.
// Where the system will not reserve that much, the stack grows in steps of
// kJitStackGrowth instead.
constexpr size_t kJitStackMin = 64u << 20;
constexpr size_t kJitStackGrowth = 4;
constexpr size_t kJitStackPerByte = 64;

size_t jitStackBoundFor(size_t bytes) {
  const size_t scaled = bytes > SIZE_MAX / kJitStackPerByte ? SIZE_MAX : bytes * kJitStackPerByte;
  return std::max(kJitStackMin, scaled);
}

// Start positions tried between two looks at the clock, at first; the window
// grows while windows are quick and shrinks when one is slow.
constexpr size_t kFirstWindow = 16;

// What one unit of the engine's work bound is first assumed to cost in a
// search with a deadline (the element viewer allows 10 ns a byte of text, and
// a plain scan costs about one unit a byte); calls that run into the bound
// this gives measure the true cost.
constexpr double kAssumedNsPerUnit = 10;

// Returned by a call that the deadline stopped.
constexpr int kOutOfTime = -100000;

// The monotonic clock as of its last tick: a fraction of the cost of a
// precise reading (which a search of many short matches would pay per
// match) and late by at most one tick, which a deadline can afford. The same
// time base as steady_clock.
std::chrono::steady_clock::time_point coarseNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

// How late coarseNow() may be, in nanoseconds.
double coarseTick() {
  static const double tick = [] {
    timespec ts{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
  }();
  return tick;
}

}  // namespace

struct Regex::Impl {
  pcre2_code* code = nullptr;
  // The same pattern compiled anchored, for the position-by-position scan
  // (the JIT does not take the anchored option at match time).
  pcre2_code* anchored = nullptr;
  bool jit = false;
  bool memo = false;
  mutable size_t abandoned = 0;
  bool compile(std::string_view pattern, uint32_t options);
  ~Impl() {
    if (code) pcre2_code_free(code);
    if (anchored) pcre2_code_free(anchored);
  }
};

Regex::Regex() : impl_(std::make_unique<Impl>()) {}
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Impl::compile(std::string_view pattern, uint32_t options) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // The offset limit bounds how far one call may move its start (searches
  // with a deadline look at the clock between such windows).
  options |= PCRE2_DOTALL | PCRE2_USE_OFFSET_LIMIT;
  code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                       &error, &offset, nullptr);
  if (!code) return false;
  jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  anchored = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                           options | PCRE2_ANCHORED, &error, &offset, nullptr);
  if (anchored) pcre2_jit_compile(anchored, PCRE2_JIT_COMPLETE);
  return true;
}

bool Regex::Compile(std::string_view pattern, bool caseInsensitive) {
  impl_ = std::make_unique<Impl>();
  return impl_->compile(pattern, caseInsensitive ? PCRE2_CASELESS : 0);
}

bool Regex::CompileWithMemo(std::string_view pattern) {
  impl_ = std::make_unique<Impl>();
  impl_->memo = true;
  return impl_->compile(pattern, 0);
}

bool Regex::compiled() const { return impl_ && impl_->code; }

size_t Regex::abandonedAttempts() const { return impl_ ? impl_->abandoned : 0; }

namespace {

// What a memo search remembers (see CompileWithMemo).
struct Memo {
  // Positions reached at a (?C1) point, one bit each, in pages that are
  // dropped once every attempt starts beyond them.
  static constexpr size_t kPageBits = size_t{1} << 16;
  std::vector<std::unique_ptr<uint64_t[]>> pages;
  size_t firstLivePage = 0;
  // Per quote byte: the recorded failed scan, from `from` up to `to`.
  struct Scan {
    size_t from = 1;
    size_t to = 0;
  };
  std::array<Scan, 256> scans{};
  // Per quote byte: a stretch known to hold no backslash followed by it.
  // Nested scans ask about stretches that share their end and start ever
  // earlier, so each byte is looked at about once.
  std::array<Scan, 256> clear{};
  // Per quote byte: every such byte in [from, to) is followed by what cannot
  // follow a closing quote; at `to` lies one that may be, or the text ends.
  std::array<Scan, 256> hopeless{};
  const unsigned char* subject = nullptr;
  size_t length = 0;
  // Set when memory ran out inside a memo point: the call is stopped and the
  // failure is thrown again once the engine has returned, never through it.
  bool outOfMemory = false;

  // True when the quote byte at `at` may close a value: after it, past word
  // bytes, blanks and "=", comes ">", a backslash or a quote. Bytes from 0x80
  // on count as word bytes, which only makes the answer more often true.
  bool mayClose(size_t at) const {
    for (size_t i = at + 1; i < length; ++i) {
      const unsigned char c = subject[i];
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == ' ' || (c >= '\t' && c <= '\r') || c == '=' || c >= 0x80)
        continue;
      return c == '>' || c == '\\' || c == '"' || c == '\'';
    }
    return false;
  }

  // The first quote byte at or after `from` that may close a value, or the
  // text's length when there is none. Nested and later values ask about
  // stretches that the last answer covers, so each byte is looked at about
  // once.
  size_t nextClosing(unsigned char quote, size_t from) {
    Scan& known = hopeless[quote];
    if (known.from <= from && from <= known.to) return known.to;
    const size_t stop = known.from <= known.to && from < known.from ? known.from : length;
    size_t at = from;
    while (at < stop) {
      const void* hit = std::memchr(subject + at, quote, stop - at);
      if (!hit) {
        at = stop;
        break;
      }
      at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - subject);
      if (mayClose(at)) break;
      ++at;
    }
    if (at == stop && stop != length)
      known.from = from;
    else
      known = Scan{from, at};
    return known.to;
  }

  // True when [from, to) holds a backslash followed by `quote`.
  bool holdsEscapedQuote(unsigned char quote, size_t from, size_t to) {
    Scan& known = clear[quote];
    size_t end = to;
    if (known.from <= to && to <= known.to) {
      if (from >= known.from) return false;
      end = known.from + 1;  // the pair may straddle the known stretch's start
    }
    const unsigned char* at = subject + from;
    const unsigned char* const stop = subject + std::min(end, to);
    while (at < stop) {
      // Backslashes are rare: look for them, then at the byte after each.
      at = static_cast<const unsigned char*>(std::memchr(at, '\\', stop - at));
      if (!at) break;
      if (at + 1 < subject + to && at[1] == quote) return true;
      ++at;
    }
    if (known.from <= to && to <= known.to)
      known.from = from;
    else
      known = Scan{from, to};
    return false;
  }

  // Forgets what depends on the calls made so far: the positions reached and
  // the failed scans. What holds of the text alone (`clear`, `hopeless`) stays.
  void forgetCalls() {
    for (auto& page : pages) page.reset();
    scans.fill(Scan{});
  }
  // True when `pos` was reached before; marks it reached.
  bool visit(size_t pos, size_t attemptStart) {
    const size_t page = pos / kPageBits;
    for (const size_t low = attemptStart / kPageBits; firstLivePage < low; ++firstLivePage)
      if (firstLivePage < pages.size()) pages[firstLivePage].reset();
    if (page >= pages.size()) pages.resize(page + 1);
    auto& bits = pages[page];
    if (!bits) {
      bits = std::make_unique<uint64_t[]>(kPageBits / 64);
      std::memset(bits.get(), 0, kPageBits / 8);
    }
    const size_t bit = pos % kPageBits;
    uint64_t& word = bits[bit / 64];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    const bool seen = word & mask;
    word |= mask;
    return seen;
  }
};

int memoCallout(pcre2_callout_block* block, void* data) {
  auto* memo = static_cast<Memo*>(data);
  const size_t pos = block->current_position;
  switch (block->callout_number) {
    case 1:
      try {
        return memo->visit(pos, block->start_match) ? 1 : 0;
      } catch (const std::bad_alloc&) {
        memo->outOfMemory = true;
        return PCRE2_ERROR_NOMEMORY;
      }
    case 2: {
      if (pos == 0) return 0;
      const unsigned char quote = memo->subject[pos - 1];
      Memo::Scan& scan = memo->scans[quote];
      if (scan.from <= pos && pos <= scan.to) return 1;
      if (memo->nextClosing(quote, pos) < memo->length) return 0;
      // No quote byte from here on can close the value: every scan for it
      // from here fails, and is recorded as having been made.
      scan = Memo::Scan{pos, memo->length};
      return 1;
    }
    case 3: {
      if (block->capture_top < 2 || block->offset_vector[3] == PCRE2_UNSET) return 1;
      const size_t from = block->offset_vector[3];
      memo->scans[memo->subject[from - 1]] = Memo::Scan{from, pos};
      return 1;
    }
    case 5: {
      if (block->capture_top < 2 || block->offset_vector[3] == PCRE2_UNSET) return 0;
      const size_t from = block->offset_vector[3];
      Memo::Scan& scan = memo->scans[memo->subject[from - 1]];
      const size_t quoteAt = pos - 1;
      if (!(scan.from <= quoteAt && quoteAt < scan.to)) return 0;
      if (from < scan.from) scan.from = from;
      return 1;
    }
    case 4: {
      const Memo::Scan& scan = memo->scans[memo->subject[pos - 1]];
      if (scan.from != pos) return 0;
      return memo->holdsEscapedQuote(memo->subject[pos - 1], pos, scan.to) ? 0 : 1;
    }
    default:
      return 0;
  }
}

}  // namespace

struct Regex::Search::State {
  const Regex::Impl& impl;
  const unsigned char* subject;
  size_t length;
  size_t pairs;
  pcre2_match_data* md = nullptr;
  pcre2_match_context* mc = nullptr;
  // The large JIT stack, made when a call first runs out of the JIT's own
  // small one (a memo search starts with it), and its size.
  pcre2_jit_stack* stack = nullptr;
  size_t stackSize = 0;
  std::unique_ptr<Memo> memo;
  std::optional<std::chrono::steady_clock::time_point> deadline;

  uint32_t fullLimit;
  uint64_t budget;  // what attempts that ran over the bound may still spend
  uint32_t limit;
  size_t window = kFirstWindow;
  // A search with a deadline runs whole calls, like one without, until a call
  // runs over the work bound; from then on it tries start positions in
  // windows between looks at the clock. Whole calls keep the engine's own
  // early failure across start positions, which windows would lose (a
  // pattern that never closes would then scan the rest of the text from
  // every start).
  bool windowed = false;

  size_t pos = 0;
  bool done = false;
  bool useFirst = false;
  uint32_t firstUnit = 0;
  double nsPerUnit = kAssumedNsPerUnit;

  State(const Regex::Impl& impl, std::string_view text) : impl(impl) {
    subject = reinterpret_cast<const unsigned char*>(text.data());
    length = text.size();
    // What may throw comes before what the destructor would have to free.
    if (impl.memo) {
      memo = std::make_unique<Memo>();
      memo->subject = subject;
      memo->length = length;
    }
    md = pcre2_match_data_create_from_pattern(impl.code, nullptr);
    mc = pcre2_match_context_create(nullptr);
    if (!md || !mc) {
      pcre2_match_context_free(mc);
      pcre2_match_data_free(md);
      throw std::bad_alloc();
    }
    pairs = pcre2_get_ovector_count(md);
    fullLimit = matchLimitFor(length);
    budget = fullLimit;
    setLimit(fullLimit);
    if (impl.memo) {
      // A search with memo points runs once over a whole text and its quote
      // scans nest deeply in hard texts: give it the large stack at once
      // rather than after a first call has run out of the small one.
      // It starts at the smallest large size, reserved for the whole search,
      // and grows only when a call runs out of it.
      if (impl.jit && (stack = pcre2_jit_stack_create(64 * 1024, kJitStackMin, nullptr))) {
        stackSize = kJitStackMin;
        pcre2_jit_stack_assign(mc, nullptr, stack);
      }
      pcre2_set_callout(mc, memoCallout, memo.get());
    }
    // Fixed first byte of every match, when the pattern has one: lets the
    // position-by-position scan jump between candidates.
    uint32_t firstType = 0, options = 0;
    pcre2_pattern_info(impl.code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
    if (firstType == 1) pcre2_pattern_info(impl.code, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit);
    pcre2_pattern_info(impl.code, PCRE2_INFO_ALLOPTIONS, &options);
    useFirst = firstType == 1 && !(options & PCRE2_CASELESS);
  }
  ~State() {
    if (stack) pcre2_jit_stack_free(stack);
    pcre2_match_context_free(mc);
    pcre2_match_data_free(md);
  }

  // Replaces the large JIT stack by one as large as a call from `at` may
  // need (see kJitStackPerByte), or by a step larger where the system will
  // not reserve that much. False when it is that large already. Throws
  // std::bad_alloc when the system cannot give even the step.
  bool growStack(size_t at) {
    const size_t bound = jitStackBoundFor(length - std::min(at, length));
    if (stackSize >= bound) return false;
    const size_t step = stackSize == 0                        ? kJitStackMin
                        : stackSize > bound / kJitStackGrowth ? bound
                                                              : stackSize * kJitStackGrowth;
    // The old stack goes first, so that two are never reserved at once.
    pcre2_jit_stack_assign(mc, nullptr, nullptr);
    if (stack) pcre2_jit_stack_free(stack);
    stackSize = 0;
    for (const size_t size : {bound, step}) {
      if ((stack = pcre2_jit_stack_create(64 * 1024, size, nullptr))) {
        stackSize = size;
        return true;
      }
    }
    throw std::bad_alloc();
  }

  void setLimit(uint32_t value) {
    limit = value;
    pcre2_set_match_limit(mc, value);
    pcre2_set_depth_limit(mc, value);
  }

  // An attempt ran over the bound: it spends the shared budget.
  void abandon() {
    ++impl.abandoned;
    budget -= std::min<uint64_t>(budget, limit);
    if (budget == 0 && limit > kSpentLimit) setLimit(kSpentLimit);
  }

  int call(pcre2_code* code, size_t at, uint32_t options) {
    const int rc = pcre2_match(code, subject, length, at, options, md, mc);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH && memo) {
      // A call stopped before its end leaves marks and scans that are not
      // known to have failed: no later call may rely on them.
      memo->forgetCalls();
      if (memo->outOfMemory) {
        memo->outOfMemory = false;
        throw std::bad_alloc();
      }
    }
    return rc;
  }

  int match(size_t at, bool anchored) {
    pcre2_code* code = anchored && impl.anchored ? impl.anchored : impl.code;
    const uint32_t options = anchored && !impl.anchored ? PCRE2_ANCHORED : 0;
    int rc = call(code, at, options);
    if (rc != PCRE2_ERROR_JIT_STACKLIMIT || !impl.jit) return rc;
    // The call ran out of JIT stack: run it again on the large stack, made
    // larger when it runs out of that too, up to the bound for the call;
    // beyond that the attempt counts as running over the bound. A search
    // without memo points runs its other calls on the JIT's own small stack,
    // which is faster; a memo search keeps the large one.
    bool onLarge = impl.memo && stack;
    while (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
      if ((onLarge || !stack) && !growStack(at)) break;
      pcre2_jit_stack_assign(mc, nullptr, stack);
      onLarge = true;
      rc = call(code, at, options);
    }
    if (!impl.memo && stack) pcre2_jit_stack_assign(mc, nullptr, nullptr);
    return rc;
  }

  // A call that ends near the deadline at the latest: its work bound is no
  // more than the time left allows at the cost per unit seen so far. A call
  // stopped by that bound (not by the search's own bound) tells the true cost
  // (at most that, the clock being coarse) and runs again with what the time
  // then left allows, so a long element is still found in time while no
  // single call runs far past the deadline. Gives kOutOfTime once the
  // deadline has passed.
  int matchInTime(size_t at, bool anchored) {
    if (!deadline) return match(at, anchored);
    for (;;) {
      const auto start = coarseNow();
      if (start >= *deadline) return kOutOfTime;
      const double left = std::chrono::duration<double, std::nano>(*deadline - start).count();
      const double allowed = std::max(1.0, left / nsPerUnit);
      if (allowed >= limit) return match(at, anchored);
      pcre2_set_match_limit(mc, static_cast<uint32_t>(allowed));
      const int rc = match(at, anchored);
      pcre2_set_match_limit(mc, limit);
      if (rc != PCRE2_ERROR_MATCHLIMIT) return rc;
      const double spent = std::chrono::duration<double, std::nano>(coarseNow() - start).count();
      nsPerUnit = (spent + coarseTick()) / allowed;
    }
  }

  // Where the next search starts after a match (an empty match moves on by one).
  size_t after() const {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    return ov[1] > ov[0] ? ov[1] : ov[0] + 1;
  }

  // An unanchored call ran into trouble somewhere at or after pos. Every
  // position before the failing attempt had no match, so try the positions
  // one by one, anchored, until that attempt is found; then skip just it.
  // Returns true on a match.
  bool rescan() {
    pcre2_set_offset_limit(mc, PCRE2_UNSET);
    for (;;) {
      if (useFirst) {
        const void* hit =
            pos < length ? std::memchr(subject + pos, static_cast<int>(firstUnit), length - pos)
                         : nullptr;
        if (!hit) {
          pos = length + 1;
          return false;
        }
        pos = static_cast<size_t>(static_cast<const unsigned char*>(hit) - subject);
      }
      if (pos > length) return false;
      const int rc = matchInTime(pos, true);
      if (rc >= 0) {
        pos = after();
        return true;
      }
      if (rc == kOutOfTime) return false;
      ++pos;
      if (rc != PCRE2_ERROR_NOMATCH) {
        abandon();
        return false;
      }
    }
  }
};

Regex::Search::Search(const Regex& re, std::string_view text, int maxGroup,
                      std::optional<std::chrono::steady_clock::time_point> deadline)
    : groups_(static_cast<size_t>(std::max(0, maxGroup)) + 1) {
  if (!re.compiled()) return;
  re.impl_->abandoned = 0;
  state_ = std::make_unique<State>(*re.impl_, text);
  state_->deadline = deadline;
}

Regex::Search::~Search() = default;

bool Regex::Search::Next() {
  if (!state_ || state_->done) return false;
  State& s = *state_;
  bool found = false;
  while (!found && s.pos <= s.length) {
    size_t windowEnd = s.length;
    // Whole calls look at the clock only as they start (matchInTime);
    // windows are timed to size the next one.
    const bool windowed = s.deadline && s.windowed;
    std::chrono::steady_clock::time_point windowStart;
    if (windowed) {
      windowStart = std::chrono::steady_clock::now();
      if (windowStart >= *s.deadline) {
        outOfTime_ = true;
        break;
      }
      windowEnd = s.pos + std::min(s.window, s.length - s.pos);
      pcre2_set_offset_limit(s.mc, windowEnd);
    }
    const int rc = s.matchInTime(s.pos, false);
    if (rc == kOutOfTime) {
      outOfTime_ = true;
      break;
    }
    if (rc >= 0) {
      found = true;
      s.pos = s.after();
    } else if (rc == PCRE2_ERROR_NOMATCH) {
      s.pos = windowEnd + 1;
    } else {
      if (s.deadline) s.windowed = true;
      found = s.rescan();
      if (s.deadline && coarseNow() >= *s.deadline && !found) {
        outOfTime_ = true;
        break;
      }
    }
    if (windowed) {
      // Keep each window to a few milliseconds of work.
      const auto spent = std::chrono::steady_clock::now() - windowStart;
      if (spent < std::chrono::milliseconds(2) && s.window < (size_t{1} << 30))
        s.window *= 2;
      else if (spent > std::chrono::milliseconds(10) && s.window > 1)
        s.window /= 2;
    }
  }
  if (!found) {
    s.done = true;
    return false;
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(s.md);
  for (size_t g = 0; g < groups_.size(); ++g) {
    if (g < s.pairs && ov[2 * g] != PCRE2_UNSET && ov[2 * g + 1] != PCRE2_UNSET &&
        ov[2 * g] <= ov[2 * g + 1])
      groups_[g] = Span{ov[2 * g], ov[2 * g + 1]};
    else
      groups_[g] = Span{};
  }
  return true;
}

std::vector<Span> Regex::FindAll(std::string_view text, int group) const {
  std::vector<Span> found;
  ForEachMatch(text, group, [&](const std::vector<Span>& g) {
    found.push_back(g[static_cast<size_t>(group)]);
    return true;
  });
  return found;
}

}  // namespace orv
