#include "platform/byte_store.h"

#include <algorithm>
#include <cstring>

namespace orv {

uint64_t ByteArena::store(std::string_view head, std::string_view tail) {
  const size_t n = head.size() + tail.size();
  constexpr size_t kMaxShared = size_t{1} << kOffsetBits;
  size_t chunk;
  size_t offset;
  if (n > kMaxShared / 4) {
    // A large text gets a chunk of its own.
    chunks_.push_back({std::make_unique_for_overwrite<char[]>(n), n});
    chunk = chunks_.size() - 1;
    offset = 0;
  } else {
    if (shared_ >= chunks_.size() || used_ + n > chunks_[shared_].size) {
      // Shared chunks grow from 4 KiB to 4 MiB, so a small table stays small.
      const size_t last = shared_ < chunks_.size() ? chunks_[shared_].size : 2048;
      const size_t size = std::max(std::min(last * 2, kMaxShared), n);
      chunks_.push_back({std::make_unique_for_overwrite<char[]>(size), size});
      shared_ = chunks_.size() - 1;
      used_ = 0;
    }
    chunk = shared_;
    offset = used_;
    used_ += n;
  }
  char* into = chunks_[chunk].data.get() + offset;
  if (!head.empty()) std::memcpy(into, head.data(), head.size());
  if (!tail.empty()) std::memcpy(into + head.size(), tail.data(), tail.size());
  return (static_cast<uint64_t>(chunk + 1) << kOffsetBits) | offset;
}

const char* ByteArena::at(uint64_t ref) const {
  const size_t chunk = static_cast<size_t>(ref >> kOffsetBits) - 1;
  return chunks_[chunk].data.get() + (ref & ((uint64_t{1} << kOffsetBits) - 1));
}

void ByteArena::clear() {
  chunks_.clear();
  chunks_.shrink_to_fit();
  used_ = 0;
  shared_ = std::size_t(-1);
}

void BlockArray::grow(size_t count) {
  const size_t target = size_ + count;
  while ((blocks_.size() << kBlockBits) < target)
    blocks_.push_back(std::make_unique<uint64_t[]>(size_t{1} << kBlockBits));  // zeroed
  size_ = target;
}

void BlockArray::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
}

}  // namespace orv
