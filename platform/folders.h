// Folders read through open handles: a sub-folder is opened relative to the
// folder that holds it and never through a symbolic link.
#pragma once

#include <sys/types.h>

#include <string>

namespace orv {

// Which folder an open handle names, on which file system.
struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderId&) const = default;
};

// One open folder and the reading of its entries, in the order the file
// system gives them. Holds one file descriptor while it is open.
class OpenFolder {
 public:
  enum class EntryKind {
    // A name ending in ".kml" in any letter case (hidden ones too) of a file
    // or a link to a file; no folder, FIFO or device.
    KmlFile,
    // A folder itself, not a link to one; never "." or "..".
    SubFolder,
  };

  OpenFolder() = default;
  ~OpenFolder();
  OpenFolder(OpenFolder&& other) noexcept;
  OpenFolder& operator=(OpenFolder&& other) noexcept;
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  // The folder at `path` (a separator at its end is allowed; links on the
  // way are followed, and a path too long for one open is walked in parts).
  // None when it cannot be opened as a folder.
  static OpenFolder atPath(const std::string& path);
  // The sub-folder `name` of this one, opened relative to it. None when the
  // entry is gone, is no folder, is a link (even to a folder) or cannot be read.
  OpenFolder subFolder(const std::string& name) const;
  // The folder that holds this one (its "..").
  OpenFolder parent() const;

  explicit operator bool() const { return dir_ != nullptr; }
  FolderId id() const { return id_; }

  // The next KML file or sub-folder of the folder, skipping every other
  // entry. False at the end, or at once when the folder cannot be read.
  bool nextEntry(std::string& name, EntryKind& kind);

 private:
  static OpenFolder fromDescriptor(int fd);
  void close();

  void* dir_ = nullptr;  // DIR*
  FolderId id_;
};

}  // namespace orv
