#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace orv {

namespace {

bool endsWithKml(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'k' &&
         (name[n - 2] | 0x20) == 'm' && (name[n - 1] | 0x20) == 'l';
}

bool matches(DIR* dir, const dirent* e, FolderSearch::Kind kind) {
  struct stat st {};
  if (kind == FolderSearch::Kind::KmlFiles) {
    if (!endsWithKml(e->d_name)) return false;
    if (e->d_type == DT_REG) return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
    // A link counts by what it names; a broken link is no file.
    return ::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
  }
  if (e->d_type == DT_DIR) return true;
  if (e->d_type != DT_UNKNOWN) return false;
  return ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FolderSearch::~FolderSearch() { end(); }

void FolderSearch::end() {
  if (dir_) ::closedir(static_cast<DIR*>(dir_));
  dir_ = nullptr;
}

std::string FolderSearch::first(const std::string& folder, Kind kind) {
  end();
  kind_ = kind;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::string();
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return std::string();
  }
  dir_ = dir;
  return next();
}

std::string FolderSearch::next() {
  DIR* dir = static_cast<DIR*>(dir_);
  if (!dir) return std::string();
  while (const dirent* e = ::readdir(dir)) {
    if (matches(dir, e, kind_)) return e->d_name;
  }
  return std::string();
}

}  // namespace orv
