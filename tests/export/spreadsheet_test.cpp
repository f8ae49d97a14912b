// The spreadsheet layer under the workbook export, read back with openpyxl.
#include "platform/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <random>

#include "tests/export/workbook_reader.h"
#include "tests/support/test_support.h"

namespace orv {
namespace {

using test::ReadWorkbook;
using test::WorkbookContent;

// A running application whose scratch folder lies in a test folder.
class Spreadsheet : public ::testing::Test {
 protected:
  // TMPDIR is saved and pointed at the scratch folder before start(), so the application's scratch
  // files land where scratchEntries() can list them. hadTmp_ records whether the variable existed
  // at all, so TearDown can tell an unset TMPDIR from an empty one and restore exactly that.
  void SetUp() override {
    const char* old = std::getenv("TMPDIR");
    oldTmp_ = old ? old : "";
    hadTmp_ = old != nullptr;
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    ASSERT_TRUE(application.start());
    ASSERT_TRUE(workbook.create(application));
  }
  void TearDown() override {
    if (hadTmp_)
      ::setenv("TMPDIR", oldTmp_.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }
  // Selects a one-cell range by giving the same address as first and last, then sets the format
  // before the value. The && chain stops at the first failure, so a bad address never reaches
  // setValue. The default "@" writes the cell as text.
  bool write(const std::string& address, std::string_view text, std::string_view format = "@") {
    return workbook.setRangeFirst(address) && workbook.setRangeLast(address) &&
           workbook.setNumberFormat(format) && workbook.setValue(text);
  }
  // EXPECT rather than ASSERT on the save, so the read-back still runs and its ok/error fields
  // carry the failure into the caller's own check.
  WorkbookContent saveAndRead(const std::string& name = "book.xlsx") {
    const std::string path = out.path() + "/" + name;
    EXPECT_TRUE(workbook.saveAs(path));
    return ReadWorkbook(path);
  }
  // Hidden entries are included, so leftover dot-files also count as scratch that quit() failed to
  // remove.
  QStringList scratchEntries() const {
    return QDir(QString::fromStdString(scratch.path()))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  test::TempDir scratch, out;
  SpreadsheetApplication application;
  SpreadsheetWorkbook workbook;

 private:
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(Spreadsheet, CellsAreAddressedByA1Addresses) {
  struct Case {
    const char* address;
    bool valid;
  };
  // Lowercase is accepted, and the last column and row (XFD, 1048576) are valid. One past either
  // limit, row 0, a missing row, digits first, or trailing characters are refused.
  const Case cases[] = {
      {"a1", true},    {"E17", true},       {"aa3", true},  {"xfd1048576", true},
      {"xfe1", false}, {"a1048577", false}, {"a0", false},  {"1a", false},
      {"a", false},    {"", false},         {"a1x", false}, {"a-1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(workbook.setRangeFirst(c.address), c.valid) << c.address;
  // The final case comes after valid ones such as "xfd1048576", so a refused address clears the
  // earlier range rather than keeping it.
  EXPECT_FALSE(workbook.setValue("x"));  // the last address was not valid: no range
}

TEST_F(Spreadsheet, ValuesAreKeptAsTextAndMadeWellFormed) {
  struct Case {
    std::string in, out;
  };
  // Each character here is three UTF-8 bytes. The expected cut at 3 * 32767 bytes shows that the
  // 32767 limit counts characters, not bytes.
  const std::string longCjk = [] {
    std::string s;
    for (int i = 0; i < 33000; ++i) s += "经";
    return s;
  }();
  // Leading zeros, a formula, control whitespace and literal "_x000D_" text all come back
  // unchanged. Malformed byte sequences come back replaced: the truncated two-byte prefix gives
  // one replacement and the three-byte sequence gives three.
  const Case cases[] = {
      {"0012", "0012"},
      {"116.3912345678", "116.3912345678"},
      {"=1+1", "=1+1"},
      {"a\r\nb\tc\n", "a\r\nb\tc\n"},
      {"  lead", "  lead"},
      {"ab\xFF"
       "cd",
       "ab\xEF\xBF\xBD"
       "cd"},
      {"\xE4\xB8", "\xEF\xBF\xBD"},
      {"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD"},
      {"_x000D_ and _x0041_", "_x000D_ and _x0041_"},
      {std::string(40000, 'a'), std::string(32767, 'a')},
      {longCjk, longCjk.substr(0, 3 * 32767)},
  };
  // Rows are written 1..n in increasing order, which the top-to-bottom streaming rule requires.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(write("a" + std::to_string(i + 1), cases[i].in)) << i;
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string at = "A" + std::to_string(i + 1);
    EXPECT_EQ(book.text(at), cases[i].out) << at;
    // Type "s" shows the value was stored as a string, not as a number or evaluated formula.
    EXPECT_EQ(book.cells.at(at).type, "s") << at;
    EXPECT_EQ(book.cells.at(at).format, "@") << at;
  }
}

// Text that looks like a reader's "_xHHHH_" escape must come back as written,
// also where the closing underscore is supplied by the escape the library
// writes for a control byte that follows.
TEST_F(Spreadsheet, EscapeLikeTextSurvivesNextToControlBytes) {
  std::vector<std::string> cells = {
      "_x0041\x01", "_x0041\x1F",   "_x004f\r\n",       "_X0041\x0B",       "_x0041\t",
      "_x0041\n",   "\x01x0041_",   "_x0041_\x01",      "_x005F_x0041\x02", "_x00411\x01",
      "_x041\x01",  "__x0041\x01_", "x\x01_x0041_\x01",
  };
  // Generated cells over underscores, x, hex digits and control bytes.
  const std::string alphabet = std::string("__xxX0149aAfF_gz") + "\x01\x02\x08\x0B\x0C\x0D\x1F\t\n";
  // The fixed seed makes the generated cells the same on every run, so a reported cell can be
  // reproduced.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int i = 0; i < 3000; ++i) {
    std::string cell;
    for (int k = length(random); k > 0; --k) cell += alphabet[pick(random)];
    cells.push_back(cell);
  }
  // ASSERT stops at the first refused write, because later rows would then be compared against
  // cells that were never written.
  for (size_t i = 0; i < cells.size(); ++i)
    ASSERT_TRUE(write("a" + std::to_string(i + 1), cells[i])) << i;
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  // Only the first ten mismatches are reported, to keep the output readable when thousands of
  // cells fail.
  int wrong = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    const std::string at = "A" + std::to_string(i + 1);
    if (book.text(at) == cells[i]) continue;
    ++wrong;
    ADD_FAILURE() << at << ": wrote " << ::testing::PrintToString(cells[i]) << ", read "
                  << ::testing::PrintToString(book.text(at));
    if (wrong == 10) break;  // enough to see the fault
  }
}

// The cut of a value to the cell's limit is counted, once per value written.
TEST_F(Spreadsheet, CutValuesAreCounted) {
  EXPECT_EQ(workbook.cutCells(), 0);
  ASSERT_TRUE(write("a1", std::string(32767, 'a')));
  EXPECT_EQ(workbook.cutCells(), 0);
  // 32768 characters is one over the limit, so this cut is the first one counted.
  ASSERT_TRUE(write("a2", std::string(32768, 'a')));
  EXPECT_EQ(workbook.cutCells(), 1);
  // "_x0041_" is kept as "_x005F_x0041_", thirteen characters for the library.
  ASSERT_TRUE(write("a3", std::string(32755, 'a') + "_x0041_"));
  EXPECT_EQ(workbook.cutCells(), 2);
  // 32754 + 13 = 32767 fits exactly, so the count stays at 2.
  ASSERT_TRUE(write("a4", std::string(32754, 'a') + "_x0041_"));
  EXPECT_EQ(workbook.cutCells(), 2);
  // Written again, a value is counted again.
  ASSERT_TRUE(write("a5", std::string(40000, 'b')));
  // Both writes to a5 are over the limit and each is counted, giving 4. The later value is the one
  // saved.
  ASSERT_TRUE(write("a5", std::string(40000, 'c')));
  EXPECT_EQ(workbook.cutCells(), 4);
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.text("A3"), std::string(32755, 'a') + "_x0041");
  EXPECT_EQ(book.text("A4"), std::string(32754, 'a') + "_x0041_");
  EXPECT_EQ(book.text("A5"), std::string(32767, 'c'));
}

// Worksheets beyond the first are made on demand; rows stream per worksheet.
TEST_F(Spreadsheet, FurtherWorksheetsStartAgainFromTheirTopRow) {
  EXPECT_EQ(workbook.worksheets(), 1);
  // Only one worksheet exists yet, so index 2 is refused.
  EXPECT_FALSE(workbook.setWorksheetIndex(2));
  ASSERT_TRUE(write("a1048576", "last row of the first"));
  EXPECT_FALSE(write("a1048577", "beyond"));
  // The first sheet is already full to its last row. Adding a sheet also drops the current range,
  // as the refused setValue below shows.
  ASSERT_TRUE(workbook.addWorksheet());
  EXPECT_EQ(workbook.worksheets(), 2);
  EXPECT_FALSE(workbook.setValue("no range after adding"));
  // Writing at a1 after row 1048576 is accepted, because row order is kept per worksheet.
  ASSERT_TRUE(write("a1", "top of the second"));
  ASSERT_TRUE(write("b2", "second row"));
  const std::string path = out.path() + "/two.xlsx";
  ASSERT_TRUE(workbook.saveAs(path));
  const test::WorkbookRows rows = test::ReadWorkbookRows(path);
  ASSERT_TRUE(rows.ok) << rows.error;
  ASSERT_EQ(rows.sheets.size(), 2u);
  EXPECT_EQ(rows.sheets[0].rows, 1048576);
  // header.at(0) is the first cell of the second sheet's top row.
  EXPECT_EQ(rows.sheets[1].rows, 2);
  EXPECT_EQ(rows.sheets[1].header.at(0), "top of the second");
}

TEST_F(Spreadsheet, FormatAppliesWhenSetAfterTheValueAndEmptyTextLeavesABlankCell) {
  ASSERT_TRUE(workbook.setRangeFirst("b2"));
  // Text format is set after the value and still applies to b2's "0012".
  ASSERT_TRUE(workbook.setValue("0012"));
  ASSERT_TRUE(workbook.setNumberFormat("@"));
  // Empty text leaves C2 with no value but keeps its "@" format. An empty format string gives
  // "General".
  ASSERT_TRUE(write("c2", ""));
  ASSERT_TRUE(write("d2", "plain", ""));
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.text("B2"), "0012");
  EXPECT_EQ(book.cells.at("B2").format, "@");
  EXPECT_FALSE(book.cells.at("C2").value.has_value());
  EXPECT_EQ(book.cells.at("C2").format, "@");
  EXPECT_EQ(book.cells.at("D2").format, "General");
}

// A range from a first to a different last cell takes the value in each of its
// cells; the formats and the range of a workbook closed before are not those
// of the next one made in the same object.
TEST_F(Spreadsheet, RangesAndFormatsBelongToTheWorkbookAtHand) {
  ASSERT_TRUE(write("a1", "earlier", "0.00"));
  // After close() and create(), A1 must read empty, showing the earlier workbook's cell did not
  // carry over.
  workbook.close();
  ASSERT_TRUE(workbook.create(application));
  ASSERT_TRUE(workbook.setRangeFirst("a2"));
  // The range a2:B3 covers four cells, and each of them gets the value and the format.
  ASSERT_TRUE(workbook.setRangeLast("B3"));
  ASSERT_TRUE(workbook.setNumberFormat("@"));
  ASSERT_TRUE(workbook.setValue("0012"));
  // C3 keeps its own "0.00" format, while D3 gets write()'s default "@" and not the format used
  // just before.
  ASSERT_TRUE(write("c3", "same", "0.00"));
  ASSERT_TRUE(write("d3", "again"));
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.text("A1"), "");
  for (const char* at : {"A2", "B2", "A3", "B3"}) {
    EXPECT_EQ(book.text(at), "0012") << at;
    EXPECT_EQ(book.cells.at(at).format, "@") << at;
  }
  EXPECT_EQ(book.cells.at("C3").format, "0.00");
  EXPECT_EQ(book.cells.at("D3").format, "@");
}

TEST_F(Spreadsheet, RowsStreamTopToBottom) {
  ASSERT_TRUE(write("a2", "first"));
  EXPECT_TRUE(write("c2", "same row"));
  // Returning to the current row is allowed, and the later value replaces "first".
  EXPECT_TRUE(write("a2", "again"));
  ASSERT_TRUE(write("a5", "later"));
  // Row 3 is above row 5, which is already written, so it is refused and A3 stays empty.
  EXPECT_FALSE(write("a3", "above"));
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  EXPECT_EQ(book.text("A2"), "again");
  EXPECT_EQ(book.text("C2"), "same row");
  EXPECT_EQ(book.text("A3"), "");
  EXPECT_EQ(book.text("A5"), "later");
}

TEST_F(Spreadsheet, SaveAsWritesCompleteFilesOnlyAndScratchGoesWithQuit) {
  ASSERT_TRUE(write("a1", "x"));
  const std::string missing = out.path() + "/missing/book.xls";
  // A missing parent folder makes the save fail without leaving a partial file.
  EXPECT_FALSE(workbook.saveAs(missing));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
  // An existing file is replaced; the finished workbook may be saved again.
  const std::string path = out.write("book.xls", "old content");
  EXPECT_TRUE(workbook.saveAs(path));
  EXPECT_TRUE(workbook.saveAs(out.path() + "/copy"));
  // After a successful save the workbook refuses further cells.
  EXPECT_FALSE(write("a2", "after saving"));
  for (const std::string& p : {path, out.path() + "/copy"}) {
    const WorkbookContent book = ReadWorkbook(p);
    ASSERT_TRUE(book.ok) << p << book.error;
    EXPECT_EQ(book.text("A1"), "x");
  }
  // Exactly the two saved files exist, so no temporary files were left in the output folder.
  EXPECT_EQ(QDir(QString::fromStdString(out.path())).entryList(QDir::Files).size(), 2);
  workbook.close();
  workbook.release();
  // After close() and release() there is no workbook left to save.
  EXPECT_FALSE(workbook.saveAs(path));
  application.quit();
  // quit() must remove everything in the scratch folder, and a workbook cannot be created on a
  // quit application.
  EXPECT_TRUE(scratchEntries().isEmpty());
  EXPECT_FALSE(workbook.create(application));
}

TEST(SpreadsheetWithoutApplication, NothingIsWrittenOrSaved) {
  // The workbook was never created on an application, so activation, addressing, writing and
  // saving must all fail, and no file may appear.
  SpreadsheetWorkbook workbook;
  test::TempDir out;
  EXPECT_FALSE(workbook.activate());
  EXPECT_FALSE(workbook.setRangeFirst("a1"));
  EXPECT_FALSE(workbook.setValue("x"));
  EXPECT_FALSE(workbook.saveAs(out.path() + "/book.xls"));
  EXPECT_TRUE(QDir(QString::fromStdString(out.path())).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace orv
