#include "platform/byte_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "platform/memory_advice.h"

namespace orv {

uint64_t ByteArena::store(std::string_view head, std::string_view tail) {
  const size_t n = head.size() + tail.size();
  constexpr size_t kMaxShared = size_t{1} << kOffsetBits;
  size_t chunk;
  size_t offset;
  // Keeps the highest reference bit clear (see kRefBits).
  constexpr size_t kMaxChunks = (size_t{1} << (kRefBits - 1 - kOffsetBits)) - 1;
  if (chunks_.size() >= kMaxChunks) throw std::bad_alloc();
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
      AdviseHugePages(chunks_.back().data.get(), size);
      PopulatePages(chunks_.back().data.get(), size);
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

void ByteArena::rollBack(const Mark& m) {
  if (m.chunks > chunks_.size()) return;
  chunks_.resize(m.chunks);
  used_ = m.used;
  shared_ = m.shared;
}

void BlockArray::grow(size_t count) {
  const size_t target = size_ + count;
  // New blocks start unallocated: they read as zeros until a value is set.
  while ((blocks_.size() << kBlockBits) < target) blocks_.emplace_back();
  size_ = target;
}

void BlockArray::setInNewBlock(size_t i, uint64_t value) {
  std::unique_ptr<uint64_t[]>& block = blocks_[i >> kBlockBits];
  if (!block) {
    if (value == 0) return;
    constexpr size_t kCount = size_t{1} << kBlockBits;
    block = std::make_unique_for_overwrite<uint64_t[]>(kCount);
    PopulatePages(block.get(), kCount * sizeof(uint64_t));
    std::fill(block.get(), block.get() + kCount, uint64_t{0});
  }
  block[i & kBlockMask] = value;
}

void BlockArray::truncate(size_t count) {
  if (count >= size_) return;
  const size_t keep = (count + kBlockMask) >> kBlockBits;
  // Values beyond the new end are zero again, as grow() expects.
  if ((count & kBlockMask) && blocks_[count >> kBlockBits])
    std::fill(blocks_[count >> kBlockBits].get() + (count & kBlockMask),
              blocks_[count >> kBlockBits].get() + (size_t{1} << kBlockBits), uint64_t{0});
  blocks_.resize(keep);
  size_ = count;
}

void BlockArray::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
}

namespace {

int widthFor(uint32_t value) { return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4; }

uint32_t load(const uint8_t* at, int width) {
  switch (width) {
    case 1:
      return *at;
    case 2: {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
  }
}

void store(uint8_t* at, int width, uint32_t value) {
  switch (width) {
    case 1:
      *at = static_cast<uint8_t>(value);
      break;
    case 2: {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    default:
      std::memcpy(at, &value, 4);
  }
}

}  // namespace

uint32_t NarrowArray::operator[](size_t i) const {
  const int bits = perBlockBits();
  const size_t mask = (size_t{1} << bits) - 1;
  return load(blocks_[i >> bits].get() + ((i & mask) << widthBits_), width_);
}

void NarrowArray::widen(uint32_t value) {
  const int width = widthFor(value);
  if (width <= width_) return;
  const int widthBits = width == 2 ? 1 : 2;
  // Converted into new blocks; the old ones go once all are read.
  std::vector<std::unique_ptr<uint8_t[]>> wider;
  const int bits = kBlockBits - widthBits;
  const size_t mask = (size_t{1} << bits) - 1;
  for (size_t i = 0; i < size_; ++i) {
    if ((i & mask) == 0) wider.push_back(std::make_unique<uint8_t[]>(kBlockBytes));
    store(wider.back().get() + ((i & mask) << widthBits), width, (*this)[i]);
  }
  blocks_ = std::move(wider);
  width_ = width;
  widthBits_ = widthBits;
}

void NarrowArray::set(size_t i, uint32_t value) {
  if (value > 0xFF) widen(value);
  const int bits = perBlockBits();
  const size_t mask = (size_t{1} << bits) - 1;
  while ((blocks_.size() << bits) <= i) {
    blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes));
    PopulatePages(blocks_.back().get(), kBlockBytes);
    std::memset(blocks_.back().get(), 0, kBlockBytes);
  }
  store(blocks_[i >> bits].get() + ((i & mask) << widthBits_), width_, value);
  if (i >= size_) size_ = i + 1;
}

void NarrowArray::storeWide(uint8_t* at, uint32_t value) const { store(at, width_, value); }

void NarrowArray::truncate(size_t count) {
  if (count >= size_) return;
  const int bits = perBlockBits();
  const size_t mask = (size_t{1} << bits) - 1;
  // Values beyond the new end are zero again, as set() expects of new ones.
  if (count & mask)
    std::memset(blocks_[count >> bits].get() + ((count & mask) << widthBits_), 0,
                ((mask + 1) - (count & mask)) << widthBits_);
  blocks_.resize((count + mask) >> bits);
  size_ = count;
}

void NarrowArray::clear() {
  blocks_.clear();
  blocks_.shrink_to_fit();
  size_ = 0;
  width_ = 1;
  widthBits_ = 0;
}

namespace {

// A distinct text's entry: its arena reference and its length; a text as long
// as the length field's largest value or longer keeps its length in front.
constexpr int kTextLengthBits = 64 - ByteArena::kRefBits;
constexpr uint64_t kTextLongLength = (uint64_t{1} << kTextLengthBits) - 1;

// Most distinct texts are short (the tags of a file): up to 16 bytes are
// hashed from two loads and a multiplication, longer ones by the library.
size_t hashOf(std::string_view text) {
  const size_t n = text.size();
  if (n > 16) return std::hash<std::string_view>{}(text);
  uint64_t a = 0;
  uint64_t b = 0;
  if (n >= 8) {
    std::memcpy(&a, text.data(), 8);
    std::memcpy(&b, text.data() + n - 8, 8);
  } else {
    std::memcpy(&a, text.data(), n);
  }
  uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full) ^ n) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace

std::string_view DistinctTexts::at(uint32_t id) const {
  const uint64_t packed = refs_[id];
  return arena_.text(packed >> kTextLengthBits, packed & kTextLongLength, kTextLongLength);
}

void DistinctTexts::rehash(size_t slots) {
  std::vector<uint32_t> fresh(slots, 0);
  for (uint32_t id = 0; id < refs_.size(); ++id) {
    size_t s = hashOf(at(id)) & (slots - 1);
    while (fresh[s] != 0) s = (s + 1) & (slots - 1);
    fresh[s] = id + 1;
  }
  slots_ = std::move(fresh);
}

uint32_t DistinctTexts::add(std::string_view text) {
  if (slots_.empty()) rehash(64);
  const size_t mask = slots_.size() - 1;
  size_t s = hashOf(text) & mask;
  // The length kept beside the reference rules out most other texts unread.
  const uint64_t length = std::min<uint64_t>(text.size(), kTextLongLength);
  for (; slots_[s] != 0; s = (s + 1) & mask) {
    const uint32_t id = slots_[s] - 1;
    if ((refs_[id] & kTextLongLength) == length && at(id) == text) return id;
  }
  uint64_t packed;
  if (text.size() >= kTextLongLength) {
    const uint64_t n = text.size();
    packed = (arena_.store(std::string_view(reinterpret_cast<const char*>(&n), sizeof n), text)
              << kTextLengthBits) |
             kTextLongLength;
  } else {
    packed = (arena_.store(text) << kTextLengthBits) | text.size();
  }
  refs_.push_back(packed);
  const uint32_t id = static_cast<uint32_t>(refs_.size() - 1);
  slots_[s] = id + 1;
  // At most half full, so that a search ends soon at a free slot.
  if (refs_.size() * 2 > slots_.size()) rehash(slots_.size() * 2);
  return id;
}

void DistinctTexts::clear() {
  arena_.clear();
  refs_.clear();
  refs_.shrink_to_fit();
  slots_.clear();
  slots_.shrink_to_fit();
}

}  // namespace orv
