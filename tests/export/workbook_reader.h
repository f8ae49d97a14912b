// Reads a saved workbook back with an independent reader (openpyxl).
#pragma once

#include <map>
#include <optional>
#include <string>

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

}  // namespace orv::test
