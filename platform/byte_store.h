// Storage behind the byte tables: bytes and cell indexes kept in chunks that
// never move, so that a growing table never copies what it holds and never
// holds more than one chunk beyond what it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orv {

// Append-only bytes. A reference names stored bytes; 0 is never given out.
class ByteArena {
 public:
  // Stores `head` followed by `tail` contiguously; gives their reference.
  uint64_t store(std::string_view head, std::string_view tail = {});
  // The stored bytes that start at `ref`.
  const char* at(uint64_t ref) const;
  void clear();

  // References fit in this many bits.
  static constexpr int kRefBits = 40;

 private:
  static constexpr int kOffsetBits = 22;  // the largest shared chunk is 4 MiB
  struct Chunk {
    std::unique_ptr<char[]> data;
    size_t size = 0;
  };
  std::vector<Chunk> chunks_;
  size_t used_ = 0;                  // bytes used in the last shared chunk
  size_t shared_ = std::size_t(-1);  // index of the chunk small texts go into
};

// A growable array of 64-bit values in fixed blocks.
class BlockArray {
 public:
  size_t size() const { return size_; }
  // Appends `count` zeros.
  void grow(size_t count);
  uint64_t& operator[](size_t i) { return blocks_[i >> kBlockBits][i & kBlockMask]; }
  uint64_t operator[](size_t i) const { return blocks_[i >> kBlockBits][i & kBlockMask]; }
  void clear();

 private:
  static constexpr int kBlockBits = 13;
  static constexpr size_t kBlockMask = (size_t{1} << kBlockBits) - 1;
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;
  size_t size_ = 0;
};

}  // namespace orv
