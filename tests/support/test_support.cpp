/*
 * Test helpers. Two guard classes change a process-wide setting (Qt's keyboard input interval, the
 * open-file limit) and restore it in their destructors, and TempDir removes its folder with
 * removeTree when it goes. removeTree and makeFolderChain work through open folder descriptors and
 * the *at calls rather than full paths, so chains deeper than PATH_MAX can be built and removed.
 * Problems are reported with ADD_FAILURE so the test goes on; only TempDir's constructor throws.
 */
#include "tests/support/test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace orv::test {

LongTypingInterval::LongTypingInterval() : interval_(QApplication::keyboardInputInterval()) {
  // 24 * 3600 * 1000 = 86,400,000 ms, one day, which still fits in an int.
  QApplication::setKeyboardInputInterval(24 * 3600 * 1000);
}

LongTypingInterval::~LongTypingInterval() { QApplication::setKeyboardInputInterval(interval_); }

void TypeKey(QWidget* view, const QString& text) {
  QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, text, Qt::NoModifier);
}

// Each call queues only the next round, from inside the previous one, so step(n) runs after n more
// passes of the event loop; Qt drops a queued call whose context has been deleted, which ends the
// chain.
void AtEachMessageRound(QObject* context, std::function<bool(int)> step, int round) {
  QMetaObject::invokeMethod(
      context,
      [context, step, round] {
        if (step(round)) AtEachMessageRound(context, step, round + 1);
      },
      Qt::QueuedConnection);
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string tmpl = base && *base ? base : "/tmp";
  tmpl += "/orvanta-test-XXXXXX";
  // mkdtemp rewrites the six X in place, so tmpl then holds the real path.
  if (!::mkdtemp(tmpl.data())) {
    const int error = errno;
    // Without a folder of its own the test cannot go on, and there is nothing
    // to remove afterwards.
    ADD_FAILURE() << "cannot make a temporary folder " << tmpl << ": " << std::strerror(error);
    throw std::runtime_error("no temporary folder");
  }
  path_ = tmpl;
}

TempDir::~TempDir() {
  if (!path_.empty()) removeTree(path_);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  const std::string full = path_ + "/" + name;
  std::ofstream(full, std::ios::binary) << bytes;
  return full;
}

namespace {

bool isFolderEntry(int folder, const dirent* e) {
  // Where the file system leaves d_type as DT_UNKNOWN, fstatat without following links decides, so
  // a link to a folder is unlinked, not entered.
  if (e->d_type != DT_UNKNOWN) return e->d_type == DT_DIR;
  struct stat st {};
  return ::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void removeTree(const std::string& path) {
  // One folder is open at a time: down to a folder without sub-folders,
  // emptied, then up through ".." to remove it. Entries that cannot be
  // removed are passed over, so the walk always ends.
  struct Level {
    std::string name;
    // Names in this folder that could not be removed; later passes skip them, so a stuck entry is
    // not retried forever.
    std::set<std::string> kept;
  };
  std::vector<Level> levels{{path, {}}};
  int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // Not an openable folder, such as a plain file or a link, so it is unlinked instead.
  if (folder < 0) {
    ::unlink(path.c_str());
    return;
  }
  // Example: path/a/b holding file x. Enter a, then b, unlink x, go up to a, rmdir b, read a again
  // (now empty), go up, rmdir a, and at the top rmdir path.
  while (folder >= 0) {
    std::string down;
    // A second descriptor for the same folder, because closedir closes the one handed to fdopendir
    // and folder must stay open for the *at calls.
    if (const int again = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); again >= 0) {
      if (DIR* dir = ::fdopendir(again)) {
        while (const dirent* e = ::readdir(dir)) {
          const std::string name = e->d_name;
          if (name == "." || name == ".." || levels.back().kept.count(name)) continue;
          if (!isFolderEntry(folder, e)) {
            if (::unlinkat(folder, name.c_str(), 0) != 0) levels.back().kept.insert(name);
          } else if (down.empty()) {
            // Only the first sub-folder is noted; the folder is read again after coming back up
            // from it.
            down = name;
          }
        }
        ::closedir(dir);
      } else {
        ::close(again);
      }
    }
    if (!down.empty()) {
      const int sub =
          ::openat(folder, down.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) {
        // A sub-folder that cannot be opened may still be removed if it is empty; otherwise it is
        // kept so the loop moves on.
        if (::unlinkat(folder, down.c_str(), AT_REMOVEDIR) != 0) levels.back().kept.insert(down);
        continue;
      }
      ::close(folder);
      folder = sub;
      levels.push_back({down, {}});
      continue;
    }
    if (levels.size() == 1) {
      ::close(folder);
      ::rmdir(path.c_str());
      return;
    }
    // If ".." cannot be opened, folder becomes negative and the walk ends, leaving the rest.
    const int up = ::openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = up;
    const std::string name = levels.back().name;
    levels.pop_back();
    // A failed rmdir marks the child as kept in its parent, so the parent does not enter it again.
    if (folder >= 0 && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
      levels.back().kept.insert(name);
  }
}

std::vector<std::string> makeFolderChain(const std::string& folder, const std::string& name,
                                         int levels, int fileEvery) {
  std::vector<std::string> files;
  std::string relative;
  int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 1; level <= levels && at >= 0; ++level) {
    ::mkdirat(at, name.c_str(), 0755);
    const int next = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    at = next;
    relative += name;
    relative += '/';
    // fileEvery must be above zero. Example: levels 5 with fileEvery 2 writes files at levels 2
    // and 4, the first being name/name/f2.kml.
    if (at < 0 || level % fileEvery != 0) continue;
    std::string file = "f";
    file += std::to_string(level);
    file += ".kml";
    files.push_back(relative);
    files.back() += file;
    std::string bytes = "<name>";
    bytes += files.back();
    bytes += "</name>";
    const int fd = ::openat(at, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A short write counts as a failure and is not retried.
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    if (!written) ADD_FAILURE() << "cannot write " << file << " at level " << level;
  }
  if (at < 0) {
    ADD_FAILURE() << "cannot make the chain of folders in " << folder;
  } else {
    ::close(at);
  }
  return files;
}

OpenFileLimit::OpenFileLimit(rlim_t limit) {
  ::getrlimit(RLIMIT_NOFILE, &saved_);
  rlimit lowered = saved_;
  // std::min means the limit is only ever lowered, never raised.
  lowered.rlim_cur = std::min(saved_.rlim_cur, limit);
  if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) ADD_FAILURE() << "cannot lower the limit";
}

OpenFileLimit::~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

std::string dataFile(const std::string& name) { return std::string(ORV_TEST_DATA) + "/" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace orv::test
