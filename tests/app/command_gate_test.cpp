// Commands clicked while a long command processes pending messages: each
// command's rows land once, and never mixed with those of a command that was
// superseded.
#include <sys/stat.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <regex>

#include "tests/app/app_fixture.h"
#include "tests/export/workbook_reader.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

// What the user can see and keep after a sequence of commands.
struct Outcome {
  Strings files;
  std::vector<Strings> rows;
  std::vector<Strings> fileResults;
  Strings said;  // messages and documents opened, in order
  std::map<std::string, std::vector<Strings>> books;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "files " << o.files.size() << ", rows " << o.rows.size() << ", file results "
      << o.fileResults.size() << ", books " << o.books.size() << ", said:";
  for (const std::string& s : o.said) out << " [" << s << "]";
  return out;
}

std::vector<Strings> cells(const ByteTableModel& t) {
  std::vector<Strings> out;
  for (int r = 0; r < t.rows(); ++r) {
    Strings row;
    for (int c = 0; c < t.columnCount(); ++c) row.emplace_back(t.cell(r, c));
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<Strings> workbookRows(const std::string& path, int columns) {
  const WorkbookContent book = ReadWorkbook(path);
  EXPECT_TRUE(book.ok) << book.error;
  std::vector<Strings> out;
  for (int r = 1; r <= book.maxRow; ++r) {
    Strings row;
    for (int c = 0; c < columns; ++c)
      row.push_back(book.text(std::string(1, static_cast<char>('A' + c)) + std::to_string(r)));
    out.push_back(std::move(row));
  }
  return out;
}

// The long commands, which process pending messages while they run, and the
// commands clicked meanwhile.
enum class Command {
  SearchFolder,
  FolderElements,
  ListedFiles,
  Analyze,
  PerFile,
  Export,
  FileExport
};

// Each command's name for the test's title and the designer name of its button.
struct CommandNames {
  const char* label;
  const char* button;
};
constexpr CommandNames kNames[] = {
    {"SearchFolder", "按钮1"},
    {"SearchFolderElements", "按钮3"},
    {"SearchListedFiles", "按钮6"},
    {"AnalyzeSingleFile", "提取按钮"},
    {"SearchPerFile", "按钮2"},
    {"ExportMainTable", "按钮5"},
    {"ExportFileResultsTable", "导出为EXCEL"},
};
const char* label(Command c) { return kNames[static_cast<int>(c)].label; }
const char* nameOf(Command c) { return kNames[static_cast<int>(c)].button; }

bool isFolderCommand(Command c) {
  return c == Command::SearchFolder || c == Command::FolderElements;
}

// Plays commands in a fresh main window: the file list filled from a small
// folder, a file results window open over it, then `first`, and `second`
// either clicked while `first` processes messages or after it has ended.
class Session {
 public:
  Session(const std::string& smallTree, const std::string& bigTree, const std::string& single)
      : bigTree_(bigTree), single_(single) {
    InitGlobals();
    window_ = std::make_unique<MainWindow>(dialogs_);
    form().patternList->setData(form().patternList->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    dialogs_.folderAnswers.push_back(smallTree);
    click("按钮3");
    click("单选框1");  // every listed file checked, for the per-file search
    click("按钮2");
    settle();
  }
  ~Session() {
    window_.reset();
    ReleaseGlobals();
  }

  // Runs `first`; `second` is clicked at the first message processing inside
  // it when `during`, else once it has ended. Gives whether the gate was busy
  // when `second` was clicked.
  bool play(Command first, Command second, bool during) {
    bool busyAtClick = false;
    if (during) {
      QMetaObject::invokeMethod(
          window_.get(),
          [this, second, &busyAtClick] {
            busyAtClick = window_->commandGate().busy();
            start(second, "second");
          },
          Qt::QueuedConnection);
      start(first, "first");
    } else {
      start(first, "first");
      settle();
      start(second, "second");
    }
    settle();
    return busyAtClick;
  }

  // Runs `first` and clicks each of `clicks` at its first message processing,
  // then closes the main window there when `thenClose`.
  void clickDuring(Command first, std::vector<Command> clicks, bool thenClose = false) {
    QMetaObject::invokeMethod(
        window_.get(),
        [this, clicks, thenClose] {
          for (Command c : clicks) start(c, "second");
          if (thenClose) window_->close();
        },
        Qt::QueuedConnection);
    start(first, "first");
    settle();
  }

  // Runs one command from its button, answering its dialog.
  void start(Command c, const std::string& book) {
    switch (c) {
      case Command::SearchFolder:
      case Command::FolderElements:
        dialogs_.folderAnswers.push_back(bigTree_);
        break;
      case Command::Analyze:
        dialogs_.fileAnswers.push_back(single_);
        break;
      case Command::Export:
      case Command::FileExport:
        dialogs_.fileAnswers.push_back(books_.path() + "/" + book + ".xlsx");
        break;
      default:
        break;
    }
    if (c == Command::FileExport) {
      // The button of the file results window open at the moment; there is one
      // unless a per-file search is replacing it.
      if (FileResultsWindow* w = window_->fileResultsWindow()) w->exportButton()->click();
    } else {
      click(nameOf(c));
    }
  }

  // Runs a folder command whose folder dialog is cancelled.
  void startCancelled(Command c) {
    dialogs_.folderAnswers.push_back(std::nullopt);
    click(nameOf(c));
  }

  Outcome outcome() {
    Outcome o;
    for (int i = 0; i < form().fileList->count(); ++i)
      o.files.emplace_back(form().fileList->text(i));
    o.rows = cells(*form().resultTable);
    if (FileResultsWindow* w = window_->fileResultsWindow()) o.fileResults = cells(*w->table());
    static const std::regex digits("[0-9]+");
    for (const auto& s : dialogs_.shown) {
      if (s.kind != "message" && s.kind != "document") continue;
      std::string text = s.text;
      if (text.rfind(books_.path(), 0) == 0) text = text.substr(books_.path().size());
      o.said.push_back(s.kind + ": " + std::regex_replace(text, digits, "N"));
    }
    for (const char* book : {"first", "second"}) {
      const std::string path = books_.path() + "/" + book + ".xlsx";
      if (std::filesystem::exists(path)) o.books[book] = workbookRows(path, 5);
    }
    return o;
  }

 private:
  MainForm& form() { return window_->form(); }
  void click(const char* name) { find<QAbstractButton>(window_.get(), name)->click(); }
  void settle() {
    for (int i = 0; i < 100 && (window_->commandGate().busy() || window_->commandGate().waiting());
         ++i)
      QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  std::string bigTree_, single_;
  TempDir books_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<MainWindow> window_;
};

// The folders of a test: a small tree, a big tree, and one for single files.
class GateFolders {
 protected:
  // `files` sub-folders, each holding one KML file whose one name is its path.
  static void tree(const TempDir& d, int files) {
    for (int i = 0; i < files; ++i) {
      const std::string folder = "f" + std::to_string(i);
      ::mkdir((d.path() + "/" + folder).c_str(), 0755);
      d.write(folder + "/a.kml", "<name>" + d.path() + "/" + folder + "</name>");
    }
  }
  TempDir small, big, other;
};

class CommandGateTest : public ::testing::TestWithParam<std::tuple<Command, Command>>,
                        protected GateFolders {};
class CommandGate : public ::testing::Test, protected GateFolders {};

// Clicked during a long command, a command waits for it and then runs, so the
// end is that of the two run one after the other. A folder command clicked
// during a folder search is the exception: it replaces the search, so the end
// is that of the new one alone.
TEST_P(CommandGateTest, ClickDuringALongCommandEndsAsTheCommandsRunInTurn) {
  const auto [first, second] = GetParam();
  tree(small, 3);
  tree(big, 40);
  const std::string single = other.write("single.kml", "<name>S1</name><name>S2</name>");

  Outcome during;
  {
    Session s(small.path(), big.path(), single);
    EXPECT_TRUE(s.play(first, second, true)) << "the click came after the command had ended";
    during = s.outcome();
  }
  Outcome inTurn;
  {
    Session s(small.path(), big.path(), single);
    if (isFolderCommand(first) && isFolderCommand(second)) {
      // What the replaced command did before its search, then the new one.
      s.startCancelled(first);
      s.start(second, "second");
    } else
      s.play(first, second, false);
    inTurn = s.outcome();
  }
  EXPECT_EQ(during, inTurn);
  // Every command that fills the result table leaves each row once.
  std::map<Strings, int> seen;
  for (const Strings& row : during.rows) EXPECT_EQ(++seen[row], 1) << row[1];
}

const Command kLong[] = {Command::SearchFolder, Command::FolderElements, Command::Export,
                         Command::FileExport};
const Command kClicked[] = {Command::SearchFolder, Command::FolderElements, Command::ListedFiles,
                            Command::Analyze,      Command::PerFile,        Command::Export,
                            Command::FileExport};

INSTANTIATE_TEST_SUITE_P(Commands, CommandGateTest,
                         ::testing::Combine(::testing::ValuesIn(kLong),
                                            ::testing::ValuesIn(kClicked)),
                         [](const auto& info) {
                           return std::string(label(std::get<1>(info.param))) + "_during_" +
                                  label(std::get<0>(info.param));
                         });

// Closing the main window during a search drops what waits: no save dialog
// comes up over a window the user has closed.
TEST_F(CommandGate, ClosingTheWindowDropsTheWaitingCommands) {
  tree(small, 2);
  tree(big, 30);
  Session s(small.path(), big.path(), other.write("s.kml", "<name>S</name>"));
  s.clickDuring(Command::SearchFolder, {Command::Export, Command::ListedFiles}, true);
  const Outcome o = s.outcome();
  EXPECT_TRUE(o.books.empty());
  EXPECT_TRUE(o.said.empty());
  EXPECT_LT(o.files.size(), 30u);
}

// A command clicked again while it waits is kept once: one save dialog, one
// workbook, however impatient the clicks.
TEST_F(CommandGate, RepeatedClicksOnAWaitingCommandRunItOnce) {
  tree(small, 2);
  tree(big, 5);
  Session s(small.path(), big.path(), other.write("s.kml", "<name>S</name>"));
  s.clickDuring(Command::FolderElements, {Command::Export, Command::Export, Command::Export});
  const Outcome o = s.outcome();
  EXPECT_EQ(o.books.size(), 1u);
  EXPECT_EQ(o.said, (Strings{"message: 导出成功!", "document: /second.xlsx"}));
}

}  // namespace
}  // namespace orv::test
