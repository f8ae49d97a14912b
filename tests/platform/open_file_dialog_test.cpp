/*
 * Tests the emulated open-file call and its helpers. A filter string with bars becomes a block of
 * zero-separated parts. GetOpenFileNameA fills the caller's record from a scripted dialog answer,
 * in explorer multi-select form: the folder, then each name, each ending in a zero, and one more
 * zero at the end. When the answer does not fit it fails with the size needed, and a cancel gives
 * zero with no error. ScriptedDialogs supplies queued answers and records what was shown and each
 * start folder.
 */
#include "platform/open_file_dialog.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/dialogs.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::string_literals;

// Each bar becomes one zero and two zeros are appended, so "||" gives four zeros and "" gives two.
TEST(FilterBlock, EveryBarBecomesAZeroAndTwoZerosEndIt) {
  struct Case {
    std::string filter, block;
  } cases[] = {
      {"KML文件|*.KML", "KML文件\0*.KML\0\0"s},
      {"a|*.a|b|*.b;*.c", "a\0*.a\0b\0*.b;*.c\0\0"s},
      {"||", "\0\0\0\0"s},
      {"", "\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(FilterBlockOf(c.filter), c.block) << c.filter;
}

// A record filled as the multi-select dialog fills it, with its own buffers.
struct Record {
  // ofn points into this record's own strings and vectors, so a Record must stay where it was
  // built; the pointers are set in the body, after every member exists.
  explicit Record(uint32_t size = 8192, std::string filter = FilterBlockOf("KML文件|*.KML"))
      : filterBlock(std::move(filter)), file(size, '\0'), title(8193, ' ') {
    title.back() = '\0';
    ofn.lStructSize = kOpenFileNameSize;
    ofn.lpstrFilter = filterBlock.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = size;
    ofn.lpstrFileTitle = title.data();
    ofn.nMaxFileTitle = 8192;
    ofn.lpstrTitle = "打开KML文件";
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  }
  // The whole buffer, trailing zeros included, so tests can check that nothing past the written
  // content changed.
  std::string buffer() const { return std::string(file.data(), file.size()); }
  OPENFILENAME ofn;
  std::string filterBlock;
  std::vector<char> file;
  std::vector<char> title;
};

TEST(GetOpenFileName, FillsTheFileBufferInExplorerForm) {
  struct Case {
    const char* what;
    Strings chosen;
    std::string content;  // the buffer up to and with its closing zero bytes
  } cases[] = {
      {"one file", {"/maps/a.kml"}, "/maps/a.kml\0\0"s},
      {"two files", {"/maps/a.kml", "/maps/b.kml"}, "/maps\0a.kml\0b.kml\0\0"s},
      {"dialog order kept", {"/m/z.kml", "/m/a.kml"}, "/m\0z.kml\0a.kml\0\0"s},
      {"root folder keeps its one separator", {"/a.kml", "/b.kml"}, "/\0a.kml\0b.kml\0\0"s},
      {"a ; inside a name", {"/m/x;y.kml", "/m/中文.kml"}, "/m\0x;y.kml\0中文.kml\0\0"s},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.manyFileAnswers.push_back(c.chosen);
    Record r;
    ASSERT_NE(GetOpenFileNameA(&r.ofn, dialogs), 0) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), 0u) << c.what;
    // The file buffer starts all zero, so padding the expected content with zeros to 8192 bytes
    // checks that no byte past it was written.
    EXPECT_EQ(r.buffer(), c.content + std::string(8192 - c.content.size(), '\0')) << c.what;
    // Splitting the buffer again must give back exactly the paths the dialog chose.
    EXPECT_EQ(PathsFromFileBuffer(r.file.data(), r.file.size()), c.chosen) << c.what;
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "KML文件|*.KML") << c.what;
    EXPECT_EQ(dialogs.shown[0].title, "打开KML文件") << c.what;
  }
}

TEST(GetOpenFileName, FailsWhenTheChoiceDoesNotFit) {
  // Folder "/d", then names of 10 bytes each: 3 + 2 * 11 + 1 = 26 bytes needed.
  const Strings chosen = {"/d/0123456789", "/d/abcdefghij"};
  struct Case {
    uint32_t size;
    bool fits;
  } cases[] = {{26, true}, {25, false}, {8, false}};
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.manyFileAnswers.push_back(chosen);
    Record r(c.size);
    EXPECT_EQ(GetOpenFileNameA(&r.ofn, dialogs) != 0, c.fits) << c.size;
    if (c.fits) {
      EXPECT_EQ(PathsFromFileBuffer(r.file.data(), r.file.size()), chosen);
    } else {
      EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL) << c.size;
      // The size needed, in the buffer's first two bytes.
      EXPECT_EQ(static_cast<unsigned char>(r.file[0]) | static_cast<unsigned char>(r.file[1]) << 8,
                26);
    }
  }
}

TEST(GetOpenFileName, CancelGivesZeroWithoutError) {
  ScriptedDialogs dialogs;
  // An empty answer is how the scripted dialog cancels.
  dialogs.manyFileAnswers.push_back(std::nullopt);
  Record r;
  EXPECT_EQ(GetOpenFileNameA(&r.ofn, dialogs), 0);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(r.buffer(), std::string(8192, '\0'));
}

TEST(ShowMultiSelectOpenDialog, JoinsThePathsWithSemicolons) {
  struct Case {
    std::optional<Strings> answer;
    std::string result;
  } cases[] = {
      {std::nullopt, ""},
      {Strings{"/maps/a.kml"}, "/maps/a.kml"},
      {Strings{"/maps/a.kml", "/maps/b.kml"}, "/maps/a.kml;/maps/b.kml"},
      {Strings{"/a.kml", "/b.kml"}, "/a.kml;/b.kml"},
      {Strings{"/m/c.kml", "/m/b.kml", "/m/a.kml"}, "/m/c.kml;/m/b.kml;/m/a.kml"},
      // 8192 bytes are not enough for 500 names of 20 bytes: as after a cancel.
      {Strings(500, "/m/0123456789abcdefghi"), ""},
  };
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    dialogs.manyFileAnswers.push_back(c.answer);
    QWidget owner;
    EXPECT_EQ(ShowMultiSelectOpenDialog(dialogs, HandleOf(&owner), "打开KML文件", "KML文件|*.KML",
                                        "/start"),
              c.result);
    // Each call passes its initial folder to the dialog unchanged.
    EXPECT_EQ(dialogs.startFolders, Strings{"/start"});
  }
}

TEST(ShowMultiSelectOpenDialog, EmptyInitialFolderLetsTheDialogChoose) {
  ScriptedDialogs dialogs;
  // Owner handle 0 and an empty folder: the empty string still reaches the dialog as the start
  // folder.
  ShowMultiSelectOpenDialog(dialogs, 0, "t", "KML文件|*.KML", "");
  EXPECT_EQ(dialogs.startFolders, Strings{""});
}

// A path with no separator gives an empty name, as does one ending in a separator.
TEST(FileNameFromPath, TakesWhatFollowsTheLastSeparator) {
  struct Case {
    std::string path, name;
  } cases[] = {
      {"/maps/sub/a.kml", "a.kml"},        {"a.kml", ""}, {"/maps/", ""}, {"/a.kml", "a.kml"},
      {"/m/x;y 中文.kml", "x;y 中文.kml"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameFromPath(c.path), c.name) << c.path;
}

// A folder already ending in "/" gets no second one, and a buffer holding one full path gives just
// that path.
TEST(PathsFromFileBuffer, AddsTheSeparatorOnlyWhereItIsMissing) {
  struct Case {
    std::string buffer;
    Strings paths;
  } cases[] = {
      {"/d\0a\0b\0\0"s, {"/d/a", "/d/b"}},
      {"/d/\0a\0b\0\0"s, {"/d/a", "/d/b"}},
      {"/d/a\0\0\0\0"s, {"/d/a"}},
      {"\0\0"s, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PathsFromFileBuffer(c.buffer.data(), c.buffer.size()), c.paths);
}

}  // namespace
}  // namespace orv::test
