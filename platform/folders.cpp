#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/files.h"

namespace orv {

namespace {

bool endsWithKml(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'k' &&
         (name[n - 2] | 0x20) == 'm' && (name[n - 1] | 0x20) == 'l';
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The kind of an entry, or false for an entry that is neither.
bool classify(DIR* dir, const dirent* e, OpenFolder::EntryKind& kind) {
  struct stat st {};
  if (isDotOrDotDot(e->d_name)) return false;
  unsigned char type = e->d_type;
  if (type == DT_UNKNOWN) {
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    type = S_ISDIR(st.st_mode)   ? DT_DIR
           : S_ISREG(st.st_mode) ? DT_REG
           : S_ISLNK(st.st_mode) ? DT_LNK
                                 : DT_UNKNOWN;
  }
  if (type == DT_DIR) {
    kind = OpenFolder::EntryKind::SubFolder;
    return true;
  }
  if (!endsWithKml(e->d_name)) return false;
  kind = OpenFolder::EntryKind::KmlFile;
  if (type == DT_REG) return true;
  // A link counts by what it names; a broken link is no file.
  return type == DT_LNK && ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

OpenFolder::~OpenFolder() { close(); }

OpenFolder::OpenFolder(OpenFolder&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), id_(other.id_) {}

OpenFolder& OpenFolder::operator=(OpenFolder&& other) noexcept {
  if (this != &other) {
    close();
    dir_ = std::exchange(other.dir_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

void OpenFolder::close() {
  if (dir_) ::closedir(static_cast<DIR*>(dir_));
  dir_ = nullptr;
}

OpenFolder OpenFolder::fromDescriptor(int fd) {
  OpenFolder folder;
  if (fd < 0) return folder;
  struct stat st {};
  DIR* dir = ::fstat(fd, &st) == 0 ? ::fdopendir(fd) : nullptr;
  if (!dir) {
    ::close(fd);
    return folder;
  }
  folder.dir_ = dir;
  folder.id_ = FolderId{st.st_dev, st.st_ino};
  return folder;
}

OpenFolder OpenFolder::atPath(const std::string& path) {
  return fromDescriptor(OpenAnyLength(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

OpenFolder OpenFolder::subFolder(const std::string& name) const {
  // One entry of this folder only: never a path, never the folder itself or its parent.
  if (!dir_ || name.find('/') != std::string::npos || isDotOrDotDot(name.c_str()))
    return OpenFolder();
  // Opened by name in this folder, so no link on the way is followed: the
  // entry itself must still be a folder when it is opened.
  return fromDescriptor(::openat(::dirfd(static_cast<DIR*>(dir_)), name.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

OpenFolder OpenFolder::parent() const {
  if (!dir_) return OpenFolder();
  return fromDescriptor(
      ::openat(::dirfd(static_cast<DIR*>(dir_)), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool OpenFolder::nextEntry(std::string& name, EntryKind& kind) {
  DIR* dir = static_cast<DIR*>(dir_);
  if (!dir) return false;
  while (const dirent* e = ::readdir(dir)) {
    if (classify(dir, e, kind)) {
      name = e->d_name;
      return true;
    }
  }
  return false;
}

}  // namespace orv
