// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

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

// Full path of a fixture file under tests/data.
std::string dataFile(const std::string& name);

// Bytes of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// The child widget with this designer name; fails the test when it is missing.
template <typename T>
T* find(QObject* root, const char* name) {
  T* w = root->findChild<T*>(QString::fromUtf8(name));
  if (!w) ADD_FAILURE() << "no control named " << name;
  return w;
}

}  // namespace orv::test
