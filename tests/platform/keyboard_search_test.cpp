// Typing letters into the byte lists and tables finds the same items as the
// toolkit's own views do over the same shown texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_table.h"
#include "platform/uniform_list_view.h"
#include "platform/uniform_table_view.h"
#include "tests/support/test_support.h"

namespace orv::test {
namespace {

// Cells whose shown text is hard to tell from their bytes: case pairs outside
// ASCII, characters whose case folding lands in ASCII, line breaks, text
// the decoder replaces or drops, four-byte characters, cells cut for display.
std::vector<std::string> trickyCells() {
  return {
      "<a>",
      "<A href=\"x\">",
      "<b>",
      "apple",
      "Apple pie",
      "APRICOT",
      "banana",
      "\xC3\x84pfel",                                                     // Äpfel
      "\xC3\xA4pfel",                                                     // äpfel
      "\xE4\xB8\xAD\xE6\x96\x87\xE5\x90\x8D",                             // 中文名
      "\xE4\xB8\xAD\xE5\x9B\xBD",                                         // 中国
      "\xE6\x9C\x9D\xE9\x98\xB3\xE5\x85\xAC\xE4\xBA\xA4\xE7\xAB\x99 12",  // 朝阳公交站 12
      "\xE2\x84\xAA"
      "elvin",  // Kelvin sign, folds to k
      "kelvin",
      "\xC5\xBF"
      "tar",  // long s, folds to s
      "Stra\xC3\x9F"
      "e",  // Straße
      "STRASSE",
      "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1",  // σοφία
      "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91",  // ΣΟΦΙΑ
      "\xCF\x82",                                  // final sigma
      "\xC4\xB0stanbul",                           // İstanbul
      "istanbul",
      "\xEF\xBC\xA1\xEF\xBD\x82",  // fullwidth Ａｂ
      "\xEF\xBB\xBF"
      "apple",  // byte-order mark first
      "x\xEF\xBB\xBF"
      "y",  // byte-order mark inside
      "\xFF"
      "apple",  // not UTF-8
      "\xE4\xB8"
      "a",  // cut sequence
      "\xC0\xAF"
      "slash",  // overlong
      "\xED\xA0\x80"
      "x",  // encoded surrogate
      "\xF0\x9F\x98\x80"
      "smile",  // four bytes
      "\xF0\x90\x90\x80"
      "deseret",  // U+10400, folds to U+10428
      "\xF0\x90\x90\xA8"
      "deseret",
      "\xEF\xBF\xBE"
      "\xC2\xB5m",  // micro sign, folds to the Greek mu
      "\xCE\xBC"
      "m",  // mu
      "\xCE\x9C"
      "M",  // capital mu
      "\xE1\xB8\x80"
      "x",  // capital A with ring below
      "\xE1\xB8\x81"
      "x",
      "x",  // non-character
      "\xE2\x80\xA6"
      "more",  // …
      "line\r\nbreak",
      "\r\nlead",
      "\rcr",
      "\nlf",
      "a\r\rb",
      "\ttab",
      std::string("\0nul", 4),
      std::string(5000, 'a'),
      std::string(4095, 'a') + "\xE4\xB8\xAD" + std::string(10, 'b'),  // cut inside 中
      "\xE4\xB8\xAD" + std::string(6000, 'z'),
      "\xC3" + std::string(5000, '\x80'),  // shown as the ellipsis alone
      "a" + std::string(5000, '\x80'),
  };
}

std::vector<QString> trickyPrefixes() {
  return {QString(),
          QStringLiteral(""),
          QStringLiteral("a"),
          QStringLiteral("A"),
          QStringLiteral("ap"),
          QStringLiteral("APP"),
          QStringLiteral("<"),
          QStringLiteral("<a"),
          QStringLiteral("<A>"),
          QStringLiteral("z"),
          QStringLiteral("中"),
          QStringLiteral("中文"),
          QStringLiteral("朝阳"),
          QStringLiteral("ä"),
          QStringLiteral("Ä"),
          QStringLiteral("k"),
          QStringLiteral("K"),
          QStringLiteral("\u212A"),
          QStringLiteral("s"),
          QStringLiteral("\u017F"),
          QStringLiteral("ss"),
          QStringLiteral("stra\u00DF"),
          QStringLiteral("σ"),
          QStringLiteral("Σ"),
          QStringLiteral("ς"),
          QStringLiteral("i"),
          QStringLiteral("\u0130"),
          QStringLiteral("ａ"),
          QStringLiteral("Ａ"),
          QStringLiteral("\uFEFF"),
          QStringLiteral("\uFFFD"),
          QStringLiteral("x\uFEFF"),
          QStringLiteral("😀"),
          QStringLiteral("𐐨"),
          QStringLiteral("\u2026"),
          QStringLiteral("\u03BC"),
          QStringLiteral("\u00B5"),
          QStringLiteral("\u039C"),
          QStringLiteral("\u1E01"),
          QStringLiteral("\u1E00X"),
          QStringLiteral(" "),
          QStringLiteral("line break"),
          QStringLiteral("line\r\nbreak"),
          QStringLiteral("a  b"),
          QStringLiteral("\t"),
          QString(QChar(0)),
          QString(5000, QLatin1Char('a')),
          QString(4095, QLatin1Char('a')) + QStringLiteral("\u2026"),
          QStringLiteral("中") + QString(4000, QLatin1Char('z'))};
}

std::vector<int> rowsOf(const QModelIndexList& list) {
  std::vector<int> rows;
  for (const QModelIndex& i : list) rows.push_back(i.row());
  return rows;
}

// The model's own search gives exactly what the toolkit's search over its
// shown texts gives, for every cell and prefix above: with and without case,
// wrapping or not, with the distinct-text storage and the plain one, on one
// line or not, from several start rows and for every or the first hit.
TEST(KeyboardSearch, ModelSearchEqualsTheToolkitsOverTheShownTexts) {
  const std::vector<std::string> cells = trickyCells();
  const std::vector<QString> prefixes = trickyPrefixes();
  struct Storage {
    const char* name;
    bool distinct;
    bool singleLine;
  };
  const Storage storages[] = {{"distinct, one line", true, true},
                              {"distinct", true, false},
                              {"plain, one line", false, true},
                              {"plain", false, false}};
  const Qt::MatchFlags flagSets[] = {Qt::MatchStartsWith | Qt::MatchWrap, Qt::MatchStartsWith,
                                     Qt::MatchStartsWith | Qt::MatchWrap | Qt::MatchCaseSensitive};
  for (const Storage& storage : storages) {
    ByteTableModel model({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    model.setDistinctTexts(storage.distinct);
    model.setSingleLineDisplay(storage.singleLine);
    // Column 0 holds each cell twice; column 1 every third one, and its last
    // rows were never written; column 2 is never written at all.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < cells.size(); ++i) {
        const int row = model.appendRow(cells[i]);
        if (pass == 0 && i % 3 == 0) model.setCell(row, 1, cells[cells.size() - 1 - i]);
      }
    model.flush();
    for (const Qt::MatchFlags flags : flagSets)
      for (const QString& prefix : prefixes)
        for (int column = 0; column < 3; ++column)
          for (const int start : {0, 7, model.rowCount() - 1})
            for (const int hits : {-1, 1}) {
              const QModelIndex from = model.index(start, column);
              const auto ours = rowsOf(model.match(from, Qt::DisplayRole, prefix, hits, flags));
              const auto toolkit = rowsOf(
                  model.QAbstractItemModel::match(from, Qt::DisplayRole, prefix, hits, flags));
              ASSERT_EQ(ours, toolkit)
                  << storage.name << ", prefix \"" << prefix.left(20).toStdString() << "\" ("
                  << prefix.size() << " units), column " << column << ", start " << start
                  << ", hits " << hits << ", flags " << flags.toInt();
            }
  }
}

// Distinct texts outnumbering the rows (cells written over) are tested as the
// rows reach them.
TEST(KeyboardSearch, RewrittenDistinctCellsAreFoundByTheirPresentText) {
  ByteTableModel model({QString()});
  model.setDistinctTexts(true);
  model.setSingleLineDisplay(true);
  for (const char* text : {"one", "two", "three"}) model.appendRow(text);
  for (const char* text : {"alpha", "beta", "gamma", "delta", "tango"}) model.setCell(0, 0, text);
  model.setCell(2, 0, "tea");
  model.flush();
  for (const char* text : {"t", "a", "o", "te", "ta"}) {
    const QString prefix = QString::fromUtf8(text);
    const QModelIndex start = model.index(1, 0);
    EXPECT_EQ(rowsOf(model.match(start, Qt::DisplayRole, prefix, -1)),
              rowsOf(model.QAbstractItemModel::match(start, Qt::DisplayRole, prefix, -1)))
        << prefix.toStdString();
  }
  EXPECT_EQ(rowsOf(model.match(model.index(1, 0), Qt::DisplayRole, QStringLiteral("t"), -1)),
            (std::vector<int>{1, 2, 0}));
}

// Counts the rows converted for display while the model searches.
class CountingModel : public ByteTableModel {
 public:
  using ByteTableModel::ByteTableModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (searching_ && role == Qt::DisplayRole) ++converted;
    return ByteTableModel::data(index, role);
  }
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override {
    searching_ = true;
    QModelIndexList found = ByteTableModel::match(start, role, value, hits, flags);
    searching_ = false;
    return found;
  }
  mutable int converted = 0;

 private:
  mutable bool searching_ = false;
};

// A typed letter is answered from the stored bytes: no row is converted for
// display to find that none starts with it, nor to find the one far away
// that does.
TEST(KeyboardSearch, ATypedLetterConvertsNoRow) {
  constexpr int kRows = 200'000;
  for (const bool distinct : {true, false}) {
    SCOPED_TRACE(distinct ? "distinct texts" : "plain cells");
    CountingModel model({QString(), QString()});
    model.setDistinctTexts(distinct);
    model.setSingleLineDisplay(true);
    for (int i = 0; i < kRows; ++i) {
      const std::string name = i == kRows - 10 ? "<last>" : "<item" + std::to_string(i % 50) + ">";
      const std::string value = "value " + std::to_string(i);
      const std::string_view cells[] = {name, value};
      model.appendRow(std::span<const std::string_view>(cells));
    }
    model.flush();
    struct Case {
      const char* typed;
      int found;
    };
    for (const Case c : {Case{"q", 0}, Case{"<l", kRows - 10}}) {
      UniformListView view;  // a fresh view: a new search
      view.setModel(&model);
      view.setCurrentIndex(model.index(0, 0));
      view.keyboardSearch(QString::fromUtf8(c.typed));
      EXPECT_EQ(view.currentIndex().row(), c.found) << c.typed;
    }
    EXPECT_EQ(model.converted, 0);
  }
}

// The toolkit's own views over the same shown texts are the yardstick.
QStringList shownTexts(const ByteTableModel& model, int column) {
  QStringList texts;
  for (int r = 0; r < model.rowCount(); ++r)
    texts << model.data(model.index(r, column), Qt::DisplayRole).toString();
  return texts;
}

// Typed letters count as one prefix for as long as this test runs.
class TypingTest : public ::testing::Test {
 protected:
  // Each typed string is one key press bearing that text.
  static void type(QWidget* view, const std::vector<QString>& keys) {
    for (const QString& key : keys) TypeKey(view, key);
  }

 private:
  LongTypingInterval typing_;
};

struct TypingCase {
  const char* name;
  int current;  // the current row before typing, -1 for none
  std::vector<QString> keys;
  int expected;  // the current row after typing, -1 for none
};

TEST_F(TypingTest, ElementListFindsWhatTheToolkitsListFinds) {
  const std::vector<std::string> items = {"<Document>",  "<name>",       "<Placemark>",
                                          "<name>",      "<Point>",      "<coordinates>",
                                          "<Placemark>", "<NAME>",       "<Data name=\"id\">",
                                          "<value>",     "<中文>",       "<中国>",
                                          "Beta",        "bravo",        "alpha",
                                          "Alpine",      "\xC3\x84rger", "\xC3\xA4sop",
                                          "line\nbreak"};
  ByteTableModel model({QString()});
  model.setDistinctTexts(true);
  model.setSingleLineDisplay(true);
  for (const std::string& item : items) model.appendRow(item);
  model.flush();
  QStringListModel plain(shownTexts(model, 0));

  const TypingCase cases[] = {
      {"a letter finds the next item starting with it", 0, {"b"}, 12},
      {"a letter with no current item starts at the first", -1, {"<"}, 0},
      {"a letter skips the current item", 1, {"<"}, 2},
      {"the same letter again", 12, {"b", "b"}, 13},
      {"a letter typed three times", 14, {"a", "a", "a"}, 15},
      {"wraps past the last item", 15, {"b"}, 12},
      {"no match leaves the current item", 4, {"q"}, 4},
      {"no match after a match keeps the match", 0, {"<", "q"}, 1},
      {"upper case finds lower case", 0, {"B", "R"}, 13},
      {"lower case finds upper case", 8, {"<", "n", "a", "m", "e"}, 1},
      {"a multi-letter prefix", 0, {"<", "p", "o"}, 4},
      {"a multi-letter prefix typed at once", 0, {"<Pl"}, 2},
      {"a multi-letter prefix wraps", 9, {"<", "d", "o"}, 0},
      {"Chinese text", 0, {"<", "中", "国"}, 11},
      {"a Chinese letter alone finds nothing", 0, {"中"}, 0},
      {"case outside ASCII", 0, {"ä"}, 16},
      {"a line break is shown as a blank", 0, {"line b"}, 18},
  };
  for (const TypingCase& c : cases) {
    UniformListView ours;
    ours.setModel(&model);
    QListView stock;
    stock.setEditTriggers(QAbstractItemView::NoEditTriggers);
    stock.setModel(&plain);
    if (c.current >= 0) {
      ours.setCurrentIndex(model.index(c.current, 0));
      stock.setCurrentIndex(plain.index(c.current, 0));
    }
    type(&ours, c.keys);
    type(&stock, c.keys);
    EXPECT_EQ(ours.currentIndex().row(), stock.currentIndex().row()) << c.name;
    EXPECT_EQ(ours.currentIndex().row(), c.expected) << c.name;
    if (ours.currentIndex().isValid()) {
      EXPECT_EQ(ours.selectionModel()->selectedIndexes(), QModelIndexList{ours.currentIndex()})
          << c.name;
    }
  }
}

TEST_F(TypingTest, ResultTableSearchesTheCurrentColumnAsTheToolkitsTableDoes) {
  const std::vector<std::array<std::string, 3>> rows = {
      {"1", "Chaoyang Bus Stop 12", "116.25"},
      {"2", "", "121.5"},
      {"3", "\xE6\x9C\x9D\xE9\x98\xB3\xE5\x85\xAC\xE4\xBA\xA4\xE7\xAB\x99 7",
       "113.3"},  // 朝阳公交站 7
      {"4", "Haidian Park 3", "116.4"},
      {"5", "chaoyang Market 9", "104.1"},
      {"6", "N1\r\nsecond line", "120.1"},
      {"7", "\xE6\xB5\xB7\xE6\xB7\x80\xE5\x85\xAC\xE5\x9B\xAD 2", "114.0"},  // 海淀公园 2
      {"8", "Haidian Station 40", "116.3"},
  };
  ByteTableModel model({QStringLiteral("序号"), QStringLiteral("名字"), QStringLiteral("经度")});
  model.setSingleLineDisplay(true);
  for (const auto& row : rows) {
    const std::string_view cells[] = {row[0], row[1], row[2]};
    model.appendRow(std::span<const std::string_view>(cells));
  }
  model.flush();
  QStandardItemModel plain(model.rowCount(), model.columnCount());
  for (int c = 0; c < model.columnCount(); ++c) {
    const QStringList texts = shownTexts(model, c);
    for (int r = 0; r < model.rowCount(); ++r) plain.setItem(r, c, new QStandardItem(texts[r]));
  }

  struct TableCase {
    TypingCase typing;
    int column;  // of the current cell
  };
  const TableCase cases[] = {
      {{"names: a letter", 0, {"h"}, 3}, 1},
      {{"names: the letter again", 3, {"h", "h"}, 7}, 1},
      {{"names: case", 0, {"C", "H", "A", "O", "Y", "A", "N", "G", " ", "m"}, 4}, 1},
      {{"names: wraps", 5, {"c"}, 0}, 1},
      {{"names: Chinese", 0, {"朝"}, 2}, 1},
      {{"names: Chinese, two letters", 2, {"海", "淀"}, 6}, 1},
      {{"names: no match", 3, {"z"}, 3}, 1},
      {{"names: one line of two", 0, {"n1 s"}, 5}, 1},
      {{"longitudes", 0, {"1", "1", "6", ".", "4"}, 3}, 2},
      {{"longitudes: a digit again", 0, {"1", "1"}, 2}, 2},
      {{"row numbers", 0, {"7"}, 6}, 0},
      {{"no current cell searches the first column", -1, {"5"}, 4}, 0},
  };
  for (const TableCase& c : cases) {
    const TypingCase& t = c.typing;
    UniformTableView ours;
    ours.setModel(&model);
    QTableView stock;
    stock.setEditTriggers(QAbstractItemView::NoEditTriggers);  // as ours: keys search, not edit
    stock.setSelectionBehavior(QAbstractItemView::SelectRows);
    stock.setModel(&plain);
    if (t.current >= 0) {
      ours.setCurrentIndex(model.index(t.current, c.column));
      stock.setCurrentIndex(plain.index(t.current, c.column));
    }
    type(&ours, t.keys);
    type(&stock, t.keys);
    EXPECT_EQ(ours.currentIndex().row(), stock.currentIndex().row()) << t.name;
    EXPECT_EQ(ours.currentIndex().column(), stock.currentIndex().column()) << t.name;
    EXPECT_EQ(ours.currentIndex().row(), t.expected) << t.name;
    if (t.current >= 0) {
      EXPECT_EQ(ours.currentIndex().column(), c.column) << t.name;
    }
  }
}

}  // namespace
}  // namespace orv::test
