/*
 * Turns the result table's coordinate rows into MIF Point records or MID lines.
 * forEachCoordinateRow walks the rows in order, skips rows whose longitude or latitude cell is
 * empty, takes each cell's first token through CoordinateToken, and hands valid pairs to the given
 * appender; a pair with a non-number token only raises leftOut. The output buffer is reserved
 * once, from the row count times an estimated record size, and advised for large pages before
 * anything is written.
 */
#include "export/mif_mid.h"

#include <sys/mman.h>

#include <cstdint>

#include "platform/byte_table.h"

namespace orv {

namespace {

constexpr std::string_view kMifHeader =
    "Version 300\r\n"
    "Charset \"WindowsSimpChinese\"\r\n"
    "Delimiter \",\"\r\n"
    "CoordSys Earth Projection 1, 0\r\n"
    "Columns 2\r\n"
    "  经度 Char(10)\r\n"
    "  纬度 Char(10)\r\n"
    "  \r\n"
    "Data\r\n";

// Asks the system to back the untouched buffer with large pages where it can:
// a text of many megabytes then costs a few page faults instead of thousands.
void AdviseLargePages(char* buffer, size_t size) {
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  // Start rounds up and end rounds down to a 2 MiB boundary. For example, a 5 MiB buffer at
  // 0x100000 gives start 0x200000 and end 0x600000, so 4 MiB is advised. A buffer that spans no
  // whole aligned page is left alone.
  const uintptr_t start =
      (reinterpret_cast<uintptr_t>(buffer) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + size) & ~(kLargePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

constexpr std::string_view kBlanks = " \t\r\n\v\f";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The sign is optional, and digits must appear somewhere: "-.5" and "3." pass, while "", "+", "."
// and "1.2.3" fail.
bool isDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

void appendPointRecord(std::string& out, std::string_view longitude, std::string_view latitude) {
  out += "Point ";
  out += longitude;
  out += ' ';
  out += latitude;
  out += "\r\n    Symbol (35,0,12)\r\n";
}

void appendMidLine(std::string& out, std::string_view longitude, std::string_view latitude) {
  out += '"';
  out += longitude;
  out += "\",\"";
  out += latitude;
  out += "\"\r\n";
}

template <typename Append>
GeneratedRecords forEachCoordinateRow(const ByteTableModel& table, size_t bytesPerRow,
                                      Append append) {
  GeneratedRecords out;
  const int rows = table.rows();
  // The per-row size is an estimate, so longer records simply make the string grow past the
  // reserved size.
  out.text.reserve(static_cast<size_t>(rows) * bytesPerRow);
  AdviseLargePages(out.text.data(), out.text.capacity());
  for (int r = 0; r < rows; ++r) {
    if (!IsCoordinateRow(table, r)) continue;
    const auto longitude = CoordinateToken(table.cell(r, kLongitudeColumn));
    const auto latitude = CoordinateToken(table.cell(r, kLatitudeColumn));
    if (longitude && latitude)
      append(out.text, *longitude, *latitude);
    else
      ++out.leftOut;
  }
  return out;
}

}  // namespace

std::string_view MifHeader() { return kMifHeader; }

std::optional<std::string_view> CoordinateToken(std::string_view cell) {
  const size_t first = cell.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  const size_t end = cell.find_first_of(kBlanks, first);
  // With no blank after the token, the npos length takes the rest of the cell.
  const std::string_view token =
      cell.substr(first, end == std::string_view::npos ? end : end - first);
  if (!isDecimalNumber(token)) return std::nullopt;
  return token;
}

bool IsCoordinateRow(const ByteTableModel& table, int row) {
  return !table.cell(row, kLongitudeColumn).empty() && !table.cell(row, kLatitudeColumn).empty();
}

GeneratedRecords MifRecords(const ByteTableModel& table) {
  return forEachCoordinateRow(table, 56, appendPointRecord);
}

GeneratedRecords MidLines(const ByteTableModel& table) {
  return forEachCoordinateRow(table, 28, appendMidLine);
}

}  // namespace orv
