// Reads a saved workbook back with an independent reader (openpyxl).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

struct WorkbookCell {
  std::optional<std::string> value;  // UTF-8; nullopt for a blank cell
  std::string type;                  // "s" for text, "n" for numbers and blanks
  std::string format;                // number format, "@" for text
};

struct WorkbookContent {
  bool ok = false;
  std::string error;
  int sheets = 0;
  int maxRow = 0;
  int maxColumn = 0;
  std::map<std::string, WorkbookCell> cells;  // by address, "A1"

  // The cell's text, "" for a blank or missing cell.
  std::string text(const std::string& address) const;
};

WorkbookContent ReadWorkbook(const std::string& path);

// Every worksheet of a large workbook, streamed: for tables whose first
// column counts the rows "1", "2", ...
struct WorkbookRows {
  bool ok = false;
  std::string error;
  struct Sheet {
    int rows = 0;  // the header row included
    std::vector<std::string> header;
  };
  std::vector<Sheet> sheets;
  long long dataRows = 0;  // rows below the header rows, over all worksheets
  std::string broken;      // where the count first went wrong; "" when it never did
};

WorkbookRows ReadWorkbookRows(const std::string& path);

}  // namespace orv::test
