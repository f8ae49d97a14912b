// Storage behind the byte tables: bytes and cell indexes kept in chunks that
// never move, so that a growing table never copies what it holds and never
// holds more than one chunk beyond what it needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace orv {

// Append-only bytes. A reference names stored bytes; 0 is never given out.
class ByteArena {
 public:
  // Stores `head` followed by `tail` contiguously; gives their reference.
  // Throws std::bad_alloc when no more can be held.
  uint64_t store(std::string_view head, std::string_view tail = {});
  // The stored bytes that start at `ref`.
  const char* at(uint64_t ref) const;
  // The text stored at `ref` whose length is `length`, or, when that is
  // `longMarker`, whose length was stored as 8 bytes before the text.
  std::string_view text(uint64_t ref, uint64_t length, uint64_t longMarker) const {
    const char* bytes = at(ref);
    if (length == longMarker) {
      std::memcpy(&length, bytes, sizeof length);
      bytes += sizeof length;
    }
    return std::string_view(bytes, static_cast<size_t>(length));
  }
  void clear();

  // What has been stored so far; rollBack(mark) forgets everything stored
  // after the mark was taken and frees its chunks.
  struct Mark {
    size_t chunks = 0;
    size_t used = 0;
    size_t shared = std::size_t(-1);
  };
  Mark mark() const { return {chunks_.size(), used_, shared_}; }
  void rollBack(const Mark& m);

  // References fit in this many bits, and the highest of them is always clear.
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

// A growable array of 64-bit values in fixed blocks. A block that holds only
// zeros is not allocated, so sparse arrays (a column written in a few rows)
// cost next to nothing.
class BlockArray {
 public:
  size_t size() const { return size_; }
  // Appends `count` zeros.
  void grow(size_t count);
  // The value at `i` (< size()); zero where nothing was set.
  uint64_t get(size_t i) const {
    const uint64_t* block = blocks_[i >> kBlockBits].get();
    return block ? block[i & kBlockMask] : 0;
  }
  // Where the value at `i` is kept; null while its block holds only zeros.
  const uint64_t* find(size_t i) const {
    const uint64_t* block = blocks_[i >> kBlockBits].get();
    return block ? block + (i & kBlockMask) : nullptr;
  }
  void set(size_t i, uint64_t value) {
    if (i >> kBlockBits < blocks_.size()) {
      if (uint64_t* block = blocks_[i >> kBlockBits].get()) {
        block[i & kBlockMask] = value;
        return;
      }
    }
    setInNewBlock(i, value);
  }
  // Sets the value at `i`, growing the array with zeros up to it first; a
  // zero beyond the end leaves the array as it is.
  void put(size_t i, uint64_t value) {
    if (i >= size_) {
      if (value == 0) return;
      grow(i + 1 - size_);
    }
    set(i, value);
  }
  // Keeps the first `count` values (when there are more) and frees the rest.
  void truncate(size_t count);
  void clear();
  // The first index in [from, to) (to <= size()) whose value satisfies
  // `pred`, or `to` when none does. A block never allocated is asked once, as
  // a zero.
  template <typename Pred>
  size_t findIf(size_t from, size_t to, Pred&& pred) const {
    size_t i = from;
    while (i < to) {
      const size_t blockEnd = std::min(to, ((i >> kBlockBits) + 1) << kBlockBits);
      const uint64_t* block = blocks_[i >> kBlockBits].get();
      if (!block) {
        if (pred(uint64_t{0})) return i;
        i = blockEnd;
        continue;
      }
      for (; i < blockEnd; ++i)
        if (pred(block[i & kBlockMask])) return i;
    }
    return to;
  }

 private:
  static constexpr int kBlockBits = 13;
  static constexpr size_t kBlockMask = (size_t{1} << kBlockBits) - 1;
  void setInNewBlock(size_t i, uint64_t value);
  std::vector<std::unique_ptr<uint64_t[]>> blocks_;
  size_t size_ = 0;
};

// A growable array of small values (indexes of distinct texts), each kept in
// 1, 2 or 4 bytes: as narrow as the largest value stored so far allows. Kept
// in fixed blocks, so growing never copies; widening converts them once.
class NarrowArray {
 public:
  size_t size() const { return size_; }
  void push_back(uint32_t value) {
    // The common case: a value as narrow as the others, in a block already there.
    if (value <= widthLimit() && size_ < (blocks_.size() << perBlockBits())) {
      uint8_t* at = blocks_[size_ >> perBlockBits()].get() +
                    ((size_ & ((size_t{1} << perBlockBits()) - 1)) << widthBits_);
      if (width_ == 1)
        *at = static_cast<uint8_t>(value);
      else
        storeWide(at, value);
      ++size_;
      return;
    }
    set(size_, value);
  }
  uint32_t operator[](size_t i) const;
  // Sets the value at `i`, growing the array with zeros up to it.
  void set(size_t i, uint32_t value);
  // Keeps the first `count` values (when there are more).
  void truncate(size_t count);
  // Bytes each value takes now.
  int width() const { return width_; }
  void clear();
  // The first index in [from, to) (to <= size()) whose value satisfies
  // `pred`, or `to` when none does.
  template <typename Pred>
  size_t findIf(size_t from, size_t to, Pred&& pred) const {
    switch (width_) {
      case 1:
        return findIn<uint8_t>(from, to, pred);
      case 2:
        return findIn<uint16_t>(from, to, pred);
      default:
        return findIn<uint32_t>(from, to, pred);
    }
  }

 private:
  template <typename T, typename Pred>
  size_t findIn(size_t from, size_t to, Pred& pred) const {
    const int bits = kBlockBits - widthBits_;
    const size_t mask = (size_t{1} << bits) - 1;
    size_t i = from;
    while (i < to) {
      const size_t blockEnd = std::min(to, ((i >> bits) + 1) << bits);
      const uint8_t* block = blocks_[i >> bits].get();
      for (; i < blockEnd; ++i) {
        T value;
        std::memcpy(&value, block + (i & mask) * sizeof(T), sizeof(T));
        if (pred(static_cast<uint32_t>(value))) return i;
      }
    }
    return to;
  }

  static constexpr int kBlockBits = 16;
  static constexpr size_t kBlockBytes = size_t{1} << kBlockBits;
  // Values a block holds, as a power of two.
  int perBlockBits() const { return kBlockBits - widthBits_; }
  // The largest value width_ bytes hold.
  uint32_t widthLimit() const {
    return width_ >= 4 ? 0xFFFFFFFF : (uint32_t{1} << (8 * width_)) - 1;
  }
  void widen(uint32_t value);
  void storeWide(uint8_t* at, uint32_t value) const;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t size_ = 0;
  int width_ = 1;
  int widthBits_ = 0;  // log2 of width_
};

// Texts kept once each, however often they are added: add() gives the same
// number for the same bytes. The numbers count from 0 in order of first add.
class DistinctTexts {
 public:
  uint32_t add(std::string_view text);
  std::string_view at(uint32_t id) const;
  size_t size() const { return refs_.size(); }
  void clear();

 private:
  void rehash(size_t slots);
  ByteArena arena_;
  std::vector<uint64_t> refs_;   // arena reference << 24 | length (long texts: see .cpp)
  std::vector<uint32_t> slots_;  // open addressing: id + 1, 0 for a free slot
};

}  // namespace orv
