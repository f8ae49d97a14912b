// The spreadsheet layer under the workbook export, read back with openpyxl.
#include "platform/spreadsheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "tests/export/workbook_reader.h"
#include "tests/support/test_support.h"

namespace orv {
namespace {

using test::ReadWorkbook;
using test::WorkbookContent;

// A running application whose scratch folder lies in a test folder.
class Spreadsheet : public ::testing::Test {
 protected:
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
  bool write(const std::string& address, std::string_view text, std::string_view format = "@") {
    return workbook.setRangeFirst(address) && workbook.setRangeLast(address) &&
           workbook.setNumberFormat(format) && workbook.setValue(text);
  }
  WorkbookContent saveAndRead(const std::string& name = "book.xlsx") {
    const std::string path = out.path() + "/" + name;
    EXPECT_TRUE(workbook.saveAs(path));
    return ReadWorkbook(path);
  }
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
  const Case cases[] = {
      {"a1", true},    {"E17", true},       {"aa3", true},  {"xfd1048576", true},
      {"xfe1", false}, {"a1048577", false}, {"a0", false},  {"1a", false},
      {"a", false},    {"", false},         {"a1x", false}, {"a-1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(workbook.setRangeFirst(c.address), c.valid) << c.address;
  EXPECT_FALSE(workbook.setValue("x"));  // the last address was not valid: no range
}

TEST_F(Spreadsheet, ValuesAreKeptAsTextAndMadeWellFormed) {
  struct Case {
    std::string in, out;
  };
  const std::string longCjk = [] {
    std::string s;
    for (int i = 0; i < 33000; ++i) s += "经";
    return s;
  }();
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
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(write("a" + std::to_string(i + 1), cases[i].in)) << i;
  const WorkbookContent book = saveAndRead();
  ASSERT_TRUE(book.ok) << book.error;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string at = "A" + std::to_string(i + 1);
    EXPECT_EQ(book.text(at), cases[i].out) << at;
    EXPECT_EQ(book.cells.at(at).type, "s") << at;
    EXPECT_EQ(book.cells.at(at).format, "@") << at;
  }
}

TEST_F(Spreadsheet, FormatAppliesWhenSetAfterTheValueAndEmptyTextLeavesABlankCell) {
  ASSERT_TRUE(workbook.setRangeFirst("b2"));
  ASSERT_TRUE(workbook.setValue("0012"));
  ASSERT_TRUE(workbook.setNumberFormat("@"));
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

TEST_F(Spreadsheet, RowsStreamTopToBottom) {
  ASSERT_TRUE(write("a2", "first"));
  EXPECT_TRUE(write("c2", "same row"));
  EXPECT_TRUE(write("a2", "again"));
  ASSERT_TRUE(write("a5", "later"));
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
  EXPECT_FALSE(workbook.saveAs(missing));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
  // An existing file is replaced; the finished workbook may be saved again.
  const std::string path = out.write("book.xls", "old content");
  EXPECT_TRUE(workbook.saveAs(path));
  EXPECT_TRUE(workbook.saveAs(out.path() + "/copy"));
  EXPECT_FALSE(write("a2", "after saving"));
  for (const std::string& p : {path, out.path() + "/copy"}) {
    const WorkbookContent book = ReadWorkbook(p);
    ASSERT_TRUE(book.ok) << p << book.error;
    EXPECT_EQ(book.text("A1"), "x");
  }
  EXPECT_EQ(QDir(QString::fromStdString(out.path())).entryList(QDir::Files).size(), 2);
  workbook.close();
  workbook.release();
  EXPECT_FALSE(workbook.saveAs(path));
  application.quit();
  EXPECT_TRUE(scratchEntries().isEmpty());
  EXPECT_FALSE(workbook.create(application));
}

TEST(SpreadsheetWithoutApplication, NothingIsWrittenOrSaved) {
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
