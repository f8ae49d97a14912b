#include "platform/spreadsheet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace orv {

namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes the library writes as "_xHHHH_" itself: control characters other
// than tab and line feed.
bool libraryEscapes(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 && c != '\t' && c != '\n';
}

// Workbook readers turn "_xHHHH_" in a cell's text into the character HHHH;
// a text that holds such a sequence itself keeps it by writing its leading
// underscore as "_x005F_". The closing underscore may also come from the
// library: "_x0041" before a control byte is written "_x0041_x0001_", which
// readers would take as "A" followed by "x0001_".
bool looksEscaped(std::string_view s, size_t at) {
  return at + 6 < s.size() && s[at] == '_' && (s[at + 1] == 'x' || s[at + 1] == 'X') &&
         isHex(s[at + 2]) && isHex(s[at + 3]) && isHex(s[at + 4]) && isHex(s[at + 5]) &&
         (s[at + 6] == '_' || libraryEscapes(s[at + 6]));
}

// Length of the well-formed UTF-8 sequence at `at`, or 0 with `bad` set to
// the number of bytes that form one ill-formed part (the lead byte and the
// continuation bytes that still fitted), each such part becoming one U+FFFD.
size_t sequenceAt(std::string_view s, size_t at, size_t& bad) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(at);
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    const bool inRange =
        at + k < s.size() && b(at + k) >= (k == 1 ? lo : 0x80) && b(at + k) <= (k == 1 ? hi : 0xBF);
    if (!inRange) {
      bad = k;
      return 0;
    }
  }
  // U+FFFE and U+FFFF are no characters of a workbook's XML.
  if (c == 0xEF && b(at + 1) == 0xBF && b(at + 2) >= 0xBE) {
    bad = 3;
    return 0;
  }
  return need + 1;
}

// The cell text for `in`: well-formed UTF-8, escape-like sequences kept, cut
// at the cell's limit as the library counts characters. True when cut.
bool prepareCellText(std::string_view in, std::string& out) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  out.clear();
  size_t count = 0;
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80 && c != '_') {
      // A run of plain bytes goes over at once, up to the cell's limit.
      if (count >= kCellCharacters) return true;
      const size_t stop = i + std::min(in.size() - i, kCellCharacters - count);
      size_t end = i + 1;
      while (end < stop && static_cast<unsigned char>(in[end]) < 0x80 && in[end] != '_') ++end;
      out.append(in.substr(i, end - i));
      count += end - i;
      i = end;
      continue;
    }
    if (c < 0x80) {
      const bool escape = c == '_' && looksEscaped(in, i);
      const size_t cost = escape ? 7 : 1;  // the library counts "_x005F_" as 7
      if (count + cost > kCellCharacters) return true;
      if (escape)
        out += "_x005F_";
      else
        out += static_cast<char>(c);
      count += cost;
      ++i;
      continue;
    }
    if (count + 1 > kCellCharacters) return true;
    size_t bad = 0;
    const size_t len = sequenceAt(in, i, bad);
    if (len) {
      out.append(in.substr(i, len));
      i += len;
    } else {
      out += kReplacement;
      i += bad;
    }
    count += 1;
  }
  return false;
}

bool parseAddress(std::string_view a, lxw_row_t& row, lxw_col_t& col) {
  size_t i = 0;
  uint64_t column = 0;
  for (; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') break;
    column = column * 26 + static_cast<uint64_t>(c - 'a' + 1);
    if (column > LXW_COL_MAX) return false;
  }
  if (i == 0 || i == a.size()) return false;
  uint64_t number = 0;
  for (; i < a.size(); ++i) {
    if (a[i] < '0' || a[i] > '9') return false;
    number = number * 10 + static_cast<uint64_t>(a[i] - '0');
    if (number > LXW_ROW_MAX) return false;
  }
  if (number == 0) return false;
  row = static_cast<lxw_row_t>(number - 1);
  col = static_cast<lxw_col_t>(column - 1);
  return true;
}

// Copies `from` into `fd`; false on any read or write error.
bool copyInto(const std::string& from, int fd) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string buffer(1 << 20, '\0');
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!WriteAll(fd, std::string_view(buffer.data(), static_cast<size_t>(got)))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  return ok;
}

// Puts a copy of `from` at `to`, replacing an existing file only by a complete one.
bool copyFileOver(const std::string& from, const std::string& to) {
  return ReplaceFileWith(to, [&from](int fd) { return copyInto(from, fd); });
}

}  // namespace

// ---- application ----

SpreadsheetApplication::SpreadsheetApplication() = default;

SpreadsheetApplication::~SpreadsheetApplication() { quit(); }

std::string SpreadsheetApplication::scratchFolder() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

bool SpreadsheetApplication::start() {
  if (running()) return true;
  std::string folder = scratchFolder() + "/orvanta-workbook-XXXXXX";
  if (!::mkdtemp(folder.data())) return false;
  folder_ = folder;
  return true;
}

void SpreadsheetApplication::quit() {
  if (!running()) return;
  QDir(pathToQt(folder_)).removeRecursively();
  folder_.clear();
}

void SpreadsheetApplication::release() { quit(); }

// ---- workbook ----

struct SpreadsheetWorkbook::Impl {
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;      // the one cell addresses refer to
  std::vector<lxw_worksheet*> sheets;  // in the order made
  long long cut = 0;
  SpreadsheetFailure failure = SpreadsheetFailure::None;
  std::string folder;     // the application's folder, for the library's scratch files
  std::string file;       // where the workbook is written before it is saved
  bool finished = false;  // `file` holds the complete workbook
  std::map<std::string, lxw_format*, std::less<>> formats;

  bool hasRange = false;
  lxw_row_t firstRow = 0, lastRow = 0;
  lxw_col_t firstCol = 0, lastCol = 0;
  lxw_format* format = nullptr;
  bool hasValue = false;
  std::string value;  // prepared text of the last value written to the range

  bool open() const { return book && sheet; }

  void resetRange() {
    format = formatFor("");
    hasValue = false;
    value.clear();
  }

  lxw_format* formatFor(std::string_view text) {
    if (text == "General") text = {};
    if (const auto it = formats.find(text); it != formats.end()) return it->second;
    // A format with nothing set is the workbook's default one; written with
    // it, an empty value still replaces what the cell held.
    const std::string key(text);
    lxw_format* f = workbook_add_format(book);
    if (f && !key.empty()) format_set_num_format(f, key.c_str());
    formats.emplace(key, f);
    return f;
  }

  bool writeRange() {
    const lxw_row_t r0 = std::min(firstRow, lastRow), r1 = std::max(firstRow, lastRow);
    const lxw_col_t c0 = std::min(firstCol, lastCol), c1 = std::max(firstCol, lastCol);
    bool ok = true;
    for (lxw_row_t r = r0; r <= r1; ++r) {
      for (lxw_col_t c = c0; c <= c1; ++c) {
        const lxw_error e = value.empty()
                                ? worksheet_write_blank(sheet, r, c, format)
                                : worksheet_write_string(sheet, r, c, value.c_str(), format);
        ok = ok && e == LXW_NO_ERROR;
      }
    }
    return ok;
  }

  void drop() {
    if (book) workbook_close(book);  // frees it; what it writes is removed below
    book = nullptr;
    sheet = nullptr;
    sheets.clear();
    cut = 0;
    formats.clear();
    if (!file.empty()) ::unlink(file.c_str());
    file.clear();
    finished = false;
    hasRange = false;
    hasValue = false;
    value.clear();
  }
};

SpreadsheetWorkbook::SpreadsheetWorkbook() : d_(std::make_unique<Impl>()) {}

SpreadsheetWorkbook::~SpreadsheetWorkbook() { release(); }

bool SpreadsheetWorkbook::create(SpreadsheetApplication& application) {
  close();
  d_->failure = SpreadsheetFailure::Scratch;
  if (!application.running()) return false;
  d_->folder = application.folder_;
  d_->file = application.folder_ + "/workbook-" + decimal(++application.made_) + ".xlsx";
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;  // rows go to disk as they are finished
  options.tmpdir = d_->folder.data();
  options.use_zip64 = LXW_FALSE;
  d_->book = workbook_new_opt(d_->file.c_str(), &options);
  if (d_->book) d_->sheet = workbook_add_worksheet(d_->book, nullptr);
  if (!d_->open()) {
    d_->drop();
    return false;
  }
  d_->sheets.push_back(d_->sheet);
  d_->failure = SpreadsheetFailure::None;
  return true;
}

bool SpreadsheetWorkbook::activate() {
  if (!d_->open()) return false;
  worksheet_activate(d_->sheet);
  return true;
}

bool SpreadsheetWorkbook::setWorksheetIndex(int index) {
  if (!d_->open() || index < 1 || static_cast<size_t>(index) > d_->sheets.size()) return false;
  d_->sheet = d_->sheets[static_cast<size_t>(index - 1)];
  d_->hasRange = false;
  return true;
}

bool SpreadsheetWorkbook::addWorksheet() {
  if (!d_->open()) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(d_->book, nullptr);
  if (!sheet) return false;
  d_->sheets.push_back(sheet);
  d_->sheet = sheet;
  d_->hasRange = false;
  return true;
}

int SpreadsheetWorkbook::worksheets() const {
  return d_->open() ? static_cast<int>(d_->sheets.size()) : 0;
}

long long SpreadsheetWorkbook::cutCells() const { return d_->cut; }

SpreadsheetFailure SpreadsheetWorkbook::failure() const { return d_->failure; }

bool SpreadsheetWorkbook::setRangeFirst(std::string_view address) {
  d_->hasRange = d_->open() && parseAddress(address, d_->firstRow, d_->firstCol);
  if (!d_->hasRange) return false;
  d_->lastRow = d_->firstRow;
  d_->lastCol = d_->firstCol;
  d_->resetRange();
  return true;
}

bool SpreadsheetWorkbook::setRangeLast(std::string_view address) {
  if (!d_->open() || !d_->hasRange) return false;
  if (!parseAddress(address, d_->lastRow, d_->lastCol)) {
    d_->hasRange = false;
    return false;
  }
  d_->resetRange();
  return true;
}

bool SpreadsheetWorkbook::setNumberFormat(std::string_view format) {
  if (!d_->open() || !d_->hasRange) return false;
  d_->format = d_->formatFor(format);
  return d_->hasValue ? d_->writeRange() : true;
}

bool SpreadsheetWorkbook::setValue(std::string_view text) {
  if (!d_->open() || !d_->hasRange) return false;
  if (prepareCellText(text, d_->value)) ++d_->cut;
  d_->hasValue = true;
  return d_->writeRange();
}

bool SpreadsheetWorkbook::saveAs(const std::string& path) {
  if (d_->open()) {
    // The library does not check its writes into the temporary files that
    // hold the rows: a full or size-limited folder would leave a worksheet
    // cut short in a workbook it then reports as finished.
    // The row still being written is put out first, so that its write is
    // checked too; finishing then finds nothing left of it.
    bool rowsKept = true;
    for (lxw_worksheet* sheet : d_->sheets) {
      if (sheet->optimize_row) lxw_worksheet_write_single_row(sheet);
      FILE* rows = sheet->optimize_tmpfile;
      if (rows && (std::fflush(rows) != 0 || std::ferror(rows))) rowsKept = false;
    }
    // Finishing writes the whole workbook into the private folder; a full or
    // unwritable folder shows here, before the chosen name is touched.
    const lxw_error e = workbook_close(d_->book);
    d_->book = nullptr;
    d_->sheet = nullptr;
    d_->sheets.clear();
    d_->formats.clear();
    d_->hasRange = false;
    d_->finished = e == LXW_NO_ERROR && rowsKept;
  }
  if (!d_->finished) {
    d_->failure = SpreadsheetFailure::Scratch;
    return false;
  }
  if (!copyFileOver(d_->file, path)) {
    d_->failure = SpreadsheetFailure::Target;
    return false;
  }
  d_->failure = SpreadsheetFailure::None;
  return true;
}

void SpreadsheetWorkbook::close() { d_->drop(); }

void SpreadsheetWorkbook::release() { close(); }

}  // namespace orv
