#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/memory_advice.h"
#include "platform/text.h"

namespace orv {

namespace {
mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

}  // namespace

int OpenAnyLength(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd >= 0 || errno != ENAMETOOLONG || path.find('\0') != std::string::npos) return fd;
  // The longest leading part that fits is opened as a folder, and the rest
  // is taken relative to it, until the rest fits.
  int base = AT_FDCWD;
  size_t at = 0;
  const auto closeBase = [&base] {
    if (base == AT_FDCWD) return;
    const int saved = errno;
    ::close(base);
    errno = saved;
  };
  for (;;) {
    const size_t rest = path.size() - at;
    if (rest < PATH_MAX) {
      const int result = ::openat(base, rest == 0 ? "." : path.c_str() + at, flags);
      closeBase();
      return result;
    }
    const size_t cut = path.rfind('/', at + PATH_MAX - 1);
    if (cut == std::string::npos || cut <= at) {
      closeBase();
      errno = ENAMETOOLONG;  // one name longer than a path may be
      return -1;
    }
    const int next =
        ::openat(base, path.substr(at, cut - at).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    closeBase();
    if (next < 0) return -1;
    base = next;
    at = path.find_first_not_of('/', cut);
    if (at == std::string::npos) at = path.size();
  }
}

ReadOutcome ReadWholeFileInto(const std::string& path, std::string& text) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer before the
  // file type can even be tested; only regular files are read.
  const int fd = OpenAnyLength(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::string().swap(text);
    return ReadOutcome::Unreadable;
  }
  // Storage kept beyond the text: a little headroom lets the next file of
  // about the same size use it again; more than kSpare is given back.
  constexpr size_t kSpare = size_t{1} << 20;
  ReadOutcome outcome = ReadOutcome::Read;
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
      outcome = ReadOutcome::Unreadable;
    } else if (static_cast<unsigned long long>(st.st_size) >= text.max_size()) {
      outcome = ReadOutcome::TooLarge;
    } else {
      // The size at open bounds the read, so a file that keeps growing
      // meanwhile is not followed; the read stops at the first zero byte.
      const size_t size = static_cast<size_t>(st.st_size);
      if (text.capacity() < size || text.capacity() - size > kSpare) {
        std::string().swap(text);
        const size_t headroom = std::min(size / 8, size_t{64} << 10);
        try {
          text.reserve(size + std::min(headroom, text.max_size() - 1 - size));
        } catch (const std::bad_alloc&) {
          text.reserve(size);  // the headroom is never what makes a file unreadable
        }
        // A text of many megabytes is filled page by page; large pages make
        // that fault in far fewer steps.
        if (size >= (size_t{8} << 20)) AdviseHugePages(text.data(), size);
      }
      // The bytes of the previous text are overwritten, not cleared first:
      // growing the string zero-fills only what lies beyond its old length.
      size_t done = 0;
      constexpr size_t kBlock = 1 << 22;
      while (done < size) {
        const size_t want = std::min(size - done, kBlock);
        if (text.size() < done + want) text.resize(done + want);
        ssize_t got;
        do {
          got = ::read(fd, text.data() + done, want);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
          if (got < 0) outcome = ReadOutcome::Unreadable;
          break;
        }
        const char* block = text.data() + done;
        done += static_cast<size_t>(got);
        if (const void* zero = std::memchr(block, 0, static_cast<size_t>(got))) {
          done = static_cast<size_t>(static_cast<const char*>(zero) - text.data());
          break;
        }
      }
      text.resize(done);
    }
  } catch (const std::bad_alloc&) {
    // A file too large for the memory that can be had reads as "" as well;
    // the caller is told why.
    outcome = ReadOutcome::TooLarge;
  }
  ::close(fd);
  if (outcome != ReadOutcome::Read) {
    std::string().swap(text);
    return outcome;
  }
  if (text.capacity() - text.size() > kSpare) text.shrink_to_fit();
  return outcome;
}

std::string ReadWholeFileAsText(const std::string& path) {
  std::string text;
  ReadWholeFileInto(path, text);
  return text;
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(int fd)>& write) {
  std::string temp = path + ".XXXXXX";
  const int tfd = ::mkstemp(temp.data());
  if (tfd >= 0) {
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    const mode_t mode = existed ? (st.st_mode & 07777) : mode_t(0666 & ~currentUmask());
    const bool ok = write(tfd) && ::fchmod(tfd, mode) == 0;
    const bool closed = ::close(tfd) == 0;
    if (ok && closed && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    if (!(ok && closed)) return false;
  }
  // The folder may forbid new files while the target itself is writable.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd);
  const bool closed = ::close(fd) == 0;
  return ok && closed;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  return ReplaceFileWith(path, [bytes](int fd) { return WriteAll(fd, bytes); });
}

std::string ProgramFolder() { return pathFromQt(QCoreApplication::applicationDirPath()); }

}  // namespace orv
