/*
 * Emulates an ANSI open-file call on top of a Dialogs object, so callers written against
 * OPENFILENAME records get their answer from the toolkit or from a script. ChooseFilesInOpenDialog
 * fills a record whose buffers it owns, GetOpenFileNameA asks the dialogs and writes the chosen
 * paths into the record's file buffer in explorer form, and PathsFromFileBuffer turns that buffer
 * back into full paths. The last error of the call is kept in one file-wide value that
 * CommDlgExtendedError reports until the next call.
 */
#include "platform/open_file_dialog.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace orv {

namespace {

// Reset to 0 at the start of each GetOpenFileNameA, so a cancel reads as no error while a short
// buffer reads as FNERR_BUFFERTOOSMALL.
uint32_t lastDialogError = 0;

constexpr uint32_t kFileBufferSize = 8192;

// The filter text of a filter block: its zero-terminated pieces joined by "|",
// up to the empty piece that ends the block.
std::string filterTextOf(const char* block) {
  std::string text;
  if (!block) return text;
  // Each piece is skipped by its length plus its zero; the empty piece stops the loop, so
  // "A\0*.kml\0\0" gives "A|*.kml".
  for (const char* piece = block; *piece; piece += std::strlen(piece) + 1) {
    if (!text.empty()) text += '|';
    text += piece;
  }
  return text;
}

// The longest folder that holds every path: the part up to and including a
// separator. The root folder keeps its separator; any other folder is given
// without its trailing one, as the platform writes it.
std::string commonFolderOf(const std::vector<std::string>& paths) {
  std::string folder = paths.front().substr(0, paths.front().rfind(kPathSeparator) + 1);
  for (const std::string& p : paths) {
    // Shortens by one folder level until every path starts with it: "/a/b/x.kml" and "/a/c/y.kml"
    // go from "/a/b/" to "/a/", then return "/a"; "/x" and "/y" keep "/".
    while (!folder.empty() && p.compare(0, folder.size(), folder) != 0) {
      folder.pop_back();
      folder.erase(folder.rfind(kPathSeparator) + 1);
    }
  }
  if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
  return folder;
}

}  // namespace

uint32_t CommDlgExtendedError() { return lastDialogError; }

int32_t GetOpenFileNameA(OPENFILENAME* ofn, Dialogs& dialogs) {
  lastDialogError = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return 0;
  QWidget* owner = WidgetOf(ofn->hwndOwner);
  const std::string filter = filterTextOf(ofn->lpstrFilter);
  const std::string title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  const std::string folder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";

  std::vector<std::string> chosen;
  if (ofn->Flags & OFN_ALLOWMULTISELECT) {
    if (auto many = dialogs.openFilesFrom(owner, filter, title, folder)) chosen = std::move(*many);
  } else if (auto one = dialogs.openFile(owner, filter, title)) {
    chosen.push_back(std::move(*one));
  }
  // An empty answer names no file and is dropped; when nothing is left the call returns 0, as on
  // cancel.
  chosen.erase(std::remove(chosen.begin(), chosen.end(), std::string()), chosen.end());
  if (chosen.empty()) return 0;

  // The buffer's content in explorer-style form, ending with its last zero byte.
  std::string content;
  size_t firstName = 0;
  if (chosen.size() == 1) {
    content = chosen.front();
    content += '\0';
    // Without a separator npos + 1 wraps to 0, so the whole path is the name.
    firstName = content.rfind(kPathSeparator, content.size() - 1) + 1;
    if (firstName > content.size()) firstName = 0;
  } else {
    const std::string common = commonFolderOf(chosen);
    const bool root = common.size() == 1 && common[0] == kPathSeparator;
    // Names are cut after the folder and its separator: with common "/a", cut is 3 and the buffer
    // becomes "/a\0b/x.kml\0c/y.kml\0\0" with firstName 3; the root "/" has its separator already,
    // so cut is 1.
    const size_t cut = common.empty() || root ? common.size() : common.size() + 1;
    content = common;
    content += '\0';
    firstName = content.size();
    for (const std::string& p : chosen) {
      content.append(p, std::min(cut, p.size()));
      content += '\0';
    }
    content += '\0';
  }
  if (content.size() > ofn->nMaxFile) {
    lastDialogError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) {
      // The needed size goes into the first two bytes, low byte first, so it is capped at what two
      // bytes hold.
      const size_t need = std::min<size_t>(content.size(), 0xFFFF);
      ofn->lpstrFile[0] = static_cast<char>(need & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>(need >> 8);
    }
    return 0;
  }
  std::memcpy(ofn->lpstrFile, content.data(), content.size());
  // When room remains, a second zero ends the list even after a single path.
  if (content.size() < ofn->nMaxFile) ofn->lpstrFile[content.size()] = '\0';
  ofn->nFileOffset = static_cast<uint16_t>(firstName);
  const size_t nameEnd = content.find('\0', firstName);
  // The extension starts after the last dot within the first name: "/a/x.kml" gives 5; a dot only
  // in the folder, as in "/a.b/x", gives the name's end.
  const size_t dot = content.rfind('.', nameEnd);
  ofn->nFileExtension =
      static_cast<uint16_t>(dot != std::string::npos && dot >= firstName ? dot + 1 : nameEnd);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::string name = content.substr(firstName, nameEnd - firstName);
    if (name.size() < ofn->nMaxFileTitle)
      std::memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);
  }
  return 1;
}

std::string FilterBlockOf(const std::string& filter) {
  std::string block = filter;
  std::replace(block.begin(), block.end(), '|', '\0');
  block.append(2, '\0');
  return block;
}

std::vector<std::string> PathsFromFileBuffer(const char* buffer, size_t size) {
  std::vector<std::string> paths;
  // Everything before the first two zero bytes in a row.
  size_t end = 0;
  // A single path holds no zero; a list ends at its first pair of zeros, or at the buffer's end.
  while (end < size && !(buffer[end] == '\0' && (end + 1 >= size || buffer[end + 1] == '\0')))
    ++end;
  const std::string_view used(buffer, end);
  if (used.empty()) return paths;
  const size_t zero = used.find('\0');
  if (zero == std::string_view::npos) {
    paths.emplace_back(used);
    return paths;
  }
  std::string folder(used.substr(0, zero));
  // The folder part is the first piece; each later piece is a name relative to it, joined with one
  // separator.
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  for (size_t at = zero + 1; at <= used.size();) {
    size_t next = used.find('\0', at);
    if (next == std::string_view::npos) next = used.size();
    paths.push_back(folder + std::string(used.substr(at, next - at)));
    at = next + 1;
  }
  return paths;
}

std::vector<std::string> ChooseFilesInOpenDialog(Dialogs& dialogs, HWND owner,
                                                 const std::string& title,
                                                 const std::string& filter,
                                                 const std::string& initialFolder) {
  // The record owns its buffers and copies, all released on return.
  struct Record {
    // The record keeps the strings and vectors that ofn points into alive until the paths are read
    // back out.
    OPENFILENAME ofn;
    std::string filterBlock;
    std::vector<char> file = std::vector<char>(kFileBufferSize, '\0');
    std::vector<char> fileTitle;
    std::string title;
    std::string initialFolder;
  } r;
  r.filterBlock = FilterBlockOf(filter);
  r.fileTitle.assign(kFileBufferSize, ' ');
  r.fileTitle.push_back('\0');
  r.title = title;
  r.initialFolder = initialFolder;

  OPENFILENAME& o = r.ofn;
  o.lStructSize = kOpenFileNameSize;
  o.hwndOwner = owner;
  o.hInstance = 0;
  o.lpstrFilter = r.filterBlock.c_str();
  o.lpstrCustomFilter = nullptr;
  o.nMaxCustFilter = 0;
  o.nFilterIndex = 0;
  o.lpstrFile = r.file.data();
  o.nMaxFile = kFileBufferSize;
  o.lpstrFileTitle = r.fileTitle.data();
  o.nMaxFileTitle = kFileBufferSize;
  o.lpstrInitialDir = r.initialFolder.empty() ? nullptr : r.initialFolder.c_str();
  o.lpstrTitle = r.title.c_str();
  // Multi-select is always set, so GetOpenFileNameA goes through openFilesFrom and the initial
  // folder reaches the dialog.
  o.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
  o.nFileOffset = 0;
  o.nFileExtension = 0;
  o.lpstrDefExt = nullptr;
  o.lCustData = 0;
  o.lpfnHook = nullptr;
  o.lpTemplateName = nullptr;

  // Cancel, no file or a too-small buffer all give an empty list.
  if (GetOpenFileNameA(&o, dialogs) == 0) return {};
  return PathsFromFileBuffer(r.file.data(), r.file.size());
}

std::string ShowMultiSelectOpenDialog(Dialogs& dialogs, HWND owner, const std::string& title,
                                      const std::string& filter, const std::string& initialFolder) {
  std::string result;
  for (const std::string& path :
       ChooseFilesInOpenDialog(dialogs, owner, title, filter, initialFolder)) {
    // Paths are joined by ";", giving "" when nothing was chosen.
    if (!result.empty()) result += ';';
    result += path;
  }
  return result;
}

std::string FileNameFromPath(const std::string& path) {
  const size_t at = path.rfind(kPathSeparator);
  // A path without any separator gives "", not the path itself.
  if (at == std::string::npos) return std::string();
  return path.substr(at + 1);
}

}  // namespace orv
