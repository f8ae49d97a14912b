#include "platform/folders.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/files.h"
#include "tests/support/test_support.h"

namespace orv::test {
namespace {

using Strings = std::vector<std::string>;
using Kind = OpenFolder::EntryKind;

// The names of one kind that a folder gives, sorted.
Strings names(OpenFolder folder, Kind wanted) {
  Strings out;
  std::string name;
  Kind kind{};
  while (folder.nextEntry(name, kind))
    if (kind == wanted) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}
Strings names(const std::string& folder, Kind wanted) {
  return names(OpenFolder::atPath(folder), wanted);
}

// A folder holding every kind of entry a KML search meets.
class OpenFolderTest : public ::testing::Test {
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

TEST_F(OpenFolderTest, KmlFilesInAnyLetterCaseAndNoOtherEntries) {
  EXPECT_EQ(names(dir.path(), Kind::KmlFile), (Strings{".hidden.kml", ".kml", "B.KML", "a.kml",
                                                       "c.Kml", "link.kml", "x;y 中文.kml"}));
}

TEST_F(OpenFolderTest, SubFoldersAreRealFoldersNeverLinks) {
  EXPECT_EQ(names(dir.path() + "/", Kind::SubFolder), (Strings{"sub", "x.kml", "中文目录"}));
}

TEST_F(OpenFolderTest, OnlyRealSubFoldersOpen) {
  const OpenFolder top = OpenFolder::atPath(dir.path());
  ASSERT_TRUE(top);
  for (const char* name : {"loop", "sublink.kml", "a.kml", "pipe.kml", "none", "", "/"})
    EXPECT_FALSE(top.subFolder(name)) << name;
  for (const std::string& path : {dir.path() + "/none", dir.path() + "/a.kml"})
    EXPECT_FALSE(OpenFolder::atPath(path)) << path;
  const OpenFolder sub = top.subFolder("x.kml");
  ASSERT_TRUE(sub);
  EXPECT_EQ(names(top.subFolder("x.kml"), Kind::KmlFile), Strings{"inner.kml"});
  EXPECT_EQ(sub.id(), OpenFolder::atPath(dir.path() + "/x.kml/").id());
  EXPECT_EQ(sub.parent().id(), top.id());
  EXPECT_NE(sub.id(), top.id());
  EXPECT_FALSE(OpenFolder().subFolder("sub"));
  EXPECT_FALSE(OpenFolder().parent());
}

// A folder replaced by a link after its folder was read is not entered.
TEST_F(OpenFolderTest, SubFolderSwappedForALinkAfterReadingIsNotOpened) {
  TempDir elsewhere;
  elsewhere.write("through.kml", "");
  OpenFolder top = OpenFolder::atPath(dir.path());
  EXPECT_EQ(names(OpenFolder::atPath(dir.path()), Kind::SubFolder),
            (Strings{"sub", "x.kml", "中文目录"}));
  ASSERT_EQ(::rename((dir.path() + "/sub").c_str(), (elsewhere.path() + "/sub").c_str()), 0);
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), (dir.path() + "/sub").c_str()), 0);
  EXPECT_FALSE(top.subFolder("sub"));
  EXPECT_TRUE(OpenFolder::atPath(dir.path() + "/sub"));  // the chosen folder may be a link
}

// Folders and files below paths longer than PATH_MAX are opened and read.
TEST_F(OpenFolderTest, PathsLongerThanAPathMayBe) {
  const std::string name(250, 'n');
  const Strings files = makeFolderChain(dir.path(), name, 40, 20);
  ASSERT_EQ(files.size(), 2u);
  const std::string deepest = dir.path() + "/" + files[1];
  ASSERT_GT(deepest.size(), size_t{PATH_MAX});
  const std::string folder = deepest.substr(0, deepest.rfind('/') + 1);
  EXPECT_EQ(names(folder, Kind::KmlFile), Strings{"f40.kml"});
  EXPECT_EQ(names(folder + "//", Kind::SubFolder), Strings{});
  EXPECT_EQ(ReadWholeFileAsText(deepest), "<name>" + files[1] + "</name>");
  EXPECT_EQ(ReadWholeFileAsText(dir.path() + "/" + files[0]), "<name>" + files[0] + "</name>");
  // Walking down by name reaches the same folder.
  OpenFolder walked = OpenFolder::atPath(dir.path());
  for (int i = 0; i < 40; ++i) walked = walked.subFolder(name);
  EXPECT_EQ(walked.id(), OpenFolder::atPath(folder).id());
  // A missing folder or file far down still gives nothing.
  EXPECT_FALSE(OpenFolder::atPath(folder + "none/"));
  EXPECT_EQ(ReadWholeFileAsText(folder + "none.kml"), "");
  EXPECT_EQ(ReadWholeFileAsText(folder + std::string(300, 'x') + "/f40.kml"), "");
}

// An unreadable folder gives no entry. Root reads every folder, so the search
// then runs in a child process with an ordinary user's rights.
TEST_F(OpenFolderTest, UnreadableFolderGivesNothing) {
  const std::string locked = dir.path() + "/locked";
  ::mkdir(locked.c_str(), 0755);
  dir.write("locked/in.kml", "");
  ::mkdir((locked + "/deeper").c_str(), 0755);
  ::chmod(locked.c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  const auto count = [&]() {
    return names(locked, Kind::KmlFile).size() + names(locked, Kind::SubFolder).size() +
           names(OpenFolder::atPath(dir.path()).subFolder("locked"), Kind::KmlFile).size();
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
