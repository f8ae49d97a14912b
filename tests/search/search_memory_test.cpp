// Memory running out inside the tag search.
//
// This program's operator new can be told to serve a given number of requests
// and refuse every one after them, so that memory runs out at each point of a
// search in turn: in the search's own bookkeeping, which the engine calls
// back into, as well as in the caller's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/regex.h"
#include "search/extraction.h"
#include "search/presets.h"
#include "search/tag_search.h"

namespace {

long gServeBeforeRefusing = -1;  // -1: every request is served

void* allocate(size_t n) {
  if (gServeBeforeRefusing == 0) return nullptr;
  if (gServeBeforeRefusing > 0) --gServeBeforeRefusing;
  return std::malloc(n ? n : 1);
}

void* allocateOrThrow(size_t n) {
  void* p = allocate(n);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t n) { return allocateOrThrow(n); }
void* operator new[](size_t n) { return allocateOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace orv {
namespace {

// Serves `count` more requests while it lives, then refuses every one.
struct RefuseAfter {
  explicit RefuseAfter(long count) { gServeBeforeRefusing = count; }
  ~RefuseAfter() { gServeBeforeRefusing = -1; }
};

TEST(TagSearchOutOfMemory, IsThrownFromTheSearchWhereverItHappens) {
  // Tags spread over several pages of the positions the search remembers.
  std::string text;
  for (int i = 0; i < 30'000; ++i) text += "<a b=\"x\">t</a>\n";
  Regex re;
  ASSERT_TRUE(CompileTagPattern(re, kTagPattern));
  // As the single-file analysis searches: the tags are kept as they come.
  const auto searchTags = [&] {
    std::vector<size_t> begins;
    ForEachMatchOrThrow(re, text, 0,
                        [&](const std::vector<Span>& g) { begins.push_back(g[0].begin); });
    return begins;
  };
  const std::vector<size_t> all = searchTags();
  ASSERT_EQ(all.size(), 30'000u);

  for (long served = 0;; ++served) {
    bool threw = false;
    std::vector<size_t> found;
    {
      RefuseAfter refuse(served);
      try {
        found = searchTags();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    if (!threw) {
      // Enough was served for the whole search: it finds every tag. Memory
      // ran out at many points before that, the engine's call-backs among them.
      EXPECT_EQ(found, all);
      EXPECT_GT(served, 10);
      break;
    }
  }
  // Nothing of the failed searches stays behind.
  EXPECT_EQ(searchTags(), all);
}

}  // namespace
}  // namespace orv
