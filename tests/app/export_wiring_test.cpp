#include <QPlainTextEdit>
#include <QPushButton>

#include "export/mif_mid_windows.h"
#include "tests/app/app_fixture.h"
#include "tests/export/workbook_reader.h"

namespace orv::test {
namespace {

class ExportWiringTest : public MainWindowTest {
 protected:
  template <typename W>
  W* openWindow() {
    return window->findChild<W*>();
  }
  TempDir dir;
};

TEST_F(ExportWiringTest, EmptyTableGivesTheMessageAndNoWindow) {
  for (const char* button : {"按钮5", "按钮7", "按钮8"}) click(button);
  for (int index : {6, 7, 8}) window->OnToolbarClicked(index);
  const auto shown = dialogs.messages();
  ASSERT_EQ(shown.size(), 6u);
  for (const auto& m : shown) {
    EXPECT_EQ(m.text, "显示列表框中没有数据，请先打开文件后搜索");
    EXPECT_EQ(m.icon, MessageIcon::None);
    EXPECT_EQ(m.title, "");
  }
  EXPECT_FALSE(openWindow<MifWindow>());
  EXPECT_FALSE(openWindow<MidWindow>());
}

TEST_F(ExportWiringTest, CoordinateRowsBecomeMifAndMidAndTheWorkbook) {
  checkPatterns({0, 3});
  analyze(dir.write("p.kml",
                    "<name>A</name><coordinates>116.39,39.91,0</coordinates>"
                    "<coordinates>0012</coordinates>"));
  click("按钮7");
  window->OnToolbarClicked(8);
  ASSERT_TRUE(openWindow<MifWindow>());
  ASSERT_TRUE(openWindow<MidWindow>());
  EXPECT_TRUE(openWindow<MifWindow>()->text().endsWith(
      "Data\r\nPoint 116.39 39.91\r\n    Symbol (35,0,12)\r\n"));
  EXPECT_EQ(openWindow<MidWindow>()->text(), "\"116.39\",\"39.91\"\r\n");

  const std::string book = dir.path() + "/rows.xlsx";
  dialogs.fileAnswers.push_back(book);
  window->OnToolbarClicked(6);
  const WorkbookContent content = ReadWorkbook(book);
  ASSERT_TRUE(content.ok) << content.error;
  EXPECT_EQ(content.text("A1"), "序号");
  EXPECT_EQ(content.text("B2"), "A");
  EXPECT_EQ(content.text("C3"), "116.39");
  EXPECT_EQ(content.text("C4"), "0012");
  EXPECT_EQ(dialogs.messages().back().text, "导出成功!");
  EXPECT_EQ(dialogs.shown.back().kind, "document");
  EXPECT_EQ(dialogs.shown.back().text, book);
}

TEST_F(ExportWiringTest, FileResultsWindowExportsItsTable) {
  const std::string path = dir.write("one.kml", "<name>P1</name><name>P2</name>");
  form().fileList->addItem(path, path);
  form().fileList->setChecked(0, true);
  click("按钮2");
  ASSERT_TRUE(window->fileResultsWindow());
  const std::string book = dir.path() + "/files";  // no extension: kept as chosen
  dialogs.fileAnswers.push_back(book);
  window->fileResultsWindow()->exportButton()->click();
  const WorkbookContent content = ReadWorkbook(book);
  ASSERT_TRUE(content.ok) << content.error;
  EXPECT_EQ(content.text("E1"), "点");
  EXPECT_EQ(content.text("A2"), "1");
  EXPECT_EQ(content.text("B2"), "\r\n<name>P1</name>\r\n\r\n<name>P2</name>\r\n");
  EXPECT_EQ(dialogs.messages().back().text, "导出成功!");
}

}  // namespace
}  // namespace orv::test
