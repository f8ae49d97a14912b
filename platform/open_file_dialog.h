// The multi-select open dialog: an OPENFILENAME record of our own and
// GetOpenFileNameA over the toolkit's open dialog, with the routines that
// turn its explorer-style file buffer into paths.
//
// Paths are bytes; the native separator stands where a Windows path has a
// backslash. The separator byte (0x2F) never occurs inside a double-byte
// character of GBK or UTF-8, so every search for it looks at single bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_layer.h"

namespace orv {

class Dialogs;

inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_EXPLORER = 0x80000;
// CommDlgExtendedError after a choice that did not fit into the file buffer.
inline constexpr uint32_t FNERR_BUFFERTOOSMALL = 0x3003;

// Size of the record in its short form, which ends with lpTemplateName.
inline constexpr uint32_t kOpenFileNameSize = 76;

// The members of the open dialog's record, in the platform's order. Texts are
// zero-terminated bytes; the filter is a block of zero-terminated description
// and pattern texts ended by one more zero byte.
struct OPENFILENAME {
  uint32_t lStructSize = 0;
  HWND hwndOwner = 0;
  intptr_t hInstance = 0;
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  uint32_t nMaxCustFilter = 0;
  uint32_t nFilterIndex = 0;
  char* lpstrFile = nullptr;
  uint32_t nMaxFile = 0;
  char* lpstrFileTitle = nullptr;
  uint32_t nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  uint32_t Flags = 0;
  uint16_t nFileOffset = 0;
  uint16_t nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  intptr_t lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

// Shows the open dialog that the record describes, modal to hwndOwner, through
// `dialogs`. Gives nonzero when the user confirmed a choice that fits into
// lpstrFile (nMaxFile bytes); lpstrFile then holds, for one file, its full
// path and a zero byte; for several (with OFN_ALLOWMULTISELECT), their common
// folder, a zero byte, each name relative to it with a zero byte, and one
// more zero byte. lpstrFileTitle receives the first file's name when it fits.
// Gives 0 on a cancel (CommDlgExtendedError 0) and when the choice does not
// fit (CommDlgExtendedError FNERR_BUFFERTOOSMALL; the first two bytes of
// lpstrFile then hold the size needed, little-endian).
int32_t GetOpenFileNameA(OPENFILENAME* ofn, Dialogs& dialogs);

// Why the last GetOpenFileNameA gave 0: 0 for a cancel.
uint32_t CommDlgExtendedError();

// The filter block of a filter text: every "|" becomes a zero byte, and two
// zero bytes end it.
std::string FilterBlockOf(const std::string& filter);

// The full paths that a file buffer in explorer-style form names, in its order.
// A folder piece that ends with the separator gets no second one.
std::vector<std::string> PathsFromFileBuffer(const char* buffer, size_t size);

// Shows the multi-select open dialog (OFN_EXPLORER | OFN_ALLOWMULTISELECT,
// 8192-byte file buffer) and gives the full paths chosen, in the dialog's
// order; empty after a cancel or a failure (see CommDlgExtendedError).
std::vector<std::string> ChooseFilesInOpenDialog(Dialogs& dialogs, HWND owner,
                                                 const std::string& title,
                                                 const std::string& filter,
                                                 const std::string& initialFolder);

// The same choice as one text: "" after a cancel or a failure, the full path
// of a single file, or the full paths joined by ";".
std::string ShowMultiSelectOpenDialog(Dialogs& dialogs, HWND owner, const std::string& title,
                                      const std::string& filter, const std::string& initialFolder);

// The part of a path after its last separator; "" when it holds none or ends
// with one.
std::string FileNameFromPath(const std::string& path);

}  // namespace orv
