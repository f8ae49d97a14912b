// The temporary folders that every test writes into.
#include "tests/support/test_support.h"

#include <gtest/gtest-spi.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace orv::test {
namespace {

// A path counts as present only when stat succeeds on it, so a missing path and one stat cannot
// reach both read as absent.
bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Runs each test with TMPDIR as it chooses and puts the old value back.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* v = std::getenv("TMPDIR")) saved_ = v;
  }
  void TearDown() override {
    if (saved_)
      setenv("TMPDIR", saved_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Left empty when TMPDIR was unset before the test, which makes TearDown unset it again instead
  // of setting it to an empty value.
  std::optional<std::string> saved_;
};

TEST_F(TempDirTest, MakesItsFolderUnderTmpdirAndRemovesOnlyThat) {
  TempDir outer;
  const std::string keep = outer.write("keep", "bytes");
  // From here on, a new TempDir should be made inside outer, next to the keep file that must
  // outlive it.
  setenv("TMPDIR", outer.path().c_str(), 1);
  std::string inner;
  {
    TempDir dir;
    inner = dir.path();
    // rfind with position 0 is a starts-with test, and the trailing slash rules out a sibling
    // whose name merely begins with outer's name.
    EXPECT_EQ(inner.rfind(outer.path() + "/", 0), 0u) << inner;
    dir.write("a", "x");
    EXPECT_TRUE(exists(inner + "/a"));
  }
  // The inner TempDir's destructor ran at the closing brace above.
  EXPECT_FALSE(exists(inner));
  EXPECT_EQ(readFile(keep), "bytes");

  unsetenv("TMPDIR");
  TempDir fallback;
  // With TMPDIR unset, the folder is made under /tmp.
  EXPECT_EQ(fallback.path().rfind("/tmp/", 0), 0u) << fallback.path();
}

// A tree deeper than a path can name goes whole; a link in it is removed, not
// what it names.
TEST_F(TempDirTest, RemovesTreesOfAnyDepthWithoutFollowingLinks) {
  TempDir outside;
  const std::string keep = outside.write("keep", "bytes");
  std::string inner;
  {
    TempDir dir;
    inner = dir.path();
    const std::string name(200, 'd');
    EXPECT_EQ(makeFolderChain(inner, name, 40, 10).size(), 4u);  // 8 KB paths
    // Both links name outside, one at the top and one a level down; the keep file still reading
    // "bytes" shows that neither link was followed during removal.
    ASSERT_EQ(::symlink(outside.path().c_str(), (inner + "/link").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), (inner + "/" + name + "/link").c_str()), 0);
  }
  EXPECT_FALSE(exists(inner));
  EXPECT_EQ(readFile(keep), "bytes");
}

TEST_F(TempDirTest, FailsTheTestAndDeletesNothingWhenNoFolderCanBeMade) {
  TempDir outer;
  const std::string keep = outer.write("keep", "bytes");
  const std::string file = outer.write("plain-file", "not a folder");
  struct Case {
    const char* what;
    std::string tmpdir;
  };
  const Case cases[] = {
      {"TMPDIR names a folder that does not exist", outer.path() + "/missing"},
      {"TMPDIR names a file", file},
  };
  for (const Case& c : cases) {
    setenv("TMPDIR", c.tmpdir.c_str(), 1);
    bool thrown = false;
    // Passes only if the block reports one nonfatal failure whose message contains the given text;
    // the catch keeps the constructor's throw from ending the test, so it can be counted.
    EXPECT_NONFATAL_FAILURE(
        {
          try {
            TempDir dir;
          } catch (const std::runtime_error&) {
            thrown = true;
          }
        },
        "cannot make a temporary folder");
    EXPECT_TRUE(thrown) << c.what;
    // The failed constructor must leave every existing file in outer untouched.
    EXPECT_EQ(readFile(keep), "bytes") << c.what;
    EXPECT_EQ(readFile(file), "not a folder") << c.what;
  }
}

}  // namespace
}  // namespace orv::test
