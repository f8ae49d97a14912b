// Spreadsheet automation for the workbook export: an application object and a
// workbook object with the operations the export calls, writing a real Office
// Open XML workbook through libxlsxwriter.
//
// The workbook streams its rows to a temporary file as they are written, so
// that its memory does not grow with the number of cells. Cells therefore come
// row by row, top to bottom: within the row being written any cell may be
// written, and written again; a cell in a row above it is refused. "Save as"
// finishes the workbook and copies it under the chosen name; nothing is written
// under that name before.
//
// Every value is stored as text. Values are bytes in the system code page
// (UTF-8): sequences that are not valid there become U+FFFD, so the workbook is
// always well formed; line breaks and blanks stay as they are. A value longer
// than the 32767 characters a workbook cell can hold keeps its first 32767,
// and the workbook counts the cells so cut.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace orv {

// Rows of a worksheet, the header row included.
inline constexpr int kWorksheetRows = 1048576;
// Characters a workbook cell can hold.
inline constexpr size_t kCellCharacters = 32767;

// Where a workbook could not be made or saved.
enum class SpreadsheetFailure {
  None,
  Scratch,  // the private folder (temporary files): missing, full or unwritable
  Target,   // the file under the chosen name could not be written
};

// One running spreadsheet program: owns the private folder in which its
// workbooks are written until they are saved.
class SpreadsheetApplication {
 public:
  SpreadsheetApplication();
  ~SpreadsheetApplication();
  SpreadsheetApplication(const SpreadsheetApplication&) = delete;
  SpreadsheetApplication& operator=(const SpreadsheetApplication&) = delete;

  // Starts the program; false when its folder cannot be made. Starting a
  // running program does nothing.
  bool start();
  bool running() const { return !folder_.empty(); }
  // The folder in which the private folder is made: $TMPDIR, else /tmp.
  static std::string scratchFolder();
  // Quits: removes the folder with whatever unsaved workbook is still in it.
  void quit();
  // Lets go of the program, quitting it if it still runs.
  void release();

 private:
  friend class SpreadsheetWorkbook;
  std::string folder_;
  int made_ = 0;  // workbooks made so far, for unique file names
};

// One workbook, made with one worksheet; further worksheets may be added.
// Every operation on a workbook that is not open (never created, or closed)
// does nothing and reports false.
class SpreadsheetWorkbook {
 public:
  SpreadsheetWorkbook();
  ~SpreadsheetWorkbook();
  SpreadsheetWorkbook(const SpreadsheetWorkbook&) = delete;
  SpreadsheetWorkbook& operator=(const SpreadsheetWorkbook&) = delete;

  // A new empty workbook in a running application; a workbook still open in
  // this object is closed first.
  bool create(SpreadsheetApplication& application);
  // Makes the worksheet the active one, the one the workbook opens on.
  bool activate();
  // Selects the worksheet that cell addresses refer to, counted from 1 in the
  // order the worksheets were made; false for an index no worksheet has.
  bool setWorksheetIndex(int index);
  // Adds a worksheet after the others and selects it; no working range is
  // left. Rows stream per worksheet, so each starts again from its top row.
  bool addWorksheet();
  // Worksheets made so far (0 when the workbook is not open).
  int worksheets() const;

  // First and last cell of the working range, by A1-style address ("a1",
  // "E17"; letters in either case). A new first cell makes the range that one
  // cell until a last cell is given. An address that cannot be read leaves
  // no range, and later writes are refused until a valid one is set.
  bool setRangeFirst(std::string_view address);
  bool setRangeLast(std::string_view address);
  // Number format of the range's cells ("@" is the text format, "" or
  // "General" none). Cells already given a value are written again with it.
  bool setNumberFormat(std::string_view format);
  // Writes the text into every cell of the range with the range's number
  // format; an empty text leaves the cells blank with that format. False when
  // a cell could not be written (no range, a row above the current one, beyond
  // the worksheet's last row or column).
  bool setValue(std::string_view text);
  // Values cut to the cell's limit since the workbook was created; a value
  // written again counts again.
  long long cutCells() const;

  // Finishes the workbook and writes it to `path`, exactly as given. The file
  // appears complete or not at all: an existing file is replaced only once the
  // new one is fully written. False when the workbook could not be finished or
  // the file could not be written; failure() then tells which. Cells written
  // afterwards are refused; the finished workbook may be saved again under
  // another name.
  bool saveAs(const std::string& path);
  // Why the last create or saveAs failed; None after one that succeeded.
  SpreadsheetFailure failure() const;
  // Closes the workbook, unsaved content is dropped.
  void close();
  // Lets go of the workbook, closing it if it is still open.
  void release();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace orv
