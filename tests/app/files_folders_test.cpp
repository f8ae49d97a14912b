/*
 * Drives the main window's file list commands: adding files through a many-files dialog, listing
 * the KML files under a chosen folder, and extracting the checked patterns over every listed file
 * into the result table. tree() writes each file with one name element that holds its relative
 * path. That way names(), read from result column 1, tells which files were read and in what
 * order. Dialog answers are queued before the click that shows the dialog. runLater and
 * BeforeSubFolderOpens act in the middle of a running search, while it processes messages or just
 * before it opens a sub-folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QMenuBar>
#include <QMetaObject>
#include <algorithm>
#include <set>

#include "platform/open_file_dialog.h"
#include "search/add_files.h"
#include "search/folder_search.h"
#include "search/listed_extraction.h"
#include "tests/app/app_fixture.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

class FilesFoldersTest : public MainWindowTest {
 protected:
  // Writes each file with its own relative path as its one name element.
  void tree(const TempDir& d, const Strings& files) {
    for (const std::string& f : files) {
      // Makes every parent folder of the file. mkdir's result is ignored, so a folder already made
      // for an earlier file is simply met again.
      for (size_t at = f.find('/'); at != std::string::npos; at = f.find('/', at + 1))
        ::mkdir((d.path() + "/" + f.substr(0, at)).c_str(), 0755);
      d.write(f, "<name>" + f + "</name>");
    }
  }
  Strings fullPaths() const {
    // Reads the full path kept hidden beside each list item.
    Strings out;
    for (int i = 0; i < window->form().fileList->count(); ++i)
      out.emplace_back(window->form().fileList->hidden(i));
    return out;
  }
  Strings names() const { return column(*window->form().resultTable, 1); }
  Strings sorted(Strings s) const {
    std::sort(s.begin(), s.end());
    return s;
  }
  void runLater(std::function<void()> fn) {
    // The queued call runs only when the command under test processes messages, which puts it in
    // the middle of that command.
    QMetaObject::invokeMethod(window.get(), std::move(fn), Qt::QueuedConnection);
  }
  TempDir dir;
};

// The list is depth first: under every folder the items form one block, the
// folder's own files first, then each sub-folder's block.
void expectDepthFirst(const Strings& items) {
  ASSERT_FALSE(items.empty());
  // Gathers every folder prefix ending in "/", plus "" for the chosen folder itself.
  std::set<std::string> folders{""};
  for (const std::string& item : items)
    for (size_t at = item.find('/'); at != std::string::npos; at = item.find('/', at + 1))
      folders.insert(item.substr(0, at + 1));
  for (const std::string& folder : folders) {
    std::vector<size_t> under;
    bool inSubFolder = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].compare(0, folder.size(), folder) != 0) continue;
      under.push_back(i);
      const bool own = items[i].find('/', folder.size()) == std::string::npos;
      if (own) {
        // A file directly in the folder may not come after any item from one of its sub-folders.
        EXPECT_FALSE(inSubFolder) << items[i] << " after a sub-folder of '" << folder << "'";
      }
      inSubFolder = inSubFolder || !own;
    }
    // The items under a folder must be consecutive. For example, {"S/a", "U/b", "S/c"} splits
    // "S/".
    EXPECT_EQ(under.back() - under.front() + 1, under.size()) << "'" << folder << "' is split";
  }
}

// ---- adding several files ----

TEST_F(FilesFoldersTest, AddFilesAppendsBareNamesKeepingFullPaths) {
  const std::string other = dir.path() + "/other";
  struct Case {
    const char* what;
    std::optional<Strings> chosen;
    Strings items, paths;
  } cases[] = {
      {"cancel", std::nullopt, {"listed"}, {"/kept/listed"}},
      {"one file", Strings{"/m/a.kml"}, {"listed", "a.kml"}, {"/kept/listed", "/m/a.kml"}},
      {"three in dialog order",
       Strings{"/m/c.kml", "/m/a.kml", "/m/b.kml"},
       {"listed", "c.kml", "a.kml", "b.kml"},
       {"/kept/listed", "/m/c.kml", "/m/a.kml", "/m/b.kml"}},
      {"a ; and Chinese in a name",
       Strings{"/m/x;y 中文.kml", "/m/z.kml"},
       {"listed", "x;y 中文.kml", "z.kml"},
       {"/kept/listed", "/m/x;y 中文.kml", "/m/z.kml"}},
      {"at the root",
       Strings{"/a.kml", "/b.kml"},
       {"listed", "a.kml", "b.kml"},
       {"/kept/listed", "/a.kml", "/b.kml"}},
  };
  // Each case starts from one listed item, with CurrentText and SelectedFolder set so that the
  // test can show adding files leaves both unchanged.
  for (const Case& c : cases) {
    form().fileList->clearItems();
    form().fileList->addItem("listed", "/kept/listed");
    CurrentText = "text of the file read last";
    SelectedFolder = "/chosen/";
    // An empty optional answers the dialog as cancelled, and the list keeps only its one item.
    dialogs.manyFileAnswers.push_back(c.chosen);
    dialogs.shown.clear();
    click("按钮4");
    EXPECT_EQ(files(), c.items) << c.what;
    EXPECT_EQ(fullPaths(), c.paths) << c.what;
    // Added items are never checked.
    for (int i = 0; i < form().fileList->count(); ++i)
      EXPECT_FALSE(form().fileList->isChecked(i)) << c.what;
    EXPECT_EQ(CurrentText, "text of the file read last") << c.what;
    EXPECT_EQ(SelectedFolder, "/chosen/") << c.what;
    ASSERT_EQ(dialogs.shown.size(), 1u) << c.what;
    EXPECT_EQ(dialogs.shown[0].kind, "openMany");
    EXPECT_EQ(dialogs.shown[0].title, "打开KML文件");
    EXPECT_EQ(dialogs.shown[0].text, "KML文件|*.KML");
  }
  // Every open-many dialog was started with an empty start folder.
  EXPECT_EQ(dialogs.startFolders, Strings(std::size(cases), ""));
}

TEST_F(FilesFoldersTest, AddingTheSameFilesAgainListsThemTwice) {
  // Adding the same two files twice does not drop duplicates.
  for (int i = 0; i < 2; ++i) {
    dialogs.manyFileAnswers.push_back(Strings{"/m/a.kml", "/m/b.kml"});
    window->OnToolbarClicked(2);
  }
  EXPECT_EQ(files(), (Strings{"a.kml", "b.kml", "a.kml", "b.kml"}));
}

TEST_F(FilesFoldersTest, ChoiceTooLargeForTheBufferSaysSoAndAddsNothing) {
  // 500 paths of 22 bytes each are more than the chosen-files buffer holds, so only the error
  // message is shown.
  dialogs.manyFileAnswers.push_back(Strings(500, "/m/0123456789abcdefghi"));
  window->menuBar()->findChild<QAction*>("OnMenuAddFiles")->trigger();
  EXPECT_TRUE(files().empty());
  const auto shown = dialogs.messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kTooManyFilesMessage);
  EXPECT_EQ(shown[0].icon, MessageIcon::Error);
}

TEST_F(FilesFoldersTest, FilesAddedFromTwoFoldersAreReadByTheirFullPaths) {
  TempDir second;
  tree(dir, {"one.kml"});
  tree(second, {"one.kml", "two.kml"});
  dialogs.manyFileAnswers.push_back(Strings{dir.path() + "/one.kml"});
  dialogs.manyFileAnswers.push_back(
      Strings{second.path() + "/one.kml", second.path() + "/two.kml"});
  click("按钮4");
  click("按钮4");
  // SelectedFolder names only the first folder, yet the second folder's files are still read,
  // because each item is read by its kept full path.
  SelectedFolder = dir.path() + "/";
  checkPatterns({0});
  click("按钮6");
  EXPECT_EQ(files(), (Strings{"one.kml", "one.kml", "two.kml"}));
  EXPECT_EQ(names(), (Strings{"one.kml", "one.kml", "two.kml"}));
  // CurrentText ends as the text of the file read last.
  EXPECT_EQ(CurrentText, "<name>two.kml</name>");
}

// ---- folder search ----

TEST_F(FilesFoldersTest, FolderOrderIsDepthFirstWithEachFoldersFilesFirst) {
  tree(dir, {"A.KML", "S/B.KML", "S/T/C.KML", "U/D.KML"});
  dialogs.folderAnswers.push_back(dir.path());
  click("按钮1");
  const Strings sFirst = {"A.KML", "S/B.KML", "S/T/C.KML", "U/D.KML"};
  const Strings uFirst = {"A.KML", "U/D.KML", "S/B.KML", "S/T/C.KML"};
  // Whether S or U comes first depends on the order in which the folder is read, so both orders
  // are accepted.
  EXPECT_TRUE(files() == sFirst || files() == uFirst) << ::testing::PrintToString(files());
  EXPECT_EQ(SelectedFolder, dir.path() + "/");
  // SelectedFolder joined with an item's relative text must lead to that file.
  for (int i = 0; i < form().fileList->count(); ++i)
    EXPECT_EQ(readFile(SelectedFolder + std::string(form().fileList->text(i))),
              "<name>" + std::string(form().fileList->text(i)) + "</name>");
  EXPECT_EQ(window->focusWidget(), control<QAbstractItemView>("列表框1"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "folder");
  EXPECT_EQ(dialogs.shown[0].title, "请选择文件夹,搜索KML");
}

TEST_F(FilesFoldersTest, BadTreeListsEveryKmlFileOnceAndNothingElse) {
  // The names cover extensions in any case, hidden files and folders, a folder named x.kml that is
  // entered but not listed, a non-KML file and Chinese names.
  tree(dir, {"a.kml", "B.KML", "c.Kml", ".hidden.kml", "skip.txt", "x.kml/in.kml",
             "sub/deep/er/last.kml", "sub/x;y 中文.kml", "中文目录/f.KML", ".dot/g.kml"});
  const std::string d = dir.path();
  // A link back to the parent folder makes a cycle that must not be followed over and over.
  ASSERT_EQ(::symlink("..", (d + "/sub/up").c_str()), 0);  // a link cycle
  // A link named like a KML file but leading to a folder, and the named pipe below, must not be
  // listed.
  ASSERT_EQ(::symlink("sub", (d + "/sub.kml").c_str()), 0);
  ASSERT_EQ(::mkfifo((d + "/pipe.kml").c_str(), 0644), 0);
  dialogs.folderAnswers.push_back(d + "/");  // already ends with the separator
  window->OnToolbarClicked(3);
  EXPECT_EQ(sorted(files()),
            sorted({"a.kml", "B.KML", "c.Kml", ".hidden.kml", "x.kml/in.kml",
                    "sub/deep/er/last.kml", "sub/x;y 中文.kml", "中文目录/f.KML", ".dot/g.kml"}));
  expectDepthFirst(files());
  // A chosen path that already ends in "/" gets no second separator.
  EXPECT_EQ(SelectedFolder, d + "/");
  Strings expected;
  for (const std::string& f : files()) expected.push_back(d + "/" + f);
  EXPECT_EQ(fullPaths(), expected);
}

TEST_F(FilesFoldersTest, CancelRunTwiceAndEmptyFolder) {
  tree(dir, {"a.kml", "s/b.kml"});
  TempDir empty;
  tree(empty, {"s/none.txt"});
  form().resultTable->appendRow("kept");
  // Running twice gives the same list, replaced rather than appended. Cancelling empties the list
  // and SelectedFolder and does not move the focus. A folder holding only a text file lists
  // nothing but still sets the folder and the focus. The result table keeps its one row
  // throughout.
  struct Step {
    std::optional<std::string> answer;
    Strings items;
    std::string selected;
    bool focused;
  } steps[] = {
      {dir.path(), {"a.kml", "s/b.kml"}, dir.path() + "/", true},
      {dir.path(), {"a.kml", "s/b.kml"}, dir.path() + "/", true},
      {std::nullopt, {}, "", false},
      {empty.path(), {}, empty.path() + "/", true},
  };
  for (const Step& s : steps) {
    // The focus is put on another control first, so the check below shows whether the command
    // moved it.
    control<QWidget>("按钮2")->setFocus();
    dialogs.folderAnswers.push_back(s.answer);
    window->menuBar()->findChild<QAction*>("OnMenuSearchFolder")->trigger();
    EXPECT_EQ(files(), s.items);
    EXPECT_EQ(SelectedFolder, s.selected);
    EXPECT_EQ(window->focusWidget() == control<QAbstractItemView>("列表框1"), s.focused);
    EXPECT_EQ(form().resultTable->rows(), 1);
  }
}

TEST_F(FilesFoldersTest, ClosingTheWindowDuringTheSearchEndsIt) {
  Strings many;
  for (int i = 0; i < 30; ++i) many.push_back("f" + std::to_string(i) + "/a.kml");
  tree(dir, many);
  bool closedEvent = false;
  // The close runs while the search processes messages. The search then ends early, listing fewer
  // than the 30 files, and gives the list no focus.
  runLater([&] { closedEvent = window->close(); });
  dialogs.folderAnswers.push_back(dir.path());
  click("按钮1");
  EXPECT_TRUE(closedEvent);
  EXPECT_LT(files().size(), many.size());
  EXPECT_NE(window->focusWidget(), control<QAbstractItemView>("列表框1"));
}

TEST_F(FilesFoldersTest, SecondFolderCommandDuringASearchReplacesIt) {
  Strings many;
  for (int i = 0; i < 30; ++i) many.push_back("f" + std::to_string(i) + "/a.kml");
  tree(dir, many);
  TempDir second;
  tree(second, {"x.kml", "y/z.kml"});
  checkPatterns({0});
  // All four pairings of the list-only command (button 1) and the folder extraction (button 3).
  // The inner command, queued, runs during the outer one and takes the second queued folder.
  for (const char* outer : {"按钮1", "按钮3"}) {
    for (const char* inner : {"按钮1", "按钮3"}) {
      const std::string what = std::string(outer) + " then " + inner;
      dialogs.folderAnswers = {dir.path(), second.path()};
      runLater([&] { click(inner); });
      click(outer);
      EXPECT_EQ(files(), (Strings{"x.kml", "y/z.kml"})) << what;
      EXPECT_EQ(SelectedFolder, second.path() + "/") << what;
      // Rows remain only when the replacing command extracts. When button 1 replaces it, the outer
      // extraction leaves no rows.
      const Strings rows = std::string(inner) == "按钮3" ? Strings{"x.kml", "y/z.kml"} : Strings{};
      EXPECT_EQ(names(), rows) << what;
    }
  }
}

// A chain of 2,000 folders with a file every 100 levels, searched with far
// fewer files allowed open than there are levels: every file is listed, top
// down, and read back by the extraction over the list, also where its path is
// many times longer than PATH_MAX.
TEST_F(FilesFoldersTest, DeepChainIsListedAndReadWhole) {
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"paths within PATH_MAX", "d"},
      {"paths up to 34 KB", "level-0123456789"},
  };
  // The paths are long; a failure shows the file names only.
  const auto fileNames = [](Strings paths) {
    for (std::string& p : paths) p.erase(0, p.rfind('/') + 1);
    return paths;
  };
  checkPatterns({0});
  for (const auto& c : cases) {
    TempDir root;
    // 2,000 levels with a file every 100 levels gives the 20 expected relative paths.
    const Strings expected = makeFolderChain(root.path(), c.name, 2000, 100);
    ASSERT_EQ(expected.size(), 20u);
    // Lowers the allowed number of open files for this case only.
    const OpenFileLimit limit(256);
    dialogs.folderAnswers.push_back(root.path());
    click("按钮1");
    EXPECT_EQ(fileNames(files()), fileNames(expected)) << c.what;
    // The full comparison follows the file name comparison so that a failure prints readably.
    EXPECT_TRUE(files() == expected) << c.what;
    // Extraction over the listed files must read every deep file through its long path.
    click("按钮6");
    EXPECT_EQ(fileNames(names()), fileNames(expected)) << c.what;
    EXPECT_TRUE(names() == expected) << c.what;
    dialogs.folderAnswers.push_back(root.path());
    // The folder extraction lists and reads the same chain in one command.
    click("按钮3");
    EXPECT_EQ(fileNames(files()), fileNames(expected)) << c.what;
    EXPECT_TRUE(files() == expected) << c.what;
    EXPECT_EQ(fileNames(names()), fileNames(expected)) << c.what;
    EXPECT_TRUE(names() == expected) << c.what;
  }
}

// A sub-folder replaced by a link while the search processes messages, after
// its folder was read and before it is opened, is not entered, whether the
// link leads out of the tree or back to the chosen folder.
TEST_F(FilesFoldersTest, FolderSwappedForALinkDuringTheSearchIsNotEntered) {
  TempDir outside;
  tree(outside, {"through.kml", "more/deeper.kml"});
  for (const bool backIntoTheTree : {false, true}) {
    TempDir root, moved;
    tree(root, {"keep/k.kml", "victim/v.kml"});
    const std::string victim = root.path() + "/victim";
    const std::string target = backIntoTheTree ? root.path() : outside.path();
    bool swapped = false;
    // Runs while the search processes messages: it moves the sub-folder out of the tree and leaves
    // a link with the same name pointing out of the tree, or back to its root, which would make a
    // cycle.
    runLater([&] {
      swapped = ::rename(victim.c_str(), (moved.path() + "/victim").c_str()) == 0 &&
                ::symlink(target.c_str(), victim.c_str()) == 0;
    });
    dialogs.folderAnswers.push_back(root.path());
    click("按钮1");
    ASSERT_TRUE(swapped);
    // Only the untouched branch is listed.
    EXPECT_EQ(files(), Strings{"keep/k.kml"}) << target;
  }
}

// A folder moved away while one of its sub-folders is searched ends that
// branch only: the search finds the folder above it again and goes on with
// the rest of the tree.
TEST_F(FilesFoldersTest, FolderMovedAwayDuringTheSearchLeavesTheRestListed) {
  tree(dir, {"A/P/deep/p.kml", "A/Q/deep/q.kml", "A/R/deep/r.kml", "Y/y.kml"});
  TempDir moved;
  std::string movedAway;
  BeforeSubFolderOpens = [&](const std::string& relative) {
    // The first of P, Q and R whose sub-folder is about to be opened goes.
    if (!movedAway.empty() || relative.size() != 9 || relative.compare(4, 5, "deep/") != 0) return;
    movedAway = relative.substr(0, 4);
    ::rename((dir.path() + "/" + movedAway).c_str(), (moved.path() + "/gone").c_str());
  };
  dialogs.folderAnswers.push_back(dir.path());
  click("按钮1");
  // Clears the hook so that later searches are not affected.
  BeforeSubFolderOpens = nullptr;
  ASSERT_FALSE(movedAway.empty());
  // The moved folder's own sub-folder was already on its way and is still listed.
  EXPECT_EQ(sorted(files()),
            sorted({"A/P/deep/p.kml", "A/Q/deep/q.kml", "A/R/deep/r.kml", "Y/y.kml"}));
}

// ---- extraction over the listed files ----

TEST_F(FilesFoldersTest, NoPatternChecked) {
  tree(dir, {"a.kml"});
  form().fileList->addItem("listed", dir.path() + "/a.kml");
  form().resultTable->appendRow("old");
  SelectedFolder = "/before/";
  // The folder variant says so and changes nothing.
  click("按钮3");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "message");
  EXPECT_EQ(dialogs.shown[0].text, "无法搜索,请先选择参数列表框参数");
  EXPECT_EQ(dialogs.shown[0].icon, MessageIcon::None);
  EXPECT_EQ(dialogs.shown[0].title, "");
  EXPECT_EQ(files(), Strings{"listed"});
  EXPECT_EQ(form().resultTable->rows(), 1);
  EXPECT_EQ(SelectedFolder, "/before/");
  // The listed-files variant empties the table and says nothing.
  click("按钮6");
  EXPECT_EQ(form().resultTable->rows(), 0);
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(FilesFoldersTest, CancelledFolderExtractionLeavesEverythingEmpty) {
  checkPatterns({0});
  form().fileList->addItem("listed", "/x/listed");
  form().resultTable->appendRow("old");
  SelectedFolder = "/before/";
  // A cancelled folder extraction empties the list, the table and SelectedFolder.
  dialogs.folderAnswers.push_back(std::nullopt);
  window->OnToolbarClicked(4);
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(form().resultTable->rows(), 0);
  EXPECT_EQ(SelectedFolder, "");
}

TEST_F(FilesFoldersTest, EveryListedFileIsReadInListOrderCheckedOrNot) {
  tree(dir, {"1.kml", "2.kml", "3.kml"});
  for (const char* f : {"1.kml", "2.kml", "3.kml"})
    form().fileList->addItem(f, dir.path() + "/" + f);
  // A file's checked state does not matter: all three files are read.
  form().fileList->setChecked(1, true);
  checkPatterns({0});
  window->OnToolbarClicked(5);
  EXPECT_EQ(names(), (Strings{"1.kml", "2.kml", "3.kml"}));
  // Column 0 numbers the rows from 1 within each file and pattern, so each file's single name is
  // row 1.
  EXPECT_EQ(column(*form().resultTable, 0), (Strings{"1", "1", "1"}));
}

TEST_F(FilesFoldersTest, RowsComeByFileThenByPatternAndRepeatAlike) {
  dir.write("one.kml", "<name>n1</name><coordinates>1,2,0</coordinates><name>n2</name>");
  dir.write("two.kml", "<coordinates>3,4</coordinates><name>n3</name>");
  for (const char* f : {"one.kml", "two.kml"}) form().fileList->addItem(f, dir.path() + "/" + f);
  checkPatterns({0, 3});
  using Row = Strings;
  // Rows are grouped by file and, within a file, by pattern in the order of the checked patterns,
  // whatever the order of the elements in the text. For example, n2 comes before the coordinates
  // from one.kml.
  const std::vector<Row> expected = {
      {"1", "n1", "", ""}, {"2", "n2", "", ""},  // one.kml, names
      {"1", "", "1", "2"},                       // one.kml, coordinates
      {"1", "n3", "", ""},                       // two.kml, names
      {"1", "", "3", "4"},                       // two.kml, coordinates
  };
  for (int run = 0; run < 2; ++run) {
    window->menuBar()->findChild<QAction*>("OnMenuSearchListedFiles")->trigger();
    std::vector<Row> rows;
    for (int r = 0; r < form().resultTable->rows(); ++r) {
      Row row;
      for (int c = 0; c < 4; ++c) row.emplace_back(form().resultTable->cell(r, c));
      rows.push_back(row);
    }
    EXPECT_EQ(rows, expected) << "run " << run;
    // Running again does not add the checked patterns a second time.
    EXPECT_EQ(CheckedPatterns.size(), 2u);
  }
}

// Files of every size in any order: each gives the rows of its own bytes only,
// never a name that an earlier, longer file held past its end, and a zero
// byte ends a file's text even right after a longer file.
TEST_F(FilesFoldersTest, EachFileGivesOnlyItsOwnRowsWhateverWasReadBefore) {
  std::string longer;
  for (int i = 0; i < 3000; ++i) longer += "<name>L" + std::to_string(i) + "</name>\n";
  const struct {
    const char* file;
    std::string bytes;
  } listed[] = {
      {"long.kml", longer},  {"short.kml", "<name>S</name>"},
      {"long2.kml", longer}, {"zero.kml", std::string("<name>Z</name>\0", 15) + longer.substr(15)},
      {"empty.kml", ""},     {"tail.kml", longer.substr(longer.size() - 40)},
  };
  for (const auto& f : listed) form().fileList->addItem(f.file, dir.write(f.file, f.bytes));
  checkPatterns({0});
  click("按钮6");
  Strings expected;
  for (int i = 0; i < 3000; ++i) expected.push_back("L" + std::to_string(i));
  expected.push_back("S");
  for (int i = 0; i < 3000; ++i) expected.push_back("L" + std::to_string(i));
  expected.push_back("Z");
  expected.push_back("L2998");
  expected.push_back("L2999");
  EXPECT_EQ(names(), expected);
  // CurrentText is left holding the bytes of the last listed file.
  EXPECT_EQ(CurrentText, listed[5].bytes);
}

TEST_F(FilesFoldersTest, FilesThatCannotBeReadGiveNoRowsAndTheRunGoesOn) {
  tree(dir, {"first.kml", "last.kml", "folder.kml/inside.kml"});
  const std::string d = dir.path();
  ASSERT_EQ(::mkfifo((d + "/pipe.kml").c_str(), 0644), 0);
  const std::string gone = dir.write("gone.kml", "<name>gone</name>");
  form().fileList->addItem("first.kml", d + "/first.kml");
  // A deleted file, a folder named like a KML file, and a named pipe each give no rows, and the
  // run goes on to last.kml.
  form().fileList->addItem("gone.kml", gone);
  form().fileList->addItem("folder.kml", d + "/folder.kml");
  form().fileList->addItem("pipe.kml", d + "/pipe.kml");
  form().fileList->addItem("last.kml", d + "/last.kml");
  ::unlink(gone.c_str());
  checkPatterns({0});
  click("按钮6");
  EXPECT_EQ(names(), (Strings{"first.kml", "last.kml"}));
}

TEST_F(FilesFoldersTest, FolderExtractionReadsFilesDeepDown) {
  // Files at every depth are read, and the text file is skipped.
  tree(dir, {"top.kml", "a/b/c/deep.KML", "a/mid.kml", "note.txt"});
  checkPatterns({0});
  form().fileList->addItem("old", "/x/old");
  dialogs.folderAnswers.push_back(dir.path());
  click("按钮3");
  EXPECT_EQ(sorted(names()), sorted({"top.kml", "a/b/c/deep.KML", "a/mid.kml"}));
  // The rows follow the order of the list the folder search built.
  EXPECT_EQ(names(), files());
  EXPECT_EQ(SelectedFolder, dir.path() + "/");
  // The folder variant does not move the focus.
  EXPECT_NE(window->focusWidget(), control<QAbstractItemView>("列表框1"));
}

TEST_F(FilesFoldersTest, EmptySelectedFolderReadsItemTextAsThePath) {
  tree(dir, {"a.kml"});
  SelectedFolder.clear();
  // With no kept path and an empty SelectedFolder, the item text itself is opened as the path.
  form().fileList->addItem(dir.path() + "/a.kml");  // no path kept beside it
  checkPatterns({0});
  click("按钮6");
  EXPECT_EQ(names(), Strings{"a.kml"});
}

// ---- every control works ----

TEST_F(FilesFoldersTest, NoControlIsDisabled) {
  // Every button and every menu action must be enabled.
  for (const char* b :
       {"提取按钮", "按钮2", "按钮4", "按钮1", "按钮3", "按钮6", "按钮5", "按钮7", "按钮8"})
    EXPECT_TRUE(control<QPushButton>(b)->isEnabled()) << b;
  for (QAction* a : window->menuBar()->findChildren<QAction*>())
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

}  // namespace
}  // namespace orv::test
