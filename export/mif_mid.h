// MapInfo Interchange Format text made from the result table: the MIF header,
// one Point record and one MID line per coordinate row. These routines need no
// window. Texts are bytes in the system code page, lines ended by CR LF.
#pragma once

#include <string>
#include <string_view>

namespace orv {

class ByteTableModel;

// Columns of the result table that hold a row's longitude (经度) and latitude (纬度).
inline constexpr int kLongitudeColumn = 2;
inline constexpr int kLatitudeColumn = 3;

// The nine-line MIF header (145 bytes in GBK), the text of MifWindow's box
// when it is loaded: two character columns 经度 and 纬度 of width 10.
std::string_view MifHeader();

// True when the row's longitude and latitude cells both hold text; a cell of
// blanks counts as text. The cells are not tested for being numbers.
bool IsCoordinateRow(const ByteTableModel& table, int row);

// "Point <longitude> <latitude>" and the symbol clause line, each ended by CR LF.
std::string MifPointRecord(std::string_view longitude, std::string_view latitude);

// The two values in double quotes, separated by a comma, ended by CR LF.
std::string MidLine(std::string_view longitude, std::string_view latitude);

// A cell's value as a MIF or MID file takes it: without the blanks, tabs and
// line breaks around it (a KML file often puts the coordinates on lines of
// their own), which would break the record's line. Nothing else changes.
std::string_view CoordinateValue(std::string_view cell);

// The Point records, or the MID lines, of every coordinate row of the table,
// in table order, each value as CoordinateValue gives it.
std::string MifRecords(const ByteTableModel& table);
std::string MidLines(const ByteTableModel& table);

}  // namespace orv
