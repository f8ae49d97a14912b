/*
 * Defines the search state kept between events, and reads a file into CurrentText.
 */
#include "search/globals.h"

#include "platform/files.h"

std::string CurrentText;
std::vector<std::string> CheckedPatterns;
std::vector<int32_t> CheckedFileIndices;
std::string SelectedFolder;

void ClearSearchGlobals() {
  // Swapping with an empty temporary also frees the storage, which clear() would keep.
  std::string().swap(CurrentText);
  std::vector<std::string>().swap(CheckedPatterns);
  std::vector<int32_t>().swap(CheckedFileIndices);
  std::string().swap(SelectedFolder);
}

orv::ReadOutcome ReadIntoCurrentText(const std::string& path) {
  return orv::ReadWholeFileInto(path, CurrentText);
}
