// MIF and MID text, the MIF and MID windows and their savers.
#include "export/mif_mid.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <iconv.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QInputMethodEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <vector>

#include "export/gbk.h"
#include "export/mif_mid_windows.h"
#include "platform/dialogs.h"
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

// 东经 and 北纬 as a GBK KML file holds them.
const std::string kGbkEast = "\xB6\xAB\xBE\xAD";
const std::string kGbkNorth = "\xB1\xB1\xCE\xB3";

// EncodeGbk of MifHeader must equal kGbkHeader byte for byte, and 145 is that header's length, so
// any change to the header text fails here.
TEST(MifText, HeaderIsThe145GbkBytesItDeclares) {
  const GbkText saved = EncodeGbk(MifHeader());
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(saved.bytes.size(), 145u);
  EXPECT_EQ(saved.bytes, kGbkHeader);
}

// The cell's leading blanks (space, CR, LF, tab) are skipped, and the run up to the next blank is
// the token. Per the cases, the token is accepted only as an optional sign, digits and at most one
// point, with at least one digit.
TEST(MifText, CoordinateIsTheFirstTokenWhenItIsADecimalNumber) {
  struct Case {
    std::string cell;
    std::optional<std::string_view> token;
  };
  // Because the token ends at the first blank, "12 34" gives 12. An exponent, comma, hex prefix,
  // second sign or point, quote, or non-ASCII bytes beside the digits make the whole cell give
  // nothing.
  const Case cases[] = {
      {"116.39", "116.39"},
      {"-35.2275562 138.4750684", "-35.2275562"},  // a two-number tuple's "lat lon2"
      {"\n          116.39\n        ", "116.39"},
      {"\r\n\t-0.5\r", "-0.5"},
      {"12 34", "12"},
      {"+1.5", "+1.5"},
      {".5", ".5"},
      {"5.", "5."},
      {"0012", "0012"},
      {"", std::nullopt},
      {" ", std::nullopt},
      {" \r\n\t ", std::nullopt},
      {"abc", std::nullopt},
      {"116.3\"9", std::nullopt},
      {"\"116.39\"", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e5", std::nullopt},
      {"1,5", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"+-1", std::nullopt},
      {"0x1F", std::nullopt},
      {"nan", std::nullopt},
      {kGbkEast + "116.41", std::nullopt},
      {"116.41" + kGbkEast, std::nullopt},
      {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},  // full-width digits
  };
  // The cell is printed between quotes, so leading and trailing blanks show in a failure.
  for (const Case& c : cases) EXPECT_EQ(CoordinateToken(c.cell), c.token) << '"' << c.cell << '"';
}

TEST(MifText, RecordsCarryOneNumberPairAndRowsOfOtherTextAreLeftOut) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "天安门"});                                      // a name row: no record
  AddRow(*table, {"1", "", "116.39", "39.91"});                         // plain
  AddRow(*table, {"2", "", "116.40", ""});                              // no latitude: no record
  AddRow(*table, {"3", "", "", "39.92"});                               // no longitude: no record
  AddRow(*table, {"4", "", " ", "  "});                                 // blanks: left out
  AddRow(*table, {"5", "", "138.4749954", "-35.2275562 138.4750684"});  // tuples of two
  AddRow(*table, {"6", "", "\n  116.41", "39.93\n"});                   // pretty-printed
  AddRow(*table, {"7", "", "116.\"42", "39.94"});                       // a quote: left out
  AddRow(*table, {"8", "", kGbkEast + "116.41", kGbkNorth + "39.93"});  // left out
  AddRow(*table, {"9", "", "-0.5", "x,y"});                             // left out
  // Columns 5 and 6 are not read: this row's record is 1 2, taken from columns 2 and 3.
  AddRow(*table, {"10", "", "1", "2", "", "116.5", "39.5"});

  const GeneratedRecords mif = MifRecords(*table);
  // Each MIF record is a Point line with column 2 and then column 3, followed by an indented
  // Symbol line. Row 5 gives "138.4749954 -35.2275562", keeping only the first token of its
  // latitude.
  EXPECT_EQ(mif.text,
            "Point 116.39 39.91\r\n    Symbol (35,0,12)\r\n"
            "Point 138.4749954 -35.2275562\r\n    Symbol (35,0,12)\r\n"
            "Point 116.41 39.93\r\n    Symbol (35,0,12)\r\n"
            "Point 1 2\r\n    Symbol (35,0,12)\r\n");
  // leftOut is 4, counting rows 4, 7, 8 and 9: both cells are present, but one or both give no
  // token. Rows 2 and 3, with an empty side, and the name row are not counted.
  EXPECT_EQ(mif.leftOut, 4);
  const GeneratedRecords mid = MidLines(*table);
  // A MID line quotes both tokens, joins them with a comma and ends in CR LF.
  EXPECT_EQ(mid.text,
            "\"116.39\",\"39.91\"\r\n"
            "\"138.4749954\",\"-35.2275562\"\r\n"
            "\"116.41\",\"39.93\"\r\n"
            "\"1\",\"2\"\r\n");
  EXPECT_EQ(mid.leftOut, 4);
  // The table keeps what the extraction wrote.
  EXPECT_EQ(table->cell(5, 3), "-35.2275562 138.4750684");
}

// EncodeGbk gives either all the bytes with an empty error, or empty bytes with an error naming
// the line and the first character or byte that failed.
TEST(GbkEncoding, EncodesEachCharacterOnceAsGbkOrRefusesTheText) {
  struct Case {
    std::string utf8;
    std::string gbk;    // expected bytes when it can be encoded
    std::string error;  // expected reason otherwise
  };
  const Case cases[] = {
      {"", "", ""},
      {"Point 1 2\r\n", "Point 1 2\r\n", ""},
      {"经度 A", "\xBE\xAD\xB6\xC8 A", ""},
      {"东经", kGbkEast, ""},
      {"é·—〇€", "\xA8\xA6\xA1\xA4\xA1\xAA\xA9\x96\x80", ""},
      {"経緯", "\xBD\x55\xBE\x95", ""},
      // GB18030 gives these four-byte codes; GBK has none.
      {"a\r\nb😀", "", "第2行的字符“😀”(U+1F600)不能用GBK编码保存"},
      {"x\ny\rz\r\nÜ", "", "第4行的字符“Ü”(U+00DC)不能用GBK编码保存"},
      {"ok €\x01 ẞ", "", "第1行的字符“ẞ”(U+1E9E)不能用GBK编码保存"},
      // Bytes that are not UTF-8 (a GBK text given as UTF-8) are not passed on.
      {kGbkEast, "", "第1行有不是UTF-8字符的字节 0xB6"},
      {"ab\xFF", "", "第1行有不是UTF-8字符的字节 0xFF"},
      {"\xED\xA0\x80", "", "第1行有不是UTF-8字符的字节 0xED"},  // a surrogate
      {"\xC0\xAF", "", "第1行有不是UTF-8字符的字节 0xC0"},      // an overlong "/"
  };
  for (const Case& c : cases) {
    const GbkText out = EncodeGbk(c.utf8);
    EXPECT_EQ(out.error, c.error) << c.utf8;
    EXPECT_EQ(out.bytes, c.gbk) << c.utf8;
  }
}

TEST(GbkEncoding, EveryGbkCharacterKeepsItsTwoBytes) {
  // Each double-byte GBK code, read by the system's GBK decoder, must come
  // back as exactly those two bytes.
  iconv_t cd = iconv_open("UTF-8", "GBK");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string utf8, expected;
  // Lead 0x81–0xFE and trail 0x40–0xFE without 0x7F span every double-byte code. Only those the
  // system's iconv GBK decoder accepts are kept.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char decoded[8];
      char* in = code;
      char* out = decoded;
      size_t inLeft = 2, outLeft = sizeof decoded;
      if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        // After a refused code, the null call resets the converter's state so the next code starts
        // clean.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        continue;
      }
      // sizeof decoded minus outLeft is the number of UTF-8 bytes iconv wrote for this code.
      utf8.append(decoded, sizeof decoded - outLeft);
      expected.append(code, 2);
    }
  }
  iconv_close(cd);
  // At least 21000 codes must have decoded, so a near-empty conversion table cannot pass the test.
  ASSERT_GT(expected.size(), 2u * 21000);
  const GbkText out = EncodeGbk(utf8);
  EXPECT_TRUE(out.ok()) << out.error;
  // Comparing with == makes a failure print only false instead of both strings of some 42000
  // bytes.
  EXPECT_TRUE(out.bytes == expected);
}

// The two windows, driven alike.
struct Kind {
  const char* window;
  // GenerateMif or GenerateMid, called with the parent widget, the table and the dialogs to use.
  std::function<void(QWidget*, const ByteTableModel&, Dialogs&)> generate;
  const char* filter;
  const char* extension;
  std::string initial;  // what the box holds when loaded, GBK
  // The saved entries of the rows 116.39 39.91 and 116.40 39.92.
  std::string first, second;
};

// Lets gtest name a Kind by its window name when it prints a failing parameter.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.window; }

// The MIF box starts with the GBK header; the MID box starts empty, so its initial text is "".
const Kind kMif{"MifWindow",
                GenerateMif,
                "*.MIF|*.MIF",
                ".MIF",
                kGbkHeader,
                "Point 116.39 39.91\r\n    Symbol (35,0,12)\r\n",
                "Point 116.40 39.92\r\n    Symbol (35,0,12)\r\n"};
const Kind kMid{"MidWindow",
                GenerateMid,
                "*.MID|*.MID",
                ".MID",
                "",
                "\"116.39\",\"39.91\"\r\n",
                "\"116.40\",\"39.92\"\r\n"};

// Runs each test on both windows. The generated window is found among mainWindow's direct children
// by object name.
class MifMidWindows : public ::testing::TestWithParam<Kind> {
 protected:
  GeneratedTextWindow* generate(const ByteTableModel& table) {
    GetParam().generate(&mainWindow, table, dialogs);
    return openWindow();
  }
  // The window generated from a table of one coordinate row (116.39, 39.91).
  GeneratedTextWindow* generateOneRow() {
    oneRow = MakeResultTable();
    AddRow(*oneRow, {"1", "", "116.39", "39.91"});
    return generate(*oneRow);
  }
  GeneratedTextWindow* openWindow() {
    const auto all = mainWindow.findChildren<GeneratedTextWindow*>(
        QString::fromUtf8(GetParam().window), Qt::FindDirectChildrenOnly);
    // Null unless exactly one window of that name exists, so a window left from an earlier
    // generation also fails the lookup.
    return all.size() == 1 ? all.front() : nullptr;
  }
  // Saves through the window's push button under `name`; gives the path written.
  std::string save(GeneratedTextWindow* window, const std::string& name) {
    // The queued answer fills the save dialog. The returned path adds the extension, since that is
    // where the window writes.
    dialogs.fileAnswers.push_back(dir.path() + "/" + name);
    test::find<QPushButton>(window, "按钮1")->click();
    return dir.path() + "/" + name + GetParam().extension;
  }
  QStringList files() const {
    // Only regular files, listed in QDir's default name order, which sets the order expected in
    // ChosenNameAlwaysGetsTheExtension.
    return QDir(QString::fromStdString(dir.path())).entryList(QDir::Files | QDir::NoDotAndDotDot);
  }
  static QsciScintilla* box(GeneratedTextWindow* window) {
    return test::find<QsciScintilla>(window, "编辑框1");
  }
  // Types `text` as an input method commits it (Chinese is typed that way).
  static void type(QsciScintilla* b, const QString& text) {
    // A commit event inserts text the way an input method does, which key clicks cannot do for
    // Chinese.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(b, &event);
  }
  static void typeAtEnd(GeneratedTextWindow* window, const QString& text) {
    QsciScintilla* b = box(window);
    // Moving the caret to the document end makes the typed text follow the generated entries.
    b->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    type(b, text);
  }

  std::unique_ptr<ByteTableModel> oneRow;  // outlives the windows made from it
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

TEST_P(MifMidWindows, SavesOneEntryPerNumberRowInGbkAndTellsHowManyWereLeftOut) {
  auto table = MakeResultTable();
  AddRow(*table, {"1", "天安门"});
  AddRow(*table, {"1", "", "116.39", "39.91"});
  AddRow(*table, {"2", "", "116.40", ""});
  AddRow(*table, {"3", "", "", "39.92"});
  AddRow(*table, {"4", "", "东经116.41", "北纬39.93", "", "1", "2"});
  AddRow(*table, {"5", "", " ", " "});
  AddRow(*table, {"6", "", "\r\n  116.40", "39.92 116.5\r\n"});
  AddRow(*table, {"7", "", kGbkEast + "116.41", kGbkNorth + "39.93"});
  GeneratedTextWindow* window = generate(*table);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  const auto messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 1u);
  // Three rows are left out: row 4 (UTF-8 text before the numbers), row 5 (blanks) and row 7 (GBK
  // bytes before the numbers). Row 6 gives 116.40 39.92, the second entry, and row 4's columns 5
  // and 6 are ignored.
  EXPECT_EQ(messages[0].text, "有3行的经度或纬度不是数字，未写入。");
  EXPECT_EQ(messages[0].icon, MessageIcon::Information);
  EXPECT_EQ(messages[0].title, "");

  const std::string path = save(window, "points");
  const std::string expected = GetParam().initial + GetParam().first + GetParam().second;
  EXPECT_EQ(test::readFile(path), expected);
  ASSERT_GE(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, "save");
  EXPECT_EQ(dialogs.shown[1].text, GetParam().filter);
  EXPECT_EQ(dialogs.messages().size(), 1u);
  // Saving neither closes the window nor changes its text.
  EXPECT_EQ(openWindow(), window);
  // Saving under a second name writes the same bytes, so the first save changed nothing in the
  // box.
  EXPECT_EQ(test::readFile(save(window, "again")), expected);
}

TEST_P(MifMidWindows, ChosenNameAlwaysGetsTheExtension) {
  GeneratedTextWindow* window = generateOneRow();
  ASSERT_NE(window, nullptr);
  const std::string ext = GetParam().extension;
  // The extension is always appended: "points.MIF" becomes "points.MIF.MIF" and "a.txt" becomes
  // "a.txt.MIF".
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

TEST_P(MifMidWindows, TypedTextIsSavedOnceInGbkWithCrLfLineEnds) {
  GeneratedTextWindow* window = generateOneRow();
  ASSERT_NE(window, nullptr);
  QsciScintilla* b = box(window);
  ASSERT_NE(b, nullptr);
  typeAtEnd(window, "abc");
  QTest::keyClick(b, Qt::Key_Return);
  type(b, QStringLiteral("北京"));
  QTest::keyClick(b, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(b, "g");
  b->SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
  QTest::keyClicks(b, "X");
  // Both Return and Shift+Return are saved as CR LF, the committed Chinese is saved as GBK bytes,
  // and the X typed at the start comes before the initial text.
  const std::string expected =
      "X" + GetParam().initial + GetParam().first + "abc\r\n\xB1\xB1\xBE\xA9\r\ng";
  EXPECT_EQ(test::readFile(save(window, "edited")), expected);
  EXPECT_TRUE(dialogs.messages().empty());
}

TEST_P(MifMidWindows, CharacterGbkCannotHoldStopsTheSaveAndLeavesTheFile) {
  GeneratedTextWindow* window = generateOneRow();
  ASSERT_NE(window, nullptr);
  // The file already holds "old bytes". The failed encoding must leave it as it is and create no
  // other file.
  const std::string path = dir.write(std::string("kept") + GetParam().extension, "old bytes");
  typeAtEnd(window, QStringLiteral("北京😀"));
  EXPECT_EQ(save(window, "kept"), path);
  const auto messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string line = GetParam().initial.empty() ? "2" : "12";
  EXPECT_EQ(messages[0].text,
            "保存失败!\n" + path + "\n第" + line + "行的字符“😀”(U+1F600)不能用GBK编码保存");
  EXPECT_EQ(messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(test::readFile(path), "old bytes");
  EXPECT_EQ(files(),
            QStringList{QString::fromStdString("kept" + std::string(GetParam().extension))});
}

TEST_P(MifMidWindows, BoxTextIsDrawnAsTallAsTheProgramFont) {
  // The program sets its font in pixels; the editor takes sizes in points
  // only and drew such a font a few pixels high.
  const QFont before = QApplication::font();
  QFont pixels = before;
  pixels.setPixelSize(12);
  QApplication::setFont(pixels);
  GeneratedTextWindow* window = generateOneRow();
  QApplication::setFont(before);
  ASSERT_NE(window, nullptr);
  QsciScintilla* b = box(window);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(b->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL), 12);
}

TEST_P(MifMidWindows, UndoLeavesTheGeneratedTextInPlace) {
  GeneratedTextWindow* window = generateOneRow();
  ASSERT_NE(window, nullptr);
  QsciScintilla* b = box(window);
  ASSERT_NE(b, nullptr);
  // The loaded text is not in the undo history, so two undos remove only the typed "z".
  EXPECT_FALSE(b->isUndoAvailable());
  typeAtEnd(window, "z");
  b->undo();
  b->undo();
  EXPECT_EQ(test::readFile(save(window, "undone")), GetParam().initial + GetParam().first);
}

// The only coordinates are in columns 5 and 6, so no entries are made and none are counted as left
// out. No message is shown, and the MIF file is the header alone.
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
  typeAtEnd(first, "typed");
  AddRow(*table, {"2", "", "116.40", "39.92"});
  GeneratedTextWindow* second = generate(*table);
  ASSERT_NE(second, nullptr);
  // Generating again deletes the first window, and the text typed into it, before the new window
  // holds both rows.
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(test::readFile(save(second, "fresh")),
            GetParam().initial + GetParam().first + GetParam().second);
}

TEST_P(MifMidWindows, UnwritableFileIsReportedAndCancelDoesNothing) {
  GeneratedTextWindow* window = generateOneRow();
  ASSERT_NE(window, nullptr);

  test::find<QPushButton>(window, "按钮1")->click();  // no answer: cancelled
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_TRUE(files().isEmpty());

  // The directory "missing" does not exist, so the write fails. The message has the path but no
  // reason line, and nothing is created.
  const std::string path = save(window, "missing/points");
  const auto messages = dialogs.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "保存失败!\n" + path);
  EXPECT_EQ(messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(messages[0].title, "");
  EXPECT_TRUE(files().isEmpty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// Names each instantiated test after its window, such as .../MifWindow.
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
  // Per window: the client size, the button and box rectangles in pixels, the button caption, and
  // the start of the box text.
  const Case cases[] = {
      {kMif, {613, 360}, {24, 8, 72, 32}, {24, 48, 544, 296}, "保存为MIF", "Version 300"},
      {kMid, {491, 372}, {40, 8, 64, 24}, {24, 40, 424, 320}, "保存为MID", "\"116.39\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.window);
    c.kind.generate(&mainWindow, *table, dialogs);
    // Each kind has its own object name, so this finds the window made in this iteration.
    auto* window = mainWindow.findChild<GeneratedTextWindow*>(QString::fromUtf8(c.kind.window));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), &mainWindow);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(window->isModal());
    // A single blank, so that X11 shows no program name in the caption.
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(window->size(), c.client);
    auto* button = test::find<QPushButton>(window, "按钮1");
    auto* box = test::find<QsciScintilla>(window, "编辑框1");
    ASSERT_TRUE(button && box);
    EXPECT_EQ(button->geometry(), c.button);
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(box->geometry(), c.box);
    EXPECT_TRUE(box->text().startsWith(QString::fromUtf8(c.initial)));
    EXPECT_FALSE(box->isReadOnly());
  }
}

// A GIS reader's view of a saved pair: GDAL's ogrinfo over the MIF (which
// reads its MID beside it).
struct GdalPoint {
  std::string longitude, latitude;  // the MID's two character fields
  double x = 0, y = 0;              // the Point geometry
};

struct GdalReading {
  bool ran = false;
  std::string errors;  // ogrinfo's error output ("ERROR 1: ..." per fault)
  // Stays -1 until a "Feature Count:" line is read.
  long featureCount = -1;
  std::vector<GdalPoint> points;
};

// Gives ran false when ogrinfo is not found or does not finish within 60 seconds. Otherwise it
// scans stdout: field lines fill the current point, and a POINT line ends it.
GdalReading ReadWithOgrinfo(const std::string& mif) {
  GdalReading reading;
  const QString ogrinfo = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
  if (ogrinfo.isEmpty()) return reading;
  QProcess process;
  process.start(ogrinfo, {QStringLiteral("-al"), QString::fromStdString(mif)});
  if (!process.waitForFinished(60000)) return reading;
  reading.ran = true;
  reading.errors = process.readAllStandardError().toStdString();
  // Read as UTF-8 because the field names matched below are Chinese. CR is removed from each line.
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
  GdalPoint point;
  const QString lonField = QStringLiteral("  经度 (String) = ");
  const QString latField = QStringLiteral("  纬度 (String) = ");
  for (QString line : lines) {
    line.remove(u'\r');
    if (line.startsWith(u"Feature Count: ")) {
      // 15 is the length of "Feature Count: ".
      reading.featureCount = line.mid(15).toLong();
    } else if (line.startsWith(lonField)) {
      point.longitude = line.mid(lonField.size()).toStdString();
    } else if (line.startsWith(latField)) {
      point.latitude = line.mid(latField.size()).toStdString();
    } else if (line.startsWith(u"  POINT (")) {
      // mid(9) skips the nine characters of "  POINT (" and chopped(1) drops ")", leaving "x y".
      const QStringList xy = line.mid(9).chopped(1).split(u' ');
      if (xy.size() == 2) {
        point.x = xy[0].toDouble();
        point.y = xy[1].toDouble();
      }
      // The point is stored even when its POINT line does not split into two parts, with x and y
      // left at 0.
      reading.points.push_back(point);
      point = GdalPoint{};
    }
  }
  return reading;
}

// Coordinates values as KML files hold them, put into the table as the
// extraction does: 经度 before the first comma, 纬度 up to the second.
void AddCoordinates(ByteTableModel& table, const std::string& value) {
  // Column assignment: "116.39,\"39.91\"" puts 116.39 in column 2 and the quoted text in column 3.
  // A value without a comma fills only the longitude.
  const int row = table.appendRow("1");
  const size_t first = value.find(',');
  table.setCell(row, kLongitudeColumn, value.substr(0, first));
  if (first == std::string::npos) return;
  const size_t second = value.find(',', first + 1);
  // When there is no second comma, npos is passed as the count, so the latitude takes the rest of
  // the value.
  table.setCell(row, kLatitudeColumn,
                value.substr(first + 1, second == std::string::npos ? second : second - first - 1));
}

TEST(MifMidPair, GdalReadsEveryPointOfASavedPair) {
  if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
    GTEST_SKIP() << "ogrinfo (gdal-bin) is not installed";
  const std::string values[] = {
      "138.4749954,-35.2275562 138.4750684,-35.2276393 138.4751,-35.2277",  // tuples of two
      "-122.0822035425683,37.42228990140251,0",
      "\n          -112.2550785337791,36.07954952145647,2357\n"
      "          -112.2549277039738,36.08117083492122,2357\n        ",
      " ,5",               // a blank longitude
      "116.39,\"39.91\"",  // quotes
      "116 .39,39.91 0",   // inner blanks
      "abc,def",
      "116.39",  // no latitude: no record and not counted
      "",        // an empty element
      kGbkEast + "116.41," + kGbkNorth + "39.93",
      "+0012.5,-.25",
      "-180,-90,-11034\r\n180,90",
  };
  auto table = MakeResultTable();
  // A name row makes no record and is not counted as left out.
  AddRow(*table, {"1", "\xCC\xEC\xB0\xB2\xC3\xC5"});  // a GBK name row
  for (const std::string& value : values) AddCoordinates(*table, value);

  ScriptedDialogs dialogs;
  QWidget mainWindow;
  test::TempDir dir;
  GenerateMif(&mainWindow, *table, dialogs);
  GenerateMid(&mainWindow, *table, dialogs);
  for (const char* name : {"MifWindow", "MidWindow"}) {
    auto* window = mainWindow.findChild<GeneratedTextWindow*>(QString::fromUtf8(name));
    ASSERT_NE(window, nullptr) << name;
    // Both windows save under the base name "pair", so pair.MIF and pair.MID sit side by side.
    dialogs.fileAnswers.push_back(dir.path() + "/pair");
    window->saveButton()->click();
  }
  const auto messages = dialogs.messages();
  EXPECT_EQ(messages.size(), 2u);
  // Four values are left out: the blank longitude, the quoted latitude, "abc,def" and the
  // GBK-prefixed pair. The value without a latitude and the empty value are not counted.
  for (const auto& m : messages) EXPECT_EQ(m.text, "有4行的经度或纬度不是数字，未写入。");

  const GdalReading reading = ReadWithOgrinfo(dir.path() + "/pair.MIF");
  ASSERT_TRUE(reading.ran);
  EXPECT_EQ(reading.errors.find("ERROR"), std::string::npos) << reading.errors;
  const std::vector<GdalPoint> expected = {
      {"138.4749954", "-35.2275562", 138.4749954, -35.2275562},
      {"-122.0822035425683", "37.42228990140251", -122.0822035425683, 37.42228990140251},
      {"-112.2550785337791", "36.07954952145647", -112.2550785337791, 36.07954952145647},
      {"116", "39.91", 116, 39.91},
      {"+0012.5", "-.25", 12.5, -0.25},
      {"-180", "-90", -180, -90},
  };
  // Six features remain. "116 .39" gives 116 from its first token, and the string fields keep
  // "+0012.5" as written while the geometry reads 12.5.
  EXPECT_EQ(reading.featureCount, static_cast<long>(expected.size()));
  ASSERT_EQ(reading.points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reading.points[i].longitude, expected[i].longitude);
    EXPECT_EQ(reading.points[i].latitude, expected[i].latitude);
    EXPECT_NEAR(reading.points[i].x, expected[i].x, 1e-9);
    EXPECT_NEAR(reading.points[i].y, expected[i].y, 1e-9);
  }
}

}  // namespace
}  // namespace orv
