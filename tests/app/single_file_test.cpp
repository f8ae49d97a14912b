#include "search/presets.h"
#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

const Strings kSampleTags = {"<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
                             "<Document>",
                             "<name>",
                             "<name>",
                             "<Folder>",
                             "<name>",
                             "<Placemark id=\"p1\">",
                             "<name>",
                             "<LookAt>",
                             "<longitude>",
                             "<latitude>",
                             "<Point>",
                             "<coordinates>",
                             "<Placemark id=\"p2\">",
                             "<name>",
                             "<Point>",
                             "<coordinates>",
                             "<Placemark>",
                             "<name>",
                             "<LineString>",
                             "<coordinates>",
                             "<Placemark>",
                             "<name>",
                             "<LineString>",
                             "<coordinates>",
                             "<Placemark>",
                             "<name>",
                             "<Point>",
                             "<coordinates>",
                             "<kml:Placemark>",
                             "<kml:name>"};

TEST_F(MainWindowTest, AnalysisFillsTableFileListAndElementList) {
  checkPatterns({0, 1, 2, 3});
  const std::string path = dataFile("sample.kml");

  // While the timing message is open the element list is empty and the button disabled.
  bool checkedDuringMessage = false;
  dialogs.onMessage = [&](const ScriptedDialogs::Shown& m) {
    EXPECT_EQ(m.icon, MessageIcon::Information);
    EXPECT_EQ(m.title, "");
    EXPECT_TRUE(m.text.starts_with("搜索全部共用时：") && m.text.ends_with("毫秒！")) << m.text;
    const std::string ms =
        m.text.substr(std::string("搜索全部共用时：").size(),
                      m.text.size() - std::string("搜索全部共用时：毫秒！").size());
    EXPECT_FALSE(ms.empty());
    EXPECT_EQ(ms.find_first_not_of("0123456789"), std::string::npos) << ms;
    EXPECT_EQ(form().elementList->rows(), 0);
    EXPECT_FALSE(control<QPushButton>("提取按钮")->isEnabled());
    checkedDuringMessage = true;
  };
  analyze(path);
  EXPECT_TRUE(checkedDuringMessage);
  ASSERT_EQ(dialogs.shown.front().kind, "open");
  EXPECT_EQ(dialogs.shown.front().text, "文本文件(*.txt或KML)|*.txt;*.kml");
  EXPECT_TRUE(control<QPushButton>("提取按钮")->isEnabled());

  EXPECT_EQ(files(), (Strings{path}));
  EXPECT_EQ(form().fileList->hidden(0), path);
  EXPECT_FALSE(form().fileList->isChecked(0));
  EXPECT_EQ(CurrentText, readFile(path));
  EXPECT_EQ(CheckedPatterns, (Strings(kPresetPatterns.begin(), kPresetPatterns.end())));

  // Blocks in list order: names, latitudes, longitudes, coordinates; each numbered from 1.
  const ByteTableModel& t = *form().resultTable;
  using Row = Strings;
  std::vector<Row> rows;
  for (int r = 0; r < t.rows(); ++r) {
    Row row;
    for (int c = 0; c < 7; ++c) row.emplace_back(t.cell(r, c));
    rows.push_back(row);
  }
  const std::vector<Row> expected = {
      {"1", "Sample document", "", "", "", "", ""},
      {"2", "commented", "", "", "", "", ""},  // patterns know nothing of comments
      {"3", "Stations", "", "", "", "", ""},
      {"4", "Alpha", "", "", "", "", ""},
      {"5", "Beta", "", "", "", "", ""},
      {"6", "", "", "", "", "", ""},
      {"7", "Two-value tuples", "", "", "", "", ""},
      {"8", "No comma", "", "", "", "", ""},
      {"1", "", "", "", "", "", "39.9071"},
      {"1", "", "", "", "", "116.3912345678", ""},
      {"1", "", "116.39", "39.91", "", "", ""},
      {"2", "", "\n          121.47", "31.23", "", "", ""},
      {"3", "", "1", "2", "", "", ""},
      {"4", "", "7", "8 9", "", "", ""},
      {"5", "", "0012", "", "", "", ""},
  };
  EXPECT_EQ(rows, expected);
  // Start tags as written, in text order; no end tags, comments, declaration
  // or self-closing tags.
  EXPECT_EQ(elements(), kSampleTags);
}

TEST_F(MainWindowTest, SameFileTwiceAppendsTwiceAndListsTagsOnce) {
  checkPatterns({0});
  const std::string path = dataFile("sample.kml");
  analyze(path);
  analyze(path);
  EXPECT_EQ(files(), (Strings{path, path}));
  const auto numbers = column(*form().resultTable, 0);
  EXPECT_EQ(numbers, (Strings{"1", "2", "3", "4", "5", "6", "7", "8", "1", "2", "3", "4", "5", "6",
                              "7", "8"}));
  EXPECT_EQ(elements(), kSampleTags);
}

TEST_F(MainWindowTest, NoPatternCheckedStillListsFileAndTags) {
  analyze(dataFile("sample.kml"));
  EXPECT_EQ(form().resultTable->rows(), 0);
  EXPECT_TRUE(CheckedPatterns.empty());
  EXPECT_EQ(files().size(), 1u);
  EXPECT_EQ(elements(), kSampleTags);
}

TEST_F(MainWindowTest, CancelChangesNothing) {
  checkPatterns({0});
  analyze(dataFile("sample.kml"));
  const auto before = std::make_tuple(files(), elements(), form().resultTable->rows(), CurrentText);
  dialogs.fileAnswers.push_back(std::nullopt);
  click("提取按钮");
  EXPECT_EQ(before, std::make_tuple(files(), elements(), form().resultTable->rows(), CurrentText));
  EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(MainWindowTest, TagPatternThatDoesNotCompileStopsBeforeTheDialog) {
  form().tagPatternEdit->setBytes("<(");
  form().patternList->setChecked(0, true);  // not yet taken into CheckedPatterns
  analyze(dataFile("sample.kml"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "message");
  EXPECT_EQ(dialogs.shown[0].text, "创建正则表达式失败。请检查参数！");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::Error);
  EXPECT_EQ(dialogs.shown[0].title, "提取");
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(CheckedPatterns.empty());
}

TEST_F(MainWindowTest, BadInputFiles) {
  struct Case {
    const char* file;
    Strings names;
    Strings tags;
  };
  const Case cases[] = {
      // A missing file counts as empty: listed, no rows, no tags, message still shown.
      {"missing.kml", {}, {}},
      // A zero byte ends the text.
      {"zero_byte.kml", {"Before"}, {"<kml>", "<name>"}},
      // Tags that make the engine backtrack without end are skipped; the rest is found.
      {"backtracking.kml", {"First", "Last"}, {"<kml>", "<name>", "<Placemark>", "<name>"}},
      {"no_tags.txt", {}, {}},
      // Bytes in any encoding reach the table and the list unchanged.
      {"names_utf8.kml",
       {"北京站", "上海虹桥"},
       {"<kml>", "<Document>", "<Placemark>", "<name>", "<Point>", "<coordinates>", "<Placemark>",
        "<name>", "<Point>", "<coordinates>"}},
  };
  checkPatterns({0});
  for (const Case& c : cases) {
    form().resultTable->clearRows();
    const size_t messages = dialogs.messages().size();
    analyze(dataFile(c.file));
    EXPECT_EQ(column(*form().resultTable, 1), c.names) << c.file;
    EXPECT_EQ(elements(), c.tags) << c.file;
    EXPECT_EQ(files().back(), dataFile(c.file));
    EXPECT_EQ(dialogs.messages().size(), messages + 1) << c.file;
  }
}

// Tags of every length between gaps of every size, enough of them that the
// positions kept during the timed search fill several blocks: every tag is
// listed as written, in order.
TEST_F(MainWindowTest, ManyTagsOfEveryLengthAndDistance) {
  TempDir dir;
  std::string text;
  Strings tags;
  for (int i = 0; i < 30000; ++i) {
    const size_t gap = i % 1000 == 999 ? 70000 : static_cast<size_t>(i % 53);
    text += std::string(gap, i % 2 ? 'x' : '\n');
    tags.push_back("<t" + std::to_string(i) + " a=\"" +
                   std::string(static_cast<size_t>(i % 300), 'v') + "\">");
    text += tags.back();
  }
  analyze(dir.write("tags.kml", text));
  EXPECT_EQ(elements(), tags);
}

TEST_F(MainWindowTest, GbkBytesReachTableAndListUnchanged) {
  checkPatterns({0});
  analyze(dataFile("names_gbk.kml"));
  // "北京站" and "上海虹桥" in code page 936.
  EXPECT_EQ(column(*form().resultTable, 1),
            (Strings{"\xB1\xB1\xBE\xA9\xD5\xBE", "\xC9\xCF\xBA\xA3\xBA\xE7\xC7\xC5"}));
  EXPECT_EQ(CurrentText, readFile(dataFile("names_gbk.kml")));
  EXPECT_EQ(elements(),
            (Strings{"<kml>", "<Document>", "<Placemark>", "<name>", "<Point>", "<coordinates>",
                     "<Placemark>", "<name>", "<Point>", "<coordinates>"}));
  // Drawn in the system code page (UTF-8), where these bytes are not valid:
  // replaced on screen only, never read as another code page.
  ASSERT_EQ(form().resultTable->rowCount(), 2);
  const QString shown =
      form().resultTable->data(form().resultTable->index(0, 1), Qt::DisplayRole).toString();
  EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter)) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QString::fromUtf8("北京站"))) << shown.toStdString();
}

}  // namespace
}  // namespace orv::test
