// Memory running out during an analysis, and what an analysis holds.
//
// This program's operator new keeps count of the bytes it hands out and can
// be told to refuse every request from a given size on, so that running out
// of memory is met at a chosen step of a command, without ending the tests.
// Every form of new and delete is replaced (plain, array, nothrow, aligned),
// so that whatever one form hands out, the matching delete takes back through
// the same allocator, and the toolkit's nothrow requests are counted as well.
#include <malloc.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "app/file_results_window.h"
#include "search/extraction.h"
#include "tests/app/app_fixture.h"

namespace {

std::atomic<size_t> gRefuseFrom{0};  // 0: every request is served
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

// `align` 0 for the default alignment of malloc.
void* allocate(size_t n, size_t align = 0) {
  const size_t refuse = gRefuseFrom.load(std::memory_order_relaxed);
  if (refuse != 0 && n >= refuse) throw std::bad_alloc();
  void* p = nullptr;
  if (align == 0) {
    p = std::malloc(n ? n : 1);
  } else if (::posix_memalign(&p, std::max(align, sizeof(void*)), n ? n : 1) != 0) {
    p = nullptr;
  }
  if (!p) throw std::bad_alloc();
  const long long live =
      gLive.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed) +
      static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeak.load(std::memory_order_relaxed);
  while (live > peak && !gPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void* allocateOrNull(size_t n, size_t align = 0) noexcept {
  try {
    return allocate(n, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void release(void* p) {
  if (!p) return;
  gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

size_t alignOf(std::align_val_t a) { return static_cast<size_t>(a); }

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n); }
void* operator new(size_t n, std::align_val_t a) { return allocate(n, alignOf(a)); }
void* operator new[](size_t n, std::align_val_t a) { return allocate(n, alignOf(a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(n, alignOf(a));
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateOrNull(n, alignOf(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

// Refuses requests of at least `bytes` while it lives.
struct RefuseLargeRequests {
  explicit RefuseLargeRequests(size_t bytes) { gRefuseFrom = bytes; }
  ~RefuseLargeRequests() { gRefuseFrom = 0; }
};

// Bytes held through operator new now, and the most held since the last reset.
long long liveBytes() { return gLive.load(); }
void resetPeak() { gPeak = gLive.load(); }
long long peakBytes() { return gPeak.load(); }

// A placemark file large enough that each step of an analysis asks for
// blocks of 64 KiB or more.
std::string manyPlacemarks(int count) {
  std::string kml = "<kml><Document>\n";
  for (int i = 0; i < count; ++i)
    kml += "<Placemark id=\"p" + std::to_string(i) + "\"><name>N" + std::to_string(i) +
           "</name><Point><coordinates>116." + std::to_string(i) +
           ",39.9,0</coordinates></Point></Placemark>\n";
  return kml + "</Document></kml>\n";
}

constexpr size_t kRefused = 64 << 10;

enum class RunsOut { BeforeReading, InExtraction, InTagSearch, InElementList };

struct OutOfMemoryCase {
  const char* name;
  RunsOut when;
};

void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

class OutOfMemoryTest : public MainWindowTest,
                        public ::testing::WithParamInterface<OutOfMemoryCase> {};

// Memory running out in any step of the analysis ends neither the program nor
// the command badly: a file that cannot be held reads as empty text; later,
// the rows and tags of that analysis are dropped, the user is told with the
// error icon, and the next analysis works as usual.
TEST_P(OutOfMemoryTest, AnalysisDropsItsResultsAndTheProgramGoesOn) {
  checkPatterns({0, 3});
  analyze(dataFile("sample.kml"));
  const Strings rowsBefore = column(*form().resultTable, 0);
  const Strings namesBefore = column(*form().resultTable, 1);
  ASSERT_FALSE(rowsBefore.empty());

  TempDir dir;
  const std::string path = dir.write("many.kml", manyPlacemarks(20000));
  const RunsOut when = GetParam().when;
  std::optional<RefuseLargeRequests> refuse;
  if (when == RunsOut::BeforeReading) refuse.emplace(kRefused);
  form().onStepDone = [&](const char* step) {
    if ((when == RunsOut::InExtraction && std::string(step) == "read") ||
        (when == RunsOut::InTagSearch && std::string(step) == "extraction"))
      refuse.emplace(kRefused);
  };
  dialogs.onMessage = [&](const ScriptedDialogs::Shown& m) {
    if (when == RunsOut::InElementList && m.icon == MessageIcon::Information)
      refuse.emplace(kRefused);
  };
  const size_t messages = dialogs.messages().size();
  analyze(path);
  refuse.reset();
  form().onStepDone = nullptr;
  dialogs.onMessage = nullptr;

  const std::vector<ScriptedDialogs::Shown> shown = dialogs.messages();
  ASSERT_GT(shown.size(), messages);
  EXPECT_EQ(files().back(), path);
  EXPECT_TRUE(control<QPushButton>("提取按钮")->isEnabled());
  // A file too large to hold is an empty text, as one that cannot be read,
  // but the user learns why its analysis shows nothing: no timing message of
  // a search that never saw the file, only the out-of-memory message.
  if (when == RunsOut::BeforeReading) {
    EXPECT_EQ(CurrentText, "");
    ASSERT_EQ(shown.size(), messages + 1);
  }
  EXPECT_EQ(shown.back().text, kOutOfMemoryMessage);
  EXPECT_EQ(shown.back().icon, MessageIcon::Error);
  EXPECT_EQ(shown.back().title, "提取");
  EXPECT_EQ(column(*form().resultTable, 0), rowsBefore);
  EXPECT_EQ(column(*form().resultTable, 1), namesBefore);
  EXPECT_EQ(form().resultTable->rowCount(), static_cast<int>(rowsBefore.size()));
  EXPECT_TRUE(elements().empty());

  // The program goes on: the same file analysed again gives everything.
  analyze(path);
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Information);
  EXPECT_EQ(form().resultTable->rows(), static_cast<int>(rowsBefore.size()) + 2 * 20000);
  EXPECT_EQ(form().resultTable->cell(static_cast<int>(rowsBefore.size()) + 19999, 1), "N19999");
  EXPECT_EQ(elements().size(), 2u + 4u * 20000u);
  EXPECT_EQ(elements().back(), "<coordinates>");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OutOfMemoryTest,
    ::testing::Values(OutOfMemoryCase{"before_reading", RunsOut::BeforeReading},
                      OutOfMemoryCase{"in_extraction", RunsOut::InExtraction},
                      OutOfMemoryCase{"in_tag_search", RunsOut::InTagSearch},
                      OutOfMemoryCase{"in_element_list", RunsOut::InElementList}),
    [](const ::testing::TestParamInfo<OutOfMemoryCase>& info) {
      return std::string(info.param.name);
    });

// The per-file search takes its rows back as well, and says why.
TEST_F(MainWindowTest, PerFileSearchOutOfMemoryDropsItsRows) {
  TempDir dir;
  const std::string path = dir.write("many.kml", manyPlacemarks(20000));
  form().fileList->setChecked(form().fileList->addItem(path, path), true);
  {
    RefuseLargeRequests refuse(kRefused);
    click("按钮2");
  }
  ASSERT_TRUE(window->fileResultsWindow());
  EXPECT_EQ(window->fileResultsWindow()->table()->rows(), 0);
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_EQ(dialogs.messages().back().text, kOutOfMemoryMessage);
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Error);

  click("按钮2");
  ASSERT_EQ(window->fileResultsWindow()->table()->rows(), 1);
  EXPECT_TRUE(
      window->fileResultsWindow()->table()->cell(0, 1).ends_with("<name>N19999</name>\r\n"));
}

// The extraction over the listed files takes its rows back as well. The file
// is small enough to be read; the table's first block of rows is not.
TEST_F(MainWindowTest, ListedFilesExtractionOutOfMemoryDropsItsRows) {
  TempDir dir;
  std::string kml;
  for (int i = 0; i < 100; ++i) kml += "<name>N" + std::to_string(i) + "</name>";
  ASSERT_LT(kml.size(), kRefused);
  const std::string path = dir.write("names.kml", kml);
  checkPatterns({0});
  form().fileList->addItem(path, path);
  form().fileList->flush();
  {
    RefuseLargeRequests refuse(kRefused);
    click("按钮6");
  }
  EXPECT_EQ(form().resultTable->rows(), 0);
  EXPECT_EQ(CurrentText, kml);
  ASSERT_FALSE(dialogs.messages().empty());
  EXPECT_EQ(dialogs.messages().back().text, kOutOfMemoryMessage);
  EXPECT_EQ(dialogs.messages().back().icon, MessageIcon::Error);

  click("按钮6");
  ASSERT_EQ(form().resultTable->rows(), 100);
  EXPECT_EQ(form().resultTable->cell(99, 1), "N99");
}

// Files too large to hold among many that can be read, for the extraction
// over the listed files and the per-file search: each gives what an empty
// file gives and the run goes on, and once it has ended one message names
// them (the first ten by path, then their count), so that their missing
// values are not taken for files without any.
struct TooLargeCase {
  const char* name;
  const char* button;
  int large;  // files too large to hold, between two that can be read
};

void PrintTo(const TooLargeCase& c, std::ostream* os) { *os << c.name; }

class TooLargeFilesTest : public MainWindowTest,
                          public ::testing::WithParamInterface<TooLargeCase> {};

TEST_P(TooLargeFilesTest, ReadAsEmptyAndNamedOnceAfterTheRun) {
  const TooLargeCase& c = GetParam();
  const bool perFile = std::string(c.button) == "按钮2";
  constexpr size_t kRefusedFrom = 256 << 10;
  TempDir dir;
  const auto names = [](const char* prefix, size_t bytes) {
    std::string kml;
    for (int i = 0; kml.size() < bytes; ++i)
      kml += "<name>" + std::string(prefix) + std::to_string(i) + "</name>";
    return kml;
  };
  std::vector<std::string> paths = {dir.write("first.kml", "<name>F0</name><name>F1</name>")};
  std::vector<std::string> large;
  for (int i = 0; i < c.large; ++i)
    large.push_back(dir.write("large" + std::to_string(i) + ".kml", names("L", kRefusedFrom)));
  paths.insert(paths.end(), large.begin(), large.end());
  paths.push_back(dir.write("last.kml", "<name>Z0</name>"));
  for (const std::string& p : paths)
    form().fileList->setChecked(form().fileList->addItem(p, p), true);
  form().fileList->flush();
  checkPatterns({0});

  std::string expected = kOutOfMemoryMessage;
  for (int i = 0; i < c.large && i < 10; ++i) expected += "\n" + large[static_cast<size_t>(i)];
  if (c.large > 10) expected += "\n……共" + std::to_string(c.large) + "个文件";

  for (const bool refused : {true, false}) {
    const size_t before = dialogs.messages().size();
    {
      std::optional<RefuseLargeRequests> refuse;
      if (refused) refuse.emplace(kRefusedFrom);
      // The message comes once the run is over: every row is in the table.
      dialogs.onMessage = [&](const ScriptedDialogs::Shown&) {
        const ByteTableModel* t =
            perFile ? window->fileResultsWindow()->table() : form().resultTable;
        EXPECT_EQ(t->rows(), perFile ? static_cast<int>(paths.size()) : 3);
      };
      if (!perFile) form().resultTable->clearRows();
      click(c.button);
      dialogs.onMessage = nullptr;
    }
    const std::vector<ScriptedDialogs::Shown> shown = dialogs.messages();
    if (!refused) {
      EXPECT_EQ(shown.size(), before);
    } else {
      ASSERT_EQ(shown.size(), before + 1);
      EXPECT_EQ(shown.back().text, expected);
      EXPECT_EQ(shown.back().icon, MessageIcon::Error);
      EXPECT_EQ(shown.back().title, "提取");
    }

    if (perFile) {
      const ByteTableModel& t = *window->fileResultsWindow()->table();
      ASSERT_EQ(t.rows(), static_cast<int>(paths.size()));
      EXPECT_EQ(t.cell(0, 1), "\r\n<name>F0</name>\r\n\r\n<name>F1</name>\r\n");
      for (int r = 1; r <= c.large; ++r) {
        EXPECT_EQ(t.cell(r, 0), std::to_string(r + 1));
        EXPECT_EQ(t.cell(r, 1).empty(), refused) << r;
      }
      EXPECT_EQ(t.cell(c.large + 1, 1), "\r\n<name>Z0</name>\r\n");
    } else {
      const Strings values = column(*form().resultTable, 1);
      ASSERT_GE(values.size(), 3u);
      EXPECT_EQ(values.size() == 3, refused) << values.size();
      EXPECT_EQ(values.front(), "F0");
      EXPECT_EQ(values[1], "F1");
      EXPECT_EQ(values.back(), "Z0");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, TooLargeFilesTest,
                         ::testing::Values(TooLargeCase{"listed_one", "按钮6", 1},
                                           TooLargeCase{"listed_twelve", "按钮6", 12},
                                           TooLargeCase{"per_file_one", "按钮2", 1},
                                           TooLargeCase{"per_file_twelve", "按钮2", 12}),
                         [](const ::testing::TestParamInfo<TooLargeCase>& info) {
                           return std::string(info.param.name);
                         });

// A second analysis never holds the previous text and the new one at once.
TEST_F(MainWindowTest, NextFileIsReadAfterThePreviousTextIsLetGo) {
  TempDir dir;
  const std::string first = dir.write("first.kml", manyPlacemarks(40000));
  const std::string second = dir.write("second.kml", manyPlacemarks(40000));
  analyze(first);
  ASSERT_EQ(CurrentText.size(), readFile(first).size());
  long long readPeak = 0;
  long long liveBefore = 0;
  form().onStepDone = [&](const char* step) {
    if (std::string(step) == "read") readPeak = peakBytes() - liveBefore;
  };
  liveBefore = liveBytes();
  resetPeak();
  analyze(second);
  // Reading needs the new text's bytes only; the old text is gone by then.
  EXPECT_LT(readPeak, static_cast<long long>(CurrentText.size()) / 2) << readPeak;
  EXPECT_EQ(CurrentText, readFile(second));
}

// Tags that repeat cost the element list about a byte each, not their text
// again: a file made only of one short tag stays small once listed.
TEST_F(MainWindowTest, RepeatedTagsAreKeptOnce) {
  TempDir dir;
  std::string kml;
  for (int i = 0; i < 1'000'000; ++i) kml += "<a>";
  const std::string path = dir.write("tags.kml", kml);
  const long long before = liveBytes();
  resetPeak();
  analyze(path);
  ASSERT_EQ(form().elementList->rows(), 1'000'000);
  EXPECT_EQ(form().elementList->cell(999'999, 0), "<a>");
  const long long held = liveBytes() - before;
  const long long peak = peakBytes() - before;
  // The text itself (3 MB) plus about a byte a tag.
  EXPECT_LT(held, static_cast<long long>(kml.size()) * 3 / 2) << held;
  EXPECT_LT(peak, static_cast<long long>(kml.size()) * 5 / 2) << peak;
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// Bytes the C library's allocator has handed out and not taken back: what
// operator new serves and what the toolkit's containers take from malloc.
long long mallocInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
}

// The list and table views keep nothing per row: once shown and laid out,
// a long list costs what its model holds (the text and about a byte a tag;
// two short cells a row) and a little more, however many rows there are.
TEST_F(MainWindowTest, ViewsKeepNothingPerRow) {
  struct Case {
    const char* name;
    std::string text;
    int rows;
    bool names;               // the name pattern checked
    long long modelBytesRow;  // what the model holds per row at most
  };
  std::string tags;
  for (int i = 0; i < 1'000'000; ++i) tags += "<a>";
  std::string placemarks;
  for (int i = 0; i < 300'000; ++i) placemarks += "<name>N" + std::to_string(i % 1000) + "</name>";
  const Case cases[] = {
      {"element list of a million tags", tags, 1'000'000, false, 1},
      {"result table of 300,000 names", placemarks, 300'000, true, 16},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    if (c.names) checkPatterns({0});
    window->show();
    QCoreApplication::processEvents();
    TempDir dir;
    const std::string path = dir.write("rows.kml", c.text);
    const long long before = mallocInUse();
    analyze(path);
    // Let the views lay out and paint whatever they would, batch after batch.
    for (int i = 0; i < 200; ++i) QCoreApplication::processEvents();
    const long long held = mallocInUse() - before;
    const long long model = static_cast<long long>(c.text.size()) + c.modelBytesRow * c.rows;
    EXPECT_LT(held, model + (1 << 20)) << c.name << ": " << held << " bytes held";
  }
}

// Memory running out while the element viewer copies an element ends
// neither the program nor anything but the text view's content: the user is
// told as when an analysis runs out, the element list and the result table
// stay as they were, and the next selection shows the element.
TEST_F(MainWindowTest, ElementViewerOutOfMemoryIsToldAndChangesNothing) {
  checkPatterns({0});
  TempDir dir;
  analyze(dir.write("many.kml", manyPlacemarks(20000)));
  const Strings names = column(*form().resultTable, 1);
  const Strings tags = elements();
  ASSERT_EQ(tags.front(), "<kml>");
  auto* view = control<QAbstractItemView>("列表框1");
  const auto select = [view](int row) {
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
  };
  const size_t messages = dialogs.messages().size();
  {
    RefuseLargeRequests refuse(kRefused);
    select(0);
  }
  const std::vector<ScriptedDialogs::Shown> shown = dialogs.messages();
  ASSERT_EQ(shown.size(), messages + 1);
  EXPECT_EQ(shown.back().text, kOutOfMemoryMessage);
  EXPECT_EQ(shown.back().icon, MessageIcon::Error);
  EXPECT_EQ(shown.back().title, "提取");
  EXPECT_EQ(column(*form().resultTable, 1), names);
  EXPECT_EQ(elements(), tags);
  EXPECT_EQ(form().textView->bytes(), "<kml>");

  select(1);
  select(0);
  EXPECT_EQ(form().textView->bytes(), CurrentText.substr(0, CurrentText.size() - 1) + "\r\n");
  EXPECT_EQ(dialogs.messages().size(), messages + 1);
}

// A selection copies the element once, and lets the element shown before go
// first: at no moment does it hold more than the one copy it shows.
TEST_F(MainWindowTest, ElementViewerHoldsOneCopyOfTheElement) {
  TempDir dir;
  analyze(dir.write("large.kml", manyPlacemarks(60000)));
  ASSERT_GT(CurrentText.size(), ByteTextView::kLargeText);
  auto* view = control<QAbstractItemView>("列表框1");
  const Strings tags = elements();
  for (const std::string tag : {"<Document>", "<kml>", "<Document>"}) {
    const int row = static_cast<int>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
    const long long before = liveBytes();
    resetPeak();
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect);
    const size_t shown = form().textView->bytes().size();
    ASSERT_GT(shown, ByteTextView::kLargeText) << tag;
    EXPECT_LT(peakBytes() - before, static_cast<long long>(shown) + (1 << 20)) << tag;
  }
}

}  // namespace
}  // namespace orv::test
