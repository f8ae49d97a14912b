// MapInfo Interchange Format text made from the result table: the MIF header,
// one Point record and one MID line per coordinate row. These routines need no
// window. Texts are bytes in the system code page, lines ended by CR LF.
//
// A record carries one longitude and one latitude, each the first
// blank-separated token of its cell: a coordinates value of two-number tuples
// puts "lat lon2" into 纬度, and blanks or line breaks may surround a value. A
// coordinate row whose tokens are not both decimal numbers is left out of the
// MIF and the MID text alike, so that the n-th MID line still belongs to the
// n-th Point and a GIS reader reads every record. The table is not changed.
#pragma once

#include <optional>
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
// blanks counts as text.
bool IsCoordinateRow(const ByteTableModel& table, int row);

// The first token of `cell` between blanks, tabs and line breaks, when it is
// a decimal number: an optional sign, digits with at most one decimal point
// and at least one digit. nullopt otherwise (no token, or any other text,
// exponents and thousands separators included).
std::optional<std::string_view> CoordinateToken(std::string_view cell);

// The generated text of a table and how many coordinate rows it leaves out.
struct GeneratedRecords {
  std::string text;
  int leftOut = 0;
};

// The Point records ("Point <lon> <lat>" and the symbol clause line), or the
// MID lines ("\"<lon>\",\"<lat>\""), of every coordinate row of the table
// whose tokens are numbers, in table order.
GeneratedRecords MifRecords(const ByteTableModel& table);
GeneratedRecords MidLines(const ByteTableModel& table);

}  // namespace orv
