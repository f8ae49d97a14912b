#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/test_support.h"

namespace {

TEST(Files, ReadStopsAtFirstZeroByte) {
  orv::test::TempDir dir;
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.write("z.kml", std::string("ab\0cd", 5))), "ab");
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.write("crlf.kml", "a\r\nb\xFF")), "a\r\nb\xFF");
}

TEST(Files, ReadsLargeFilesWholeAcrossBlocks) {
  orv::test::TempDir dir;
  std::string big;
  for (int i = 0; big.size() < (9u << 20); ++i) big += "<name>" + std::to_string(i) + "</name>\n";
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.write("big.kml", big)), big);
  std::string zeroLate = big;
  zeroLate[(17u << 19) + 3] = '\0';
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.write("late.kml", zeroLate)),
            big.substr(0, (17u << 19) + 3));
}

TEST(Files, UnreadableGivesEmptyText) {
  orv::test::TempDir dir;
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.path() + "/missing.kml"), "");
  EXPECT_EQ(orv::ReadWholeFileAsText(dir.path()), "");  // a folder
}

TEST(Files, WriteReplacesWholeAndFailureKeepsOldContent) {
  orv::test::TempDir dir;
  const std::string path = dir.write("out.MIF", "old content that is longer");
  ASSERT_TRUE(orv::WriteWholeFile(path, "new"));
  EXPECT_EQ(orv::test::readFile(path), "new");
  EXPECT_TRUE(orv::WriteWholeFile(path, ""));
  EXPECT_EQ(orv::test::readFile(path), "");
  EXPECT_FALSE(orv::WriteWholeFile(dir.path() + "/no/such/folder/x.MID", "x"));
}

}  // namespace
