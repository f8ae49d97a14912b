#include "platform/byte_table.h"

#include <QMetaObject>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/text.h"

namespace orv {

namespace {

// A cell index entry: the arena reference in the high bits, the text's first
// byte in the next 8 (so that a search can pass over most cells without
// reading their bytes) and the length in the low 16; a longer text keeps its
// length in front of its bytes. A text of up to 7 bytes (row numbers, short
// values) is kept in the entry itself: its bytes first, then a last byte
// holding kInline and the length. Arena references never set the highest bit,
// so the two cannot be confused.
constexpr uint64_t kRefShift = 64 - ByteArena::kRefBits;
constexpr uint64_t kFirstByteShift = 16;
constexpr uint64_t kLongLength = (uint64_t{1} << kFirstByteShift) - 1;
constexpr uint64_t kInline = uint64_t{1} << 63;
constexpr size_t kInlineBytes = 7;
static_assert(std::endian::native == std::endian::little,
              "inline cells are laid out little-endian");

uint64_t inlineEntry(std::string_view text) {
  uint64_t packed = kInline | (static_cast<uint64_t>(text.size()) << 56);
  std::memcpy(&packed, text.data(), text.size());
  return packed;
}

// What a view shows of a cell: its bytes in the system code page, a long cell
// cut short, and on one line when asked.
QString shownText(std::string_view text, bool singleLine) {
  QString shown;
  if (text.size() <= ByteTableModel::kShownBytes) {
    shown = toDisplay(text);
  } else {
    // A list view shows the start of a long cell; the cell itself stays whole.
    size_t cut = ByteTableModel::kShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    shown = toDisplay(text.substr(0, cut)) + QStringLiteral("…");
  }
  if (singleLine) {
    // Each line break (CR LF, CR or LF) becomes one blank; every other
    // character, blanks and tabs included, stays where it is.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  }
  return shown;
}

// Whether the system code page is UTF-8, so that shown characters can be read
// from the bytes themselves.
bool systemCodePageIsUtf8() {
  static const bool utf8 = toDisplay("\xC3\xA9\xE4\xB8\xAD") == QStringView(u"\u00E9\u4E2D");
  return utf8;
}

// The characters of the basic plane whose case folding is another character,
// each with its folding.
const std::vector<std::pair<char32_t, char32_t>>& foldedElsewhere() {
  static const std::vector<std::pair<char32_t, char32_t>> folds = [] {
    std::vector<std::pair<char32_t, char32_t>> out;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const char32_t fold = QChar::toCaseFolded(c);
      if (fold != c) out.emplace_back(c, fold);
    }
    return out;
  }();
  return folds;
}

// Whether a cell's shown text starts with a given text, exactly as
// QString::startsWith compares them (UTF-16 unit by unit, each case-folded
// unless the search is case-sensitive). Most cells are decided from their
// first bytes, reading only as many characters as the prefix has. A cell
// whose first characters are not plain UTF-8 of one to three bytes (a cell
// long enough to be cut for display, a byte-order mark, a broken or four-byte
// sequence, a non-character) is converted whole and compared by the toolkit.
class ShownPrefix {
 public:
  ShownPrefix(QString prefix, Qt::CaseSensitivity cs, bool singleLine)
      : prefix_(std::move(prefix)), cs_(cs), singleLine_(singleLine) {
    fromBytes_ = systemCodePageIsUtf8();
    units_.reserve(static_cast<size_t>(prefix_.size()));
    for (QChar unit : std::as_const(prefix_)) {
      if (unit.isSurrogate()) fromBytes_ = false;
      units_.push_back(folded(unit.unicode()));
    }
  }

  // Sets up firstByteMayMatch().
  void prepareFirstBytes() {
    firstBytes_.fill(true);
    if (!fromBytes_ || units_.empty()) return;
    const char32_t first = units_[0];
    // A long cell whose shown part is cut to nothing shows the ellipsis
    // alone, whatever its first byte.
    if (first == 0x2026) return;
    for (char32_t byte = 0; byte < 0x80; ++byte) {
      const bool lineBreak = singleLine_ && (byte == '\r' || byte == '\n');
      firstBytes_[byte] = folded(lineBreak ? U' ' : byte) == first;
    }
    // A broken sequence is shown as U+FFFD first; the other lead bytes of one
    // to three bytes are told apart by the characters they begin. Bytes that
    // may begin something the decoder alone decides on stay possible.
    if (first == 0xFFFD) return;
    for (unsigned lead = 0xC2; lead <= 0xEE; ++lead)
      if (lead != 0xE0 && lead != 0xED) firstBytes_[lead] = false;
    const auto allow = [&](char32_t c) {
      if (c >= 0x80) firstBytes_[c < 0x800 ? 0xC0 | (c >> 6) : 0xE0 | (c >> 12)] = true;
    };
    if (folded(first) == first) allow(first);
    if (cs_ == Qt::CaseInsensitive)
      for (const auto& [c, fold] : foldedElsewhere())
        if (fold == first) allow(c);
  }

  // False when a cell whose bytes begin with `byte` cannot start with the
  // prefix: its first shown character cannot be the prefix's first.
  bool firstByteMayMatch(unsigned byte) const { return firstBytes_[byte]; }

  // A cell never written is shown as a null text, which only a null prefix starts.
  bool matchesEmptyCell() const { return prefix_.isNull(); }

  bool matches(std::string_view bytes) const {
    const Quick quick = fromBytes(bytes);
    if (quick != Quick::Unsure) return quick == Quick::Yes;
    return shownText(bytes, singleLine_).startsWith(prefix_, cs_);
  }

 private:
  enum class Quick { No, Yes, Unsure };

  char32_t folded(char32_t unit) const {
    if (cs_ == Qt::CaseSensitive) return unit;
    if (unit < 0x80) return unit - 'A' < 26u ? unit + 32 : unit;
    return QChar::toCaseFolded(unit);
  }

  Quick fromBytes(std::string_view bytes) const {
    if (!fromBytes_) return Quick::Unsure;
    if (units_.empty()) return Quick::Yes;
    const size_t size = bytes.size();
    if (size > ByteTableModel::kShownBytes) return Quick::Unsure;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    for (const char32_t want : units_) {
      if (at >= size) return Quick::No;  // shown text shorter than the prefix
      const unsigned lead = b[at];
      char32_t unit;
      if (lead < 0x80) {
        ++at;
        unit = lead;
        if (singleLine_ && (lead == '\r' || lead == '\n')) {
          if (lead == '\r' && at < size && b[at] == '\n') ++at;
          unit = ' ';
        }
      } else if (lead >= 0xC2 && lead <= 0xDF) {
        if (at + 1 >= size || (b[at + 1] & 0xC0) != 0x80) return Quick::Unsure;
        unit = ((lead & 0x1Fu) << 6) | (b[at + 1] & 0x3Fu);
        at += 2;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        if (at + 2 >= size) return Quick::Unsure;
        const unsigned second = b[at + 1];
        // Overlong forms and surrogates are not well-formed.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        if (second < low || second > high || (b[at + 2] & 0xC0) != 0x80) return Quick::Unsure;
        unit = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (b[at + 2] & 0x3Fu);
        // A byte-order mark and the non-characters are left to the decoder.
        if (unit == 0xFEFF || (unit >= 0xFDD0 && unit <= 0xFDEF) || unit >= 0xFFFE)
          return Quick::Unsure;
        at += 3;
      } else {
        return Quick::Unsure;  // four-byte sequences and broken bytes
      }
      if (folded(unit) != want) return Quick::No;
    }
    return Quick::Yes;
  }

  QString prefix_;
  Qt::CaseSensitivity cs_;
  bool singleLine_;
  bool fromBytes_ = true;        // false: every cell is converted and compared by the toolkit
  std::vector<char32_t> units_;  // the prefix's UTF-16 units, folded as compared
  std::array<bool, 256> firstBytes_{};
};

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
  const uint64_t firstByte = uint64_t{static_cast<unsigned char>(text[0])} << kFirstByteShift;
  if (text.size() >= kLongLength) {
    // The length does not fit beside the reference: it goes in front of the bytes.
    const uint64_t n = text.size();
    const uint64_t ref =
        arena_.store(std::string_view(reinterpret_cast<const char*>(&n), sizeof n), text);
    return (ref << kRefShift) | firstByte | kLongLength;
  }
  return (arena_.store(text) << kRefShift) | firstByte | text.size();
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
  return arena_.text(packed >> kRefShift, packed & kLongLength, kLongLength);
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
  // The tooltip keeps the line breaks.
  return shownText(cell(index.row(), index.column()), singleLine_ && role == Qt::DisplayRole);
}

QModelIndexList ByteTableModel::match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const {
  if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask).toInt() != Qt::MatchStartsWith ||
      start.model() != this || start.parent().isValid())
    return QAbstractTableModel::match(start, role, value, hits, flags);
  // Rows have no children here, so a recursive search finds nothing more.
  const int column = start.column();
  ShownPrefix prefix(
      value.toString(),
      flags.testAnyFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive,
      singleLine_);
  const bool emptyMatches = prefix.matchesEmptyCell();

  // The first row in [from, to) whose shown text starts with the prefix; `to`
  // when none. `scan` searches the rows of a column index that holds only the
  // first `written` rows; the rows beyond them are empty.
  const auto firstIn = [emptyMatches](size_t from, size_t to, size_t written, const auto& scan) {
    const size_t stored = std::min(to, written);
    if (from < stored) {
      const size_t row = scan(from, stored);
      if (row < stored) return row;
    }
    return emptyMatches && stored < to ? std::max(from, stored) : to;
  };
  std::function<size_t(size_t, size_t)> find;
  std::vector<uint8_t> verdicts;  // distinct texts: per stored number, 0 unknown, 1 no, 2 yes
  if (distinct_) {
    const NarrowArray& ids = textIds_[static_cast<size_t>(column)];
    verdicts.assign(texts_.size() + 1, 0);
    verdicts[0] = emptyMatches ? 2 : 1;
    bool any = emptyMatches;
    if (texts_.size() <= static_cast<size_t>(published_)) {
      // Each distinct text once, before any row is looked at.
      for (uint32_t id = 0; id < texts_.size(); ++id) {
        const bool yes = prefix.matches(texts_.at(id));
        verdicts[id + 1] = yes ? 2 : 1;
        any = any || yes;
      }
      if (!any) return {};
    }
    find = [&](size_t from, size_t to) {
      return firstIn(from, to, ids.size(), [&](size_t begin, size_t end) {
        return ids.findIf(begin, end, [&](uint32_t number) {
          uint8_t& verdict = verdicts[number];
          if (verdict == 0) verdict = prefix.matches(texts_.at(number - 1)) ? 2 : 1;
          return verdict == 2;
        });
      });
    };
  } else {
    const BlockArray& entries = cells_[static_cast<size_t>(column)];
    prefix.prepareFirstBytes();
    find = [&](size_t from, size_t to) {
      return firstIn(from, to, entries.size(), [&](size_t begin, size_t end) {
        return entries.findIf(begin, end, [&](uint64_t packed) {
          if (packed == 0) return emptyMatches;
          // Most cells are passed over by their first byte, kept in the entry.
          if (packed & kInline)
            return prefix.firstByteMayMatch(packed & 0xFF) &&
                   prefix.matches(std::string_view(reinterpret_cast<const char*>(&packed),
                                                   (packed >> 56) & 0x7F));
          return prefix.firstByteMayMatch((packed >> kFirstByteShift) & 0xFF) &&
                 prefix.matches(
                     arena_.text(packed >> kRefShift, packed & kLongLength, kLongLength));
        });
      });
    };
  }

  // As the toolkit searches: from the start row to the end, then, wrapping,
  // from the first row up to the start row.
  QModelIndexList result;
  const auto collect = [&](int from, int to) {
    from = std::clamp(from, 0, published_);
    to = std::clamp(to, 0, published_);
    while (from < to && (hits == -1 || result.size() < hits)) {
      const size_t row = find(static_cast<size_t>(from), static_cast<size_t>(to));
      if (row >= static_cast<size_t>(to)) break;
      result.append(index(static_cast<int>(row), column));
      from = static_cast<int>(row) + 1;
    }
  };
  collect(start.row(), published_);
  if (flags.testAnyFlag(Qt::MatchWrap)) collect(0, start.row());
  return result;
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
