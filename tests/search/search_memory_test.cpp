// Memory running out inside the tag search.
//
// This program's operator new can be told to serve a given number of requests
// and refuse every one after them, so that memory runs out at each point of a
// search in turn: in the search's own bookkeeping, which the engine calls
// back into, as well as in the caller's. The engine's stack is reserved from
// the system directly; a child process with a limited address space meets
// that limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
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

// The bytes of address space the process holds now.
size_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmSize:") {
      size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// A start tag of 400,000 attributes needs about 75 MB of engine stack, more
// than the first 64 MiB; a stack as large as the text from the tag on may
// need (64 bytes a byte) is more than 150 MB.
struct AddressSpace {
  const char* name;
  size_t headroom;         // address space left to the search
  size_t textAfterTheTag;  // bytes without tags after it
  int exitCode;            // 0: the three tags found, 2: std::bad_alloc
};

void PrintTo(const AddressSpace& c, std::ostream* out) { *out << c.name; }

// Searches with `headroom` bytes of address space left: 0 when the three tags
// are found, 2 when std::bad_alloc is thrown, 1 otherwise. Run in a child.
int searchWithin(const Regex& re, const std::string& text, size_t headroom) {
  const rlim_t limit = addressSpaceInUse() + headroom;
  const rlimit rl{limit, limit};
  if (setrlimit(RLIMIT_AS, &rl) != 0) return 1;
  try {
    return re.FindAll(text, 0).size() == 3 && re.abandonedAttempts() == 0 ? 0 : 1;
  } catch (const std::bad_alloc&) {
    return 2;
  }
}

class TagSearchAddressSpace : public testing::TestWithParam<AddressSpace> {};

TEST_P(TagSearchAddressSpace, FindsTheTagOrThrowsBadAlloc) {
  const AddressSpace& c = GetParam();
  std::string text = "<kml><a";
  for (size_t i = 0; i < 400'000; ++i) text += " b=\"x\"";
  text += "><c d=1>";
  text.append(c.textAfterTheTag, '-');
  Regex re;
  ASSERT_TRUE(CompileTagPattern(re, kTagPattern));
  EXPECT_EXIT(std::_Exit(searchWithin(re, text, c.headroom)), testing::ExitedWithCode(c.exitCode),
              "");
}

INSTANTIATE_TEST_SUITE_P(Limits, TagSearchAddressSpace,
                         testing::Values(
                             // The stack for the rest of the text cannot be reserved: a step is.
                             AddressSpace{"RoomForAStep", 384u << 20, 8u << 20, 0},
                             // Not even the step can be reserved.
                             AddressSpace{"NoRoomForAStep", 96u << 20, 0, 2}),
                         [](const testing::TestParamInfo<AddressSpace>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orv
