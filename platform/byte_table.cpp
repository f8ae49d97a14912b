#include "platform/byte_table.h"

#include <QMetaObject>
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/text.h"

namespace orv {

namespace {

// A cell index entry: the arena reference in the high bits, the length in the
// low 24; a longer text keeps its length in front of its bytes. A text of up
// to 7 bytes (row numbers, short values) is kept in the entry itself: its
// bytes first, then a last byte holding kInline and the length. Arena
// references never set the highest bit, so the two cannot be confused.
constexpr uint64_t kLengthBits = 64 - ByteArena::kRefBits;
constexpr uint64_t kLongLength = (uint64_t{1} << kLengthBits) - 1;
constexpr uint64_t kInline = uint64_t{1} << 63;
constexpr size_t kInlineBytes = 7;
static_assert(std::endian::native == std::endian::little,
              "inline cells are laid out little-endian");

uint64_t inlineEntry(std::string_view text) {
  uint64_t packed = kInline | (static_cast<uint64_t>(text.size()) << 56);
  std::memcpy(&packed, text.data(), text.size());
  return packed;
}

}  // namespace

ByteTableModel::ByteTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent),
      headers_(std::move(headers)),
      cells_(static_cast<size_t>(headers_.size())),
      textIds_(static_cast<size_t>(headers_.size())) {}

int ByteTableModel::appendRow(std::string_view caption) {
  const int row = rows_++;
  setCell(row, 0, caption);
  scheduleFlush();
  return row;
}

int ByteTableModel::appendRow(std::span<const std::string_view> cells) {
  const int row = rows_++;
  const size_t count = std::min(cells.size(), cells_.size());
  if (distinct_) {
    for (size_t c = 0; c < count; ++c) setCell(row, static_cast<int>(c), cells[c]);
  } else {
    // A new row is never shown yet, so no view needs telling of its cells.
    for (size_t c = 0; c < count; ++c)
      if (!cells[c].empty()) cells_[c].put(static_cast<size_t>(row), pack(cells[c]));
  }
  scheduleFlush();
  return row;
}

void ByteTableModel::appendRows(std::span<const std::string_view> captions) {
  if (captions.empty()) return;
  if (distinct_) {
    // Rows are appended in order, so column 0's numbers simply follow on.
    NarrowArray& ids = textIds_[0];
    if (ids.size() == static_cast<size_t>(rows_)) {
      for (std::string_view text : captions) ids.push_back(text.empty() ? 0 : texts_.add(text) + 1);
      rows_ += static_cast<int>(captions.size());
      scheduleFlush();
      return;
    }
  }
  for (std::string_view text : captions) appendRow(text);
}

void ByteTableModel::setCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns()) return;
  if (distinct_) {
    NarrowArray& ids = textIds_[static_cast<size_t>(column)];
    if (!text.empty())
      ids.set(static_cast<size_t>(row), texts_.add(text) + 1);
    else if (static_cast<size_t>(row) < ids.size())
      ids.set(static_cast<size_t>(row), 0);
    if (row < published_) {
      const QModelIndex at = index(row, column);
      emit dataChanged(at, at);
    }
    return;
  }
  // A column's index grows only as far as its last written row, so columns
  // that a table rarely fills cost next to nothing.
  cells_[static_cast<size_t>(column)].put(static_cast<size_t>(row), pack(text));
  if (row < published_) {
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at);
  }
}

uint64_t ByteTableModel::pack(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() <= kInlineBytes) return inlineEntry(text);
  if (text.size() >= kLongLength) {
    // The length does not fit beside the reference: it goes in front of the bytes.
    const uint64_t n = text.size();
    const uint64_t ref =
        arena_.store(std::string_view(reinterpret_cast<const char*>(&n), sizeof n), text);
    return (ref << kLengthBits) | kLongLength;
  }
  return (arena_.store(text) << kLengthBits) | text.size();
}

std::string_view ByteTableModel::cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns()) return {};
  if (distinct_) {
    const NarrowArray& ids = textIds_[static_cast<size_t>(column)];
    const uint32_t id = static_cast<size_t>(row) < ids.size() ? ids[static_cast<size_t>(row)] : 0;
    return id == 0 ? std::string_view() : texts_.at(id - 1);
  }
  const BlockArray& entries = cells_[static_cast<size_t>(column)];
  const uint64_t* entry =
      static_cast<size_t>(row) < entries.size() ? entries.find(static_cast<size_t>(row)) : nullptr;
  const uint64_t packed = entry ? *entry : 0;
  if (packed == 0) return {};
  if (packed & kInline)
    return std::string_view(reinterpret_cast<const char*>(entry), (packed >> 56) & 0x7F);
  return arena_.text(packed >> kLengthBits, packed & kLongLength, kLongLength);
}

void ByteTableModel::clearRows() {
  beginResetModel();
  arena_.clear();
  for (BlockArray& entries : cells_) entries.clear();
  texts_.clear();
  for (NarrowArray& ids : textIds_) ids.clear();
  rows_ = 0;
  published_ = 0;
  endResetModel();
}

void ByteTableModel::rollBack(const Mark& mark) {
  const int count = std::max(mark.rows, 0);
  if (count >= rows_) return;
  const bool announced = published_ > count;
  if (announced) beginRemoveRows({}, count, published_ - 1);
  for (BlockArray& entries : cells_) entries.truncate(static_cast<size_t>(count));
  for (NarrowArray& ids : textIds_) ids.truncate(static_cast<size_t>(count));
  if (!distinct_) arena_.rollBack(mark.arena);
  rows_ = count;
  published_ = std::min(published_, count);
  if (announced) endRemoveRows();
}

void ByteTableModel::flush() {
  if (published_ >= rows_) return;
  beginInsertRows({}, published_, rows_ - 1);
  published_ = rows_;
  endInsertRows();
}

void ByteTableModel::scheduleFlush() {
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        flushQueued_ = false;
        flush();
      },
      Qt::QueuedConnection);
}

int ByteTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : published_;
}

int ByteTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns();
}

QVariant ByteTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= published_) return {};
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  std::string_view text = cell(index.row(), index.column());
  QString shown;
  if (text.size() <= kShownBytes) {
    shown = toDisplay(text);
  } else {
    // A list view shows the start of a long cell; the cell itself stays whole.
    size_t cut = kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    shown = toDisplay(text.substr(0, cut)) + QStringLiteral("…");
  }
  if (singleLine_ && role == Qt::DisplayRole) {
    // Each line break (CR LF, CR or LF) becomes one blank; every other
    // character, blanks and tabs included, stays where it is.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  return shown;
}

QVariant ByteTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal)
    return section < headers_.size() ? headers_[section] : QVariant();
  return {};
}

CheckListModel::CheckListModel(QObject* parent) : ByteTableModel({QString(), QString()}, parent) {}

int CheckListModel::addItem(std::string_view text, std::string_view hidden) {
  const int row = appendRow(text);
  setCell(row, 1, hidden);
  checks_.push_back(0);
  return row;
}

bool CheckListModel::isChecked(int index) const {
  return index >= 0 && index < count() && checks_[static_cast<size_t>(index)] != 0;
}

void CheckListModel::setChecked(int index, bool checked) {
  if (index < 0 || index >= count()) return;
  checks_[static_cast<size_t>(index)] = checked ? 1 : 0;
  if (index < rowCount()) {
    const QModelIndex at = this->index(index, 0);
    emit dataChanged(at, at, {Qt::CheckStateRole});
  }
}

void CheckListModel::clearItems() {
  checks_.clear();
  clearRows();
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0 &&
      index.row() < rowCount())
    return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
  return ByteTableModel::data(index, role);
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
  const bool checked = value.toInt() == Qt::Checked;
  if (checked == isChecked(index.row())) return true;
  setChecked(index.row(), checked);
  emit checkStateChanged(index.row());
  return true;
}

}  // namespace orv
