// State of the element search that outlives a single event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

// The content of the file read last, byte for byte.
extern std::string CurrentText;
// Texts of the checked items of the pattern list, in list order.
extern std::vector<std::string> CheckedPatterns;
// 0-based indices of the checked items of the file list, in list order.
extern std::vector<int32_t> CheckedFileIndices;
// The folder chosen last for a folder search (empty after a cancel).
extern std::string SelectedFolder;

// Replaces CurrentText with the text of the file at `path` ("" when it cannot
// be read or held) and says which. The previous text is overwritten in its
// storage or let go first, so that the two are never held at once.
orv::ReadOutcome ReadIntoCurrentText(const std::string& path);

// Empties the four globals above and frees what they hold.
void ClearSearchGlobals();
