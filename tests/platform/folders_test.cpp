#include "platform/folders.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/test_support.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;

Strings names(const std::string& folder, FolderSearch::Kind kind) {
  Strings out;
  FolderSearch search;
  for (std::string n = search.first(folder, kind); !n.empty(); n = search.next()) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

// A folder holding every kind of entry a KML search meets.
class FolderSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string& d = dir.path();
    for (const char* f : {"a.kml", "B.KML", "c.Kml", ".hidden.kml", ".kml", "x;y 中文.kml",
                          "notes.txt", "a.kml.bak", "kml"})
      dir.write(f, "<name>n</name>");
    for (const char* sub : {"x.kml", "sub", "中文目录"}) ::mkdir((d + "/" + sub).c_str(), 0755);
    dir.write("x.kml/inner.kml", "");
    ASSERT_EQ(::symlink(".", (d + "/loop").c_str()), 0);           // link to a folder
    ASSERT_EQ(::symlink("a.kml", (d + "/link.kml").c_str()), 0);   // link to a file
    ASSERT_EQ(::symlink("gone", (d + "/broken.kml").c_str()), 0);  // link to nothing
    ASSERT_EQ(::symlink("sub", (d + "/sublink.kml").c_str()), 0);  // link to a folder
    ASSERT_EQ(::mkfifo((d + "/pipe.kml").c_str(), 0644), 0);
  }
  TempDir dir;
};

TEST_F(FolderSearchTest, KmlFilesInAnyLetterCaseAndNoOtherEntries) {
  EXPECT_EQ(
      names(dir.path(), FolderSearch::Kind::KmlFiles),
      (Strings{".hidden.kml", ".kml", "B.KML", "a.kml", "c.Kml", "link.kml", "x;y 中文.kml"}));
}

TEST_F(FolderSearchTest, SubFoldersAreRealFoldersNeverLinks) {
  EXPECT_EQ(names(dir.path() + "/", FolderSearch::Kind::SubFolders),
            (Strings{".", "..", "sub", "x.kml", "中文目录"}));
}

TEST_F(FolderSearchTest, MissingFolderOrFileGivesNothing) {
  for (const std::string& f : {dir.path() + "/none", dir.path() + "/a.kml"})
    for (auto kind : {FolderSearch::Kind::KmlFiles, FolderSearch::Kind::SubFolders})
      EXPECT_TRUE(names(f, kind).empty()) << f;
}

TEST_F(FolderSearchTest, OneStateServesTwoSearchesInTurn) {
  FolderSearch search;
  EXPECT_FALSE(search.first(dir.path(), FolderSearch::Kind::KmlFiles).empty());
  std::string n = search.first(dir.path(), FolderSearch::Kind::SubFolders);
  Strings subs;
  for (; !n.empty(); n = search.next()) subs.push_back(n);
  EXPECT_EQ(subs.size(), 5u);
  EXPECT_EQ(search.next(), "");
}

// An unreadable folder gives no entry. Root reads every folder, so the search
// then runs in a child process with an ordinary user's rights.
TEST_F(FolderSearchTest, UnreadableFolderGivesNothing) {
  const std::string locked = dir.path() + "/locked";
  ::mkdir(locked.c_str(), 0755);
  dir.write("locked/in.kml", "");
  ::mkdir((locked + "/deeper").c_str(), 0755);
  ::chmod(locked.c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  const auto count = [&]() {
    return names(locked, FolderSearch::Kind::KmlFiles).size() +
           names(locked, FolderSearch::Kind::SubFolders).size();
  };
  if (::geteuid() != 0) {
    EXPECT_EQ(count(), 0u);
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(100);
      ::_exit(static_cast<int>(std::min<size_t>(count(), 99)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace orv::test
