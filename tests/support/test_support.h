// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace orv::test {

// True in a build checked by AddressSanitizer. Its allocator ends the program
// where an allocation fails, instead of throwing std::bad_alloc, so a test
// that needs a real failed allocation skips itself there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// A fresh empty folder for one test under TMPDIR (or /tmp), removed with all
// it holds when the object goes. When no folder can be made the test fails and
// the constructor throws, so that the test stops there.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes bytes to a file in the folder and gives its full path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Removes a folder with everything below it, however deep (paths beyond
// PATH_MAX included), without following links.
void removeTree(const std::string& path);

// Makes a chain of `levels` folders, each named `name` and holding the next,
// in `folder`, with a KML file in every `fileEvery`-th level. Each file holds
// its own path relative to `folder` as its one name element. Gives those
// relative paths, from the top down.
std::vector<std::string> makeFolderChain(const std::string& folder, const std::string& name,
                                         int levels, int fileEvery);

// Lowers this process's limit of open files to `limit` (when it is higher)
// for its lifetime, and puts the old limit back.
class OpenFileLimit {
 public:
  explicit OpenFileLimit(rlim_t limit);
  ~OpenFileLimit();
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

 private:
  rlimit saved_{};
};

// Full path of a fixture file under tests/data.
std::string dataFile(const std::string& name);

// Bytes of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// Typed letters count as one prefix of a keyboard search while this lives,
// however slowly a loaded machine delivers the key presses.
class LongTypingInterval {
 public:
  LongTypingInterval();
  ~LongTypingInterval();
  LongTypingInterval(const LongTypingInterval&) = delete;
  LongTypingInterval& operator=(const LongTypingInterval&) = delete;

 private:
  int interval_;
};

// One key press bearing `text`, as typing a letter (or an input method
// committing several) gives it.
void TypeKey(QWidget* view, const QString& text);

// Runs `step(n)` at the n-th round of pending-message processing from now
// (n = 0, 1, ...), as long as it returns true and `context` exists: a chain
// left over when a test ends goes with the test's own objects.
void AtEachMessageRound(QObject* context, std::function<bool(int)> step, int round = 0);

// The child widget with this designer name; fails the test when it is missing.
template <typename T>
T* find(QObject* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromUtf8(name));
  if (!w) ADD_FAILURE() << "no control named " << name;
  return w;
}

}  // namespace orv::test
