// What a key typed into the element list and the result table costs: the
// views' keyboard search over lists of millions of items, against the
// toolkit's stock views over plain models holding the same shown texts, and
// against the 50 ms a key may take.
//
// The element list and the result table are filled as the single-file
// analysis fills them (the tag pattern's matches, distinct texts on one line;
// the four presets' rows), from the generated benchmark file and from ten
// million `<a>` tags; a result table of ten million rows repeats the benchmark
// file's rows.
//
// Usage: keysearch_bench [FILE.kml] [--rounds N] [--no-stock] [--no-before]
#include <unistd.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/generated_file.h"
#include "bench/result_headers.h"
#include "bench/timing.h"
#include "platform/byte_table.h"
#include "platform/files.h"
#include "platform/regex.h"
#include "platform/uniform_list_view.h"
#include "platform/uniform_table_view.h"
#include "search/extraction.h"
#include "search/presets.h"

namespace {

using orv::bench::Clock;
using orv::bench::msSince;
using orv::bench::resultHeaders;

constexpr double kTargetMs = 50;

// The element list as the analysis fills it: every start tag, in batches.
void fillElementList(std::string_view text, orv::ByteTableModel& list) {
  orv::Regex tagPattern;
  tagPattern.Compile(orv::kTagPattern, false);
  std::vector<std::string_view> batch;
  tagPattern.ForEachMatch(text, 0, [&](const std::vector<orv::Span>& g) {
    batch.push_back(g[0].in(text));
    if (batch.size() == 1024) {
      list.appendRows(batch);
      batch.clear();
    }
    return true;
  });
  list.appendRows(batch);
  list.flush();
}

// The shown texts of one column as QStrings, each distinct text converted
// once and shared, as a plain model would hold them.
std::vector<QString> shownColumn(const orv::ByteTableModel& model, int column) {
  std::unordered_map<std::string_view, QString> seen;
  std::vector<QString> texts;
  texts.reserve(static_cast<size_t>(model.rowCount()));
  for (int r = 0; r < model.rowCount(); ++r) {
    const std::string_view bytes = model.cell(r, column);
    auto it = seen.find(bytes);
    if (it == seen.end())
      it =
          seen.emplace(bytes, model.data(model.index(r, column), Qt::DisplayRole).toString()).first;
    texts.push_back(it->second);
  }
  return texts;
}

// A plain table holding the searched columns' shown texts (the others are
// empty: a key asks only the current column).
class PlainTable : public QAbstractTableModel {
 public:
  PlainTable(int rows, int columns) : rows_(rows), texts_(static_cast<size_t>(columns)) {}
  void setColumn(int column, std::vector<QString> texts) {
    texts_[static_cast<size_t>(column)] = std::move(texts);
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(texts_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& column = texts_[static_cast<size_t>(index.column())];
    return static_cast<size_t>(index.row()) < column.size()
               ? column[static_cast<size_t>(index.row())]
               : QString();
  }

 private:
  int rows_;
  std::vector<std::vector<QString>> texts_;
};

struct Key {
  const char* label;
  QString text;
  int column;  // the current cell's column before the key
};

struct Press {
  double best = 1e100;
  double median = 0;
  int row = -1;  // where the key moved the current item
};

// One key typed into `view` from row 0 of `column`, as a fresh search; the
// best and the median of `rounds` presses.
Press press(QAbstractItemView* view, const Key& key, int rounds) {
  std::vector<double> times;
  Press result;
  for (int round = 0; round < rounds; ++round) {
    view->setCurrentIndex(view->model()->index(0, key.column));
    QApplication::processEvents();
    ::usleep(3000);  // longer than the typing interval set below: each press starts a search
    const Clock::time_point t0 = Clock::now();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key.text);
    QApplication::sendEvent(view, &typed);
    times.push_back(msSince(t0));
    result.row = view->currentIndex().row();
  }
  result.best = orv::bench::best(times);
  result.median = orv::bench::median(times);
  return result;
}

struct Options {
  int rounds = 3;
  bool stock = true;   // time the toolkit's views too
  bool before = true;  // time the toolkit's generic search over our model too
};
Options gOptions;

// What a key cost before: the toolkit's generic search over the same model,
// which asks every row for its shown text, from the row after the current one.
double genericSearch(const QAbstractItemModel& model, const Key& key) {
  const Clock::time_point t0 = Clock::now();
  const QModelIndexList found =
      model.QAbstractItemModel::match(model.index(1, key.column), Qt::DisplayRole, key.text, 1,
                                      Qt::MatchStartsWith | Qt::MatchWrap);
  return found.size() <= 1 ? msSince(t0) : -1;
}

void compare(const char* what, QAbstractItemView* ours, QAbstractItemView* stock,
             const std::vector<Key>& keys) {
  for (const Key& key : keys) {
    const Press a = press(ours, key, gOptions.rounds);
    const Press b = stock ? press(stock, key, gOptions.rounds) : Press{};
    std::printf("%-30s %10d %-8s %9.2f %9.2f", what, ours->model()->rowCount(), key.label, a.best,
                a.median);
    if (stock)
      std::printf(" %9.1f %9.1f %8.3f", b.best, b.median, a.median / b.median);
    else
      std::printf(" %9s %9s %8s", "-", "-", "-");
    if (gOptions.before)
      std::printf(" %9.1f", genericSearch(*ours->model(), key));
    else
      std::printf(" %9s", "-");
    const char* same = !stock ? "" : a.row == b.row ? "same" : "DIFFERENT";
    std::printf(" %8.3f %9d %s\n", a.median / kTargetMs, a.row, same);
    std::fflush(stdout);
  }
}

void header() {
  std::printf("%-30s %10s %-8s %9s %9s %9s %9s %8s %9s %8s %9s\n", "view", "items", "key",
              "best ms", "median", "stock ms", "median", "x stock", "before ms", "x 50 ms",
              "moved to");
}

// The list views of the program and of the toolkit over one element list.
void listKeys(const char* what, orv::ByteTableModel& list, const std::vector<Key>& keys) {
  orv::UniformListView ours;
  ours.setModel(&list);
  ours.resize(184, 272);
  ours.show();
  std::unique_ptr<QStringListModel> plain;
  std::unique_ptr<QListView> stock;
  if (gOptions.stock) {
    const std::vector<QString> texts = shownColumn(list, 0);
    plain = std::make_unique<QStringListModel>(QStringList(texts.begin(), texts.end()));
    stock = std::make_unique<QListView>();
    stock->setEditTriggers(QAbstractItemView::NoEditTriggers);
    stock->setUniformItemSizes(true);
    stock->setModel(plain.get());
    stock->resize(184, 272);
    stock->show();
  }
  QApplication::processEvents();
  compare(what, &ours, stock.get(), keys);
}

void tableKeys(const char* what, orv::ByteTableModel& table, const std::vector<Key>& keys) {
  orv::UniformTableView ours;
  ours.setModel(&table);
  ours.resize(368, 424);
  ours.show();
  std::unique_ptr<PlainTable> plain;
  std::unique_ptr<QTableView> stock;
  if (gOptions.stock) {
    plain = std::make_unique<PlainTable>(table.rowCount(), table.columnCount());
    for (const Key& key : keys) plain->setColumn(key.column, shownColumn(table, key.column));
    stock = std::make_unique<QTableView>();
    stock->setEditTriggers(QAbstractItemView::NoEditTriggers);  // keys search, as in ours
    stock->setSelectionBehavior(QAbstractItemView::SelectRows);
    stock->setModel(plain.get());
    stock->resize(368, 424);
    stock->show();
  }
  QApplication::processEvents();
  compare(what, &ours, stock.get(), keys);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string benchFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc)
      gOptions.rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--no-stock")
      gOptions.stock = false;
    else if (arg == "--no-before")
      gOptions.before = false;
    else
      benchFile = arg;
  }
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  // Presses a few milliseconds apart each start a new search.
  QApplication::setKeyboardInputInterval(1);

  if (benchFile.empty()) {
    benchFile = orv::bench::GeneratedBenchmarkFile("orvanta_keysearch_bench.kml");
    if (benchFile.empty()) return 1;
  }
  const std::string file = orv::ReadWholeFileAsText(benchFile);
  std::printf("benchmark file %s (%zu bytes); %d presses per key, each from row 0\n\n",
              benchFile.c_str(), file.size(), gOptions.rounds);

  Clock::time_point t0 = Clock::now();
  orv::ByteTableModel list({QString()});
  list.setDistinctTexts(true);
  list.setSingleLineDisplay(true);
  fillElementList(file, list);
  orv::ByteTableModel table(resultHeaders());
  table.setSingleLineDisplay(true);
  for (std::string_view pattern : orv::kPresetPatterns)
    orv::ExtractPatternToResultTable(pattern, file, table);
  table.flush();
  std::printf("filled from the file: %d items, %d rows (%.0f ms)\n", list.rowCount(),
              table.rowCount(), msSince(t0));

  // Items of the element list all start with "<": a letter finds none and
  // searches the whole list, the worst case of the toolkit's search.
  const std::vector<Key> listLetters = {{"p", QStringLiteral("p"), 0},
                                        {"<", QStringLiteral("<"), 0},
                                        {"<co", QStringLiteral("<co"), 0}};
  const std::vector<Key> tinyLetters = {{"a", QStringLiteral("a"), 0},
                                        {"<", QStringLiteral("<"), 0}};
  // No place name starts with q, nor a longitude with 9: the whole column is
  // searched. 朝 starts one name in about 40 rows, x one in 10.
  const std::vector<Key> tableLetters = {{"q 名字", QStringLiteral("q"), orv::kColName},
                                         {"朝 名字", QStringLiteral("朝"), orv::kColName},
                                         {"x 名字", QStringLiteral("x"), orv::kColName},
                                         {"9 经度", QStringLiteral("9"), orv::kColLongitude}};
  header();
  {
    std::string tiny;
    tiny.reserve(30'000'000);
    for (int i = 0; i < 10'000'000; ++i) tiny += "<a>";
    orv::ByteTableModel tinyList({QString()});
    tinyList.setDistinctTexts(true);
    tinyList.setSingleLineDisplay(true);
    fillElementList(tiny, tinyList);
    listKeys("element list, 10M <a>", tinyList, tinyLetters);
  }
  listKeys("element list, benchmark file", list, listLetters);
  tableKeys("result table, benchmark file", table, tableLetters);

  // Ten million rows: the file's rows over and over (names, then coordinates),
  // then its named rows only, each with a name to test.
  constexpr int kBigRows = 10'000'000;
  std::vector<int> named;
  for (int r = 0; r < table.rowCount(); ++r)
    if (!table.cell(r, orv::kColName).empty()) named.push_back(r);
  for (const bool namesOnly : {false, true}) {
    orv::ByteTableModel big(resultHeaders());
    big.setSingleLineDisplay(true);
    std::array<std::string_view, orv::kResultColumns> cells;
    for (int r = 0; r < kBigRows; ++r) {
      const int from =
          namesOnly ? named[static_cast<size_t>(r) % named.size()] : r % table.rowCount();
      for (int c = 0; c < orv::kResultColumns; ++c)
        cells[static_cast<size_t>(c)] = table.cell(from, c);
      big.appendRow(std::span<const std::string_view>(cells));
    }
    big.flush();
    if (namesOnly)
      tableKeys("result table, 10M named rows", big, {tableLetters[0], tableLetters[1]});
    else
      tableKeys("result table, 10M rows", big, tableLetters);
  }
  return 0;
}
