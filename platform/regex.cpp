#include "platform/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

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

constexpr size_t kJitStackMax = 64u << 20;

}  // namespace

struct Regex::Impl {
  pcre2_code* code = nullptr;
  // The same pattern compiled anchored, for the position-by-position scan
  // (the JIT does not take the anchored option at match time).
  pcre2_code* anchored = nullptr;
  bool jit = false;
  mutable size_t abandoned = 0;
  ~Impl() {
    if (code) pcre2_code_free(code);
    if (anchored) pcre2_code_free(anchored);
  }
};

Regex::Regex() : impl_(std::make_unique<Impl>()) {}
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Compile(std::string_view pattern, bool caseInsensitive) {
  impl_ = std::make_unique<Impl>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  uint32_t options = PCRE2_DOTALL;
  if (caseInsensitive) options |= PCRE2_CASELESS;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                              &error, &offset, nullptr);
  if (!impl_->code) return false;
  impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
  impl_->anchored = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options | PCRE2_ANCHORED, &error, &offset, nullptr);
  if (impl_->anchored) pcre2_jit_compile(impl_->anchored, PCRE2_JIT_COMPLETE);
  return true;
}

bool Regex::compiled() const { return impl_ && impl_->code; }

size_t Regex::abandonedAttempts() const { return impl_ ? impl_->abandoned : 0; }

void Regex::ForEachMatch(std::string_view text, int maxGroup, const MatchFn& onMatch) const {
  if (!compiled()) return;
  impl_->abandoned = 0;
  pcre2_code* code = impl_->code;

  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* mc = pcre2_match_context_create(nullptr);
  pcre2_jit_stack* stack = nullptr;
  const uint32_t limit = matchLimitFor(text.size());
  pcre2_set_match_limit(mc, limit);
  pcre2_set_depth_limit(mc, limit);
  if (impl_->jit) {
    stack = pcre2_jit_stack_create(64 * 1024, kJitStackMax, nullptr);
    if (stack) pcre2_jit_stack_assign(mc, nullptr, stack);
  }

  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  const size_t length = text.size();
  const uint32_t pairs = pcre2_get_ovector_count(md);
  std::vector<Span> groups(static_cast<size_t>(std::max(0, maxGroup)) + 1);

  // Fixed first byte of every match, when the pattern has one: lets the
  // position-by-position scan below jump between candidates.
  uint32_t firstType = 0, firstUnit = 0;
  pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODETYPE, &firstType);
  if (firstType == 1) pcre2_pattern_info(code, PCRE2_INFO_FIRSTCODEUNIT, &firstUnit);
  uint32_t caseless = 0;
  pcre2_pattern_info(code, PCRE2_INFO_ALLOPTIONS, &caseless);
  const bool useFirst = firstType == 1 && !(caseless & PCRE2_CASELESS);

  auto report = [&]() -> bool {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    for (size_t g = 0; g < groups.size(); ++g) {
      if (g < pairs && ov[2 * g] != PCRE2_UNSET && ov[2 * g + 1] != PCRE2_UNSET &&
          ov[2 * g] <= ov[2 * g + 1])
        groups[g] = Span{ov[2 * g], ov[2 * g + 1]};
      else
        groups[g] = Span{};
    }
    return onMatch(groups);
  };
  // Where the next search starts after a match (an empty match moves on by one).
  auto after = [&]() -> size_t {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    return ov[1] > ov[0] ? ov[1] : ov[0] + 1;
  };

  size_t pos = 0;
  bool go = true;
  while (go && pos <= length) {
    const int rc = pcre2_match(code, subject, length, pos, 0, md, mc);
    if (rc >= 0) {
      go = report();
      pos = after();
      continue;
    }
    if (rc == PCRE2_ERROR_NOMATCH) break;
    // An attempt somewhere at or after pos ran over the bound. Every position
    // before it had no match, so try the positions one by one, anchored,
    // until the attempt that failed is found; then skip just that position.
    for (;;) {
      if (useFirst) {
        const void* hit =
            pos < length ? std::memchr(text.data() + pos, static_cast<int>(firstUnit), length - pos)
                         : nullptr;
        if (!hit) {
          pos = length + 1;
          break;
        }
        pos = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
      }
      if (pos > length) break;
      const int arc = impl_->anchored
                          ? pcre2_match(impl_->anchored, subject, length, pos, 0, md, mc)
                          : pcre2_match(code, subject, length, pos, PCRE2_ANCHORED, md, mc);
      if (arc >= 0) {
        go = report();
        pos = after();
        break;
      }
      ++pos;
      if (arc != PCRE2_ERROR_NOMATCH) {
        ++impl_->abandoned;
        break;
      }
    }
  }

  if (stack) pcre2_jit_stack_free(stack);
  pcre2_match_context_free(mc);
  pcre2_match_data_free(md);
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
