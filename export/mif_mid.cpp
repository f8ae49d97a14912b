#include "export/mif_mid.h"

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
std::string forEachCoordinateRow(const ByteTableModel& table, Append append) {
  std::string out;
  const int rows = table.rows();
  for (int r = 0; r < rows; ++r) {
    if (IsCoordinateRow(table, r))
      append(out, CoordinateValue(table.cell(r, kLongitudeColumn)),
             CoordinateValue(table.cell(r, kLatitudeColumn)));
  }
  return out;
}

}  // namespace

std::string_view MifHeader() { return kMifHeader; }

std::string_view CoordinateValue(std::string_view cell) {
  constexpr std::string_view kAround = " \t\r\n";
  const size_t first = cell.find_first_not_of(kAround);
  if (first == std::string_view::npos) return {};
  return cell.substr(first, cell.find_last_not_of(kAround) - first + 1);
}

bool IsCoordinateRow(const ByteTableModel& table, int row) {
  return !table.cell(row, kLongitudeColumn).empty() && !table.cell(row, kLatitudeColumn).empty();
}

std::string MifPointRecord(std::string_view longitude, std::string_view latitude) {
  std::string out;
  appendPointRecord(out, longitude, latitude);
  return out;
}

std::string MidLine(std::string_view longitude, std::string_view latitude) {
  std::string out;
  appendMidLine(out, longitude, latitude);
  return out;
}

std::string MifRecords(const ByteTableModel& table) {
  return forEachCoordinateRow(table, appendPointRecord);
}

std::string MidLines(const ByteTableModel& table) {
  return forEachCoordinateRow(table, appendMidLine);
}

}  // namespace orv
