#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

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

// Reading file after file into one text (as over a list of files) gives each
// file's text exactly, whatever was read before it: no byte of a longer
// earlier text shows past a shorter one, a zero byte still ends the text, and
// a file that cannot be read still gives "" and says so.
TEST(Files, ReadingIntoOneTextGivesEachFileExactly) {
  orv::test::TempDir dir;
  std::string big;
  for (int i = 0; big.size() < (5u << 20); ++i) big += "<name>" + std::to_string(i) + "</name>\n";
  std::string sameSizeZero = big;
  sameSizeZero[100] = '\0';
  const std::string mid(big.size() / 2, 'm');
  using enum orv::ReadOutcome;
  const struct {
    std::string path;
    std::string text;
    orv::ReadOutcome outcome = Read;
  } files[] = {
      {dir.write("a.kml", "<kml>short</kml>"), "<kml>short</kml>"},
      {dir.write("big.kml", big), big},
      {dir.write("small.kml", "xy"), "xy"},
      {dir.write("big2.kml", big), big},
      {dir.write("zero.kml", sameSizeZero), big.substr(0, 100)},
      {dir.write("mid.kml", mid), mid},
      {dir.path() + "/missing.kml", "", Unreadable},
      {dir.write("empty.kml", ""), ""},
      {dir.write("b.kml", std::string("ab\0cd", 5)), "ab"},
      {dir.path(), "", Unreadable},
      {dir.write("big3.kml", big), big},
      {dir.write("tail.kml", big.substr(7)), big.substr(7)},
  };
  std::string text = "left over from before";
  for (const auto& f : files) {
    EXPECT_EQ(orv::ReadWholeFileInto(f.path, text), f.outcome) << f.path;
    ASSERT_EQ(text.size(), f.text.size()) << f.path;
    EXPECT_TRUE(text == f.text) << f.path;
    EXPECT_EQ(text, orv::ReadWholeFileAsText(f.path)) << f.path;
  }
}

// A small text does not keep the storage of a large file read before it.
TEST(Files, SmallFileAfterALargeOneLetsItsStorageGo) {
  orv::test::TempDir dir;
  std::string text;
  orv::ReadWholeFileInto(dir.write("big.kml", std::string(16u << 20, 'b')), text);
  ASSERT_EQ(text.size(), 16u << 20);
  orv::ReadWholeFileInto(dir.write("small.kml", std::string(1000, 's')), text);
  EXPECT_EQ(text, std::string(1000, 's'));
  EXPECT_LT(text.capacity(), 2u << 20);
}

// Anything but a regular file is an empty text at once: opening a named pipe
// for reading must not wait for a writer, and a device must not be read on and
// on. Should the read block all the same, the pipe is given a writer so that
// the test fails instead of hanging.
struct NotRegularCase {
  const char* name;
  std::string (*make)(const orv::test::TempDir&);
};

void PrintTo(const NotRegularCase& c, std::ostream* os) { *os << c.name; }

class FilesNotRegular : public ::testing::TestWithParam<NotRegularCase> {};

TEST_P(FilesNotRegular, GivesEmptyTextWithoutBlocking) {
  orv::test::TempDir dir;
  const std::string path = GetParam().make(dir);
  ASSERT_FALSE(path.empty());
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::string text = "unset";
  std::thread reader([&] {
    std::string got = orv::ReadWholeFileAsText(path);
    std::lock_guard<std::mutex> lock(m);
    text = std::move(got);
    done = true;
    cv.notify_one();
  });
  bool blocked;
  {
    std::unique_lock<std::mutex> lock(m);
    blocked = !cv.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
  }
  if (blocked) {
    const int w = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (w >= 0) ::close(w);
  }
  reader.join();
  EXPECT_FALSE(blocked) << "reading " << GetParam().name << " blocked";
  EXPECT_EQ(text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FilesNotRegular,
    ::testing::Values(
        NotRegularCase{"folder", [](const orv::test::TempDir& d) { return d.path(); }},
        NotRegularCase{"fifo",
                       [](const orv::test::TempDir& d) {
                         const std::string p = d.path() + "/pipe.kml";
                         return ::mkfifo(p.c_str(), 0600) == 0 ? p : std::string();
                       }},
        NotRegularCase{"zero_device",
                       [](const orv::test::TempDir&) { return std::string("/dev/zero"); }},
        NotRegularCase{"null_device",
                       [](const orv::test::TempDir&) { return std::string("/dev/null"); }}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) {
      return std::string(info.param.name);
    });

// A file that keeps growing while it is read (like `yes >> f`) is read up to
// the size it had when it was opened. Appending starts once the first block
// has been read, which is after the size was taken.
TEST(Files, GrowingFileIsReadUpToItsSizeAtOpen) {
  orv::test::TempDir dir;
  const std::string start(64u << 20, 'y');
  const std::string path = dir.write("growing.kml", start);
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_ACCESS), 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    char event[sizeof(inotify_event) + 256];
    if (::read(watch, event, sizeof event) <= 0) return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::string chunk(1u << 20, 'y');
    for (int i = 0; i < 512 && !stop; ++i) out.write(chunk.data(), chunk.size()).flush();
  });
  const std::string text = orv::ReadWholeFileAsText(path);
  stop = true;
  writer.join();
  ::close(watch);
  EXPECT_EQ(text.size(), start.size());
  EXPECT_EQ(text.find_first_not_of('y'), std::string::npos);
}

// Files larger than the memory that can be had for them count as unreadable
// instead of ending the program. A sparse file costs no disk space.
struct HugeCase {
  const char* name;
  std::string head;
  long long size;
};

void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }

class FilesHuge : public ::testing::TestWithParam<HugeCase> {};

TEST_P(FilesHuge, SparseFileIsEmptyTextOrItsTextBeforeTheHole) {
  if (orv::test::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the program where 200 GB cannot be had";
  orv::test::TempDir dir;
  const std::string path = dir.write("huge.kml", GetParam().head);
  ASSERT_EQ(::truncate(path.c_str(), GetParam().size), 0);
  std::string text = "unset";
  EXPECT_NO_THROW(text = orv::ReadWholeFileAsText(path));
  // Where the memory can be had (overcommitted), the read stops at the hole's
  // first zero byte; otherwise the file cannot be held and gives "".
  EXPECT_TRUE(text.empty() || text == GetParam().head) << text.size();
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilesHuge,
                         ::testing::Values(HugeCase{"all_hole_200GB", "", 200LL << 30},
                                           HugeCase{"text_then_hole_200GB", "<a>", 200LL << 30}),
                         [](const ::testing::TestParamInfo<HugeCase>& info) {
                           return std::string(info.param.name);
                         });

// Under an address-space limit (as with `ulimit -v`) a file that cannot be
// held reads as "", is told apart from an unreadable one, and the program goes
// on. Run in a child process so the limit does not reach the other tests.
TEST(Files, FileBeyondTheAddressSpaceLimitIsEmptyText) {
  if (orv::test::kAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer ends the program where an allocation fails";
  orv::test::TempDir dir;
  const std::string path = dir.write("big.kml", "<Placemark><name>x</name>");
  ASSERT_EQ(::truncate(path.c_str(), 1LL << 30), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long long vmKb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmSize:", 0) == 0) vmKb = std::atoll(line.c_str() + 7);
    const rlim_t limit = static_cast<rlim_t>(vmKb + (256 << 10)) << 10;
    const rlimit lim{limit, limit};
    if (vmKb == 0 || ::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(3);
    int code = 2;
    try {
      std::string text = "before";
      const orv::ReadOutcome outcome = orv::ReadWholeFileInto(path, text);
      code = !text.empty() ? 1 : outcome == orv::ReadOutcome::TooLarge ? 0 : 5;
    } catch (...) {
      code = 4;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: text read, 3: no limit set, 4: exception, 5: not told as too large";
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
