// Requests about how the system maps a large block that is about to be
// filled. Both are only requests: where they are refused, the pages are
// mapped one by one as the filling reaches them, as without them.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace orv {

// Asks for huge pages under the 2 MiB-aligned part of the block: filling it
// then costs one page fault per 2 MiB instead of one per 4 KiB.
inline void AdviseHugePages(void* data, size_t size) {
  constexpr uintptr_t kHuge = uintptr_t{1} << 21;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// Maps the whole pages of the block in one request, rather than taking one
// page fault per page as the filling reaches it.
inline void PopulatePages(void* data, size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace orv
