// Enumeration of a folder's entries, one name at a time.
#pragma once

#include <string>

namespace orv {

// The state of one search in one folder. A search lists either the folder's
// KML files or its sub-folders, in the order the file system gives them.
// Symbolic links to folders are never given as sub-folders, so a search that
// descends through the sub-folders never follows a link and never loops.
class FolderSearch {
 public:
  enum class Kind {
    // Entries whose names end in ".kml" in any letter case (hidden ones too)
    // and that are files or links to files; no folder, FIFO or device.
    KmlFiles,
    // Entries that are folders themselves, not links to folders; "." and
    // ".." included, as the platform gives them.
    SubFolders,
  };

  FolderSearch() = default;
  ~FolderSearch();
  FolderSearch(const FolderSearch&) = delete;
  FolderSearch& operator=(const FolderSearch&) = delete;

  // Starts a search of `folder` (a separator at its end is allowed), ending
  // any search this state held. Gives the first name, without its folder, or
  // "" when there is none or the folder cannot be read.
  std::string first(const std::string& folder, Kind kind);
  // The next name of the search, or "" at its end.
  std::string next();
  // Ends the search and releases what it holds.
  void end();

 private:
  void* dir_ = nullptr;  // DIR*
  Kind kind_ = Kind::KmlFiles;
};

}  // namespace orv
