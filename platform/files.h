// Whole-file reading and writing, with paths as bytes.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The whole content of a file, taken as text up to its first zero byte.
// A file that cannot be read (missing, a folder, no permission) gives "".
std::string ReadWholeFileAsText(const std::string& path);

// Creates or replaces the file with exactly these bytes. False when the file
// could not be written completely; a partly written file is removed.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Folder of the running program file, without a trailing separator.
std::string ProgramFolder();

// The native path separator as one byte.
constexpr char kPathSeparator = '/';

}  // namespace orv
