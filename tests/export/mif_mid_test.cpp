// MIF and MID text, the MIF and MID windows and their savers.
#include "export/mif_mid.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "export/gbk.h"
#include "export/mif_mid_windows.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "tests/export/tables.h"
#include "tests/support/test_support.h"

namespace orv {
namespace {

using test::AddRow;
using test::MakeResultTable;

// The MIF header as a MIF reader expects it: GBK bytes, CR LF line ends.
const std::string kGbkHeader =
    "Version 300\r\n"
    "Charset \"WindowsSimpChinese\"\r\n"
    "Delimiter \",\"\r\n"
    "CoordSys Earth Projection 1, 0\r\n"
    "Columns 2\r\n"
    "  \xBE\xAD\xB6\xC8 Char(10)\r\n"
    "  \xCE\xB3\xB6\xC8 Char(10)\r\n"
    "  \r\n"
    "Data\r\n";

std::string Gbk(std::string_view utf8) {
  const auto bytes = EncodeGbk(toDisplay(utf8));
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or("");
}

std::string DecodeGb18030(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  iconv(cd, &from, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(MifText, HeaderIsThe145GbkBytesItDeclares) {
  const std::string saved = Gbk(MifHeader());
  EXPECT_EQ(saved.size(), 145u);
  EXPECT_EQ(saved, kGbkHeader);
}

TEST(MifText, PointRecordAndMidLineOfACoordinateRow) {
  EXPECT_EQ(MifPointRecord("116.39", "39.91"), "Point 116.39 39.91\r\n    Symbol (35,0,12)\r\n");
  EXPECT_EQ(MidLine("116.39", "39.91"), "\"116.39\",\"39.91\"\r\n");
}

TEST(MifText, OnlyRowsWithBothCoordinatesGiveRecords) {
  struct Case {
    std::string_view name, longitude, latitude;
    bool coordinates;
  };
  const Case cases[] = {
      {"", "116.39", "39.91", true}, {"", "116.39", "", false}, {"", "", "39.91", false},
      {"", " ", "  ", true},         {"北京", "", "", false},   {"", "abc", "x,y", true},
  };
  auto table = MakeResultTable();
  std::string records, lines;
  for (const Case& c : cases) {
    AddRow(*table, {"1", c.name, c.longitude, c.latitude, "", "116.5", "39.5"});
    const int row = table->rows() - 1;
    EXPECT_EQ(IsCoordinateRow(*table, row), c.coordinates) << row;
    if (c.coordinates) {
      records += MifPointRecord(CoordinateValue(c.longitude), CoordinateValue(c.latitude));
      lines += MidLine(CoordinateValue(c.longitude), CoordinateValue(c.latitude));
    }
  }
  EXPECT_EQ(MifRecords(*table), records);
  EXPECT_EQ(MidLines(*table), lines);
}

TEST(MifText, SavedEncodingLosesNoCharacter) {
  // GBK characters keep their GBK bytes; others still get bytes of their own.
  EXPECT_EQ(Gbk("经度 A"), "\xBE\xAD\xB6\xC8 A");
  for (std::string_view text : {"€ 𝄞 😀 é", "\xEF\xBF\xBD", "Ünïcödé 経緯"})
    EXPECT_EQ(DecodeGb18030(Gbk(text)), text);
}

// The two windows, driven alike.
struct Kind {
  const char* window;
  std::function<void(QWidget*, const ByteTableModel&, Dialogs&)> generate;
  const char* filter;
  const char* extension;
  std::string initial;  // what the box holds when loaded, GBK
  std::string (*record)(std::string_view, std::string_view);
};

void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.window; }

const Kind kMif{"MifWindow", GenerateMif, "*.MIF|*.MIF", ".MIF", kGbkHeader, MifPointRecord};
const Kind kMid{"MidWindow", GenerateMid, "*.MID|*.MID", ".MID", "", MidLine};

class MifMidWindows : public ::testing::TestWithParam<Kind> {
 protected:
  GeneratedTextWindow* generate(const ByteTableModel& table) {
    GetParam().generate(&mainWindow, table, dialogs);
    return openWindow();
  }
  GeneratedTextWindow* openWindow() {
    const auto all = mainWindow.findChildren<GeneratedTextWindow*>(
        QString::fromUtf8(GetParam().window), Qt::FindDirectChildrenOnly);
    return all.size() == 1 ? all.front() : nullptr;
  }
  // Saves through the window's push button under `name`; gives the path written.
  std::string save(GeneratedTextWindow* window, const std::string& name) {
    dialogs.fileAnswers.push_back(dir.path() + "/" + name);
    test::find<QPushButton>(window, "按钮1")->click();
    return dir.path() + "/" + name + GetParam().extension;
  }
  QStringList files() const {
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }

  ScriptedDialogs dialogs;
  QWidget mainWindow;
  test::TempDir dir;
};

TEST_P(MifMidWindows, EmptyTableGivesMessageAndNoWindow) {
  auto table = MakeResultTable();
  GetParam().generate(&mainWindow, *table, dialogs);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "message");
  EXPECT_EQ(dialogs.shown[0].text, "显示列表框中没有数据，请先打开文件后搜索");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_TRUE(mainWindow.findChildren<GeneratedTextWindow*>().isEmpty());
}

TEST_P(MifMidWindows, SavesHeaderAndOneEntryPerCoordinateRowInGbk) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "天安门"});
  AddRow(*table, {"1", "", "116.39", "39.91"});
  AddRow(*table, {"2", "", "116.40", ""});
  AddRow(*table, {"3", "", "", "39.92"});
  AddRow(*table, {"4", "", "东经116.41", "北纬39.93", "", "1", "2"});
  AddRow(*table, {"5", "", " ", " "});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());

  const std::string path = save(window, "points");
  const std::string expected = GetParam().initial + GetParam().record("116.39", "39.91") +
                               Gbk(GetParam().record("东经116.41", "北纬39.93")) +
                               GetParam().record("", "");  // blanks count, and are left out
  EXPECT_EQ(test::readFile(path), expected);
  EXPECT_EQ(test::readFile(path).substr(0, GetParam().initial.size()), GetParam().initial);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_EQ(dialogs.shown[0].kind, "save");
  EXPECT_EQ(dialogs.shown[0].text, GetParam().filter);
  EXPECT_TRUE(dialogs.messages().empty());
  // Saving neither closes the window nor changes its text.
  EXPECT_EQ(openWindow(), window);
  EXPECT_EQ(test::readFile(save(window, "again")), expected);
}

TEST_P(MifMidWindows, ChosenNameAlwaysGetsTheExtension) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "116.39", "39.91"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  const std::string ext = GetParam().extension;
  for (const std::string& name : {"points" + ext, std::string("points"), std::string("a.txt")}) {
    const std::string path = save(window, name);
    EXPECT_EQ(path, dir.path() + "/" + name + ext);
    EXPECT_FALSE(test::readFile(path).empty()) << path;
  }
  QStringList expected;
  for (const std::string& name : {std::string("a.txt"), std::string("points"), "points" + ext})
    expected << QString::fromStdString(name + ext);
  EXPECT_EQ(files(), expected);
}

TEST_P(MifMidWindows, BlanksAroundValuesAreLeftOutAndInnerBreaksKept) {
  // Pretty-printed KML puts coordinates on lines of their own; a record keeps
  // its values on its own line, so a GIS reader finds every point.
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "\n  116.39", "39.91\n"});
  AddRow(*table, {"2", "", "\r\n116.40", "39.92\r"});
  AddRow(*table, {"3", "", "\r116.41\t", "\n\r39.93"});
  AddRow(*table, {"4", "", "116.\n42", "39.\r94"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  std::string expected = GetParam().initial;
  expected += GetParam().record("116.39", "39.91");
  expected += GetParam().record("116.40", "39.92");
  expected += GetParam().record("116.41", "39.93");
  expected += GetParam().record("116.\n42", "39.\r94");
  // A lone LF or CR inside a value is no line end: the box shows its control picture.
  const QString shown = window->editBox()->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("116.\u240A42")));
  EXPECT_TRUE(shown.contains(QStringLiteral("39.\u240D94")));
  EXPECT_EQ(test::readFile(save(window, "breaks")), expected);
}

TEST_P(MifMidWindows, EditedTextIsSavedAsShownWithCrLfLineEnds) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "116.39", "39.91"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  auto* box = test::find<QPlainTextEdit>(window, "编辑框1");
  box->moveCursor(QTextCursor::End);
  QTest::keyClicks(box, "abc");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClicks(box, "def");
  QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(box, "g");
  box->moveCursor(QTextCursor::Start);
  QTest::keyClicks(box, "X");
  const std::string expected =
      "X" + GetParam().initial + GetParam().record("116.39", "39.91") + "abc\r\ndef\r\ng";
  EXPECT_EQ(test::readFile(save(window, "edited")), expected);
}

TEST_P(MifMidWindows, TableWithoutCoordinateRowsSavesTheInitialTextAlone) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "天安门"});
  AddRow(*table, {"1", "", "", "", "", "116.39", "39.91"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  const std::string path = save(window, "names");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  // MidWindow starts empty: its file has zero bytes.
  EXPECT_EQ(test::readFile(path), GetParam().initial);
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_P(MifMidWindows, GeneratingAgainReplacesTheOpenWindow) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "116.39", "39.91"});
  QPointer<GeneratedTextWindow> first = generate(*table);
  ASSERT_TRUE(first);
  first->editBox()->moveCursor(QTextCursor::End);
  QTest::keyClicks(first->editBox(), "typed");
  AddRow(*table, {"2", "", "116.40", "39.92"});
  GeneratedTextWindow* second = generate(*table);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(test::readFile(save(second, "fresh")), GetParam().initial +
                                                       GetParam().record("116.39", "39.91") +
                                                       GetParam().record("116.40", "39.92"));
}

TEST_P(MifMidWindows, UnwritableFileIsReportedAndCancelDoesNothing) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "116.39", "39.91"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);

  test::find<QPushButton>(window, "按钮1")->click();  // no answer: cancelled
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_TRUE(files().isEmpty());

  const std::string path = save(window, "missing/points");
  const auto messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "保存失败!\n" + path);
  EXPECT_EQ(messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(messages[0].title, "");
  EXPECT_TRUE(files().isEmpty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

INSTANTIATE_TEST_SUITE_P(Windows, MifMidWindows, ::testing::Values(kMif, kMid),
                         [](const auto& info) { return std::string(info.param.window); });

TEST(MifMidLayout, WindowsAndControlsAsDescribed) {
  ScriptedDialogs dialogs;
  QWidget mainWindow;
  auto table = MakeResultTable();
  AddRow(*table, {"1", "", "116.39", "39.91"});
  struct Case {
    const Kind& kind;
    QSize client;
    QRect button, box;
    const char* caption;
    const char* initial;
  };
  const Case cases[] = {
      {kMif, {613, 360}, {24, 8, 72, 32}, {24, 48, 544, 296}, "保存为MIF", "Version 300"},
      {kMid, {491, 372}, {40, 8, 64, 24}, {24, 40, 424, 320}, "保存为MID", "\"116.39\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.window);
    c.kind.generate(&mainWindow, *table, dialogs);
    auto* window = mainWindow.findChild<GeneratedTextWindow*>(QString::fromUtf8(c.kind.window));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QString());
    EXPECT_EQ(window->size(), c.client);
    auto* button = test::find<QPushButton>(window, "按钮1");
    auto* box = test::find<QPlainTextEdit>(window, "编辑框1");
    ASSERT_TRUE(button && box);
    EXPECT_EQ(button->geometry(), c.button);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(box->geometry(), c.box);
    EXPECT_TRUE(box->toPlainText().startsWith(QString::fromUtf8(c.initial)));
    EXPECT_FALSE(box->isReadOnly());
  }
}

}  // namespace
}  // namespace orv
