#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/text.h"

namespace orv {

namespace {
mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}
}  // namespace

std::string ReadWholeFileAsText(const std::string& path) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return text;
  }
  // Read in large blocks and stop at the first zero byte, so that a binary
  // file never costs more memory than the text it yields.
  text.reserve(static_cast<size_t>(st.st_size));
  constexpr size_t kBlock = 1 << 22;
  for (;;) {
    const size_t old = text.size();
    text.resize(old + kBlock);
    ssize_t got;
    do {
      got = ::read(fd, text.data() + old, kBlock);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
      text.resize(old);
      if (got < 0) text.clear();
      break;
    }
    text.resize(old + static_cast<size_t>(got));
    if (const void* zero = std::memchr(text.data() + old, 0, static_cast<size_t>(got))) {
      text.resize(static_cast<size_t>(static_cast<const char*>(zero) - text.data()));
      break;
    }
  }
  ::close(fd);
  text.shrink_to_fit();
  return text;
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  // Write beside the target and rename over it, so that a failed write never
  // destroys the file that was there before.
  std::string temp = path + ".XXXXXX";
  const int tfd = ::mkstemp(temp.data());
  if (tfd >= 0) {
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const mode_t mode = existed ? (st.st_mode & 07777) : mode_t(0666 & ~currentUmask());
    const bool ok = writeAll(tfd, bytes) && ::fchmod(tfd, mode) == 0;
    const bool closed = ::close(tfd) == 0;
    if (ok && closed && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    if (!(ok && closed)) return false;
  }
  // The folder may forbid new files while the target itself is writable.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, bytes);
  const bool closed = ::close(fd) == 0;
  return ok && closed;
}

std::string ProgramFolder() { return pathFromQt(QCoreApplication::applicationDirPath()); }

}  // namespace orv
