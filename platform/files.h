// Whole-file reading and writing, with paths as bytes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

// The content of a regular file as it was when opened (a file that grows
// meanwhile is read up to its size at open), taken as text up to its first
// zero byte. Anything else gives "" at once without blocking: a file that
// cannot be read (missing, no permission), a folder, a named pipe, a device,
// and a file too large for the memory that can be had for it.
std::string ReadWholeFileAsText(const std::string& path);

// How a whole-file read ended. Whatever the outcome, the text is complete or
// "": TooLarge is a regular file whose text the memory that can be had could
// not hold; Unreadable is every other file that gives "" (missing, no
// permission, not a regular file, a read error).
enum class ReadOutcome { Read, Unreadable, TooLarge };

// As ReadWholeFileAsText, into `text`, whose earlier content is replaced. Its
// storage is used again when it can hold the file without much to spare, so
// reading many files of about one size allocates and clears no memory per
// file; otherwise it is let go before the new storage is taken, so the old
// and the new text are never held at once. Says why a text is "" when the
// file could not be read, so that callers can tell lack of memory apart.
ReadOutcome ReadWholeFileInto(const std::string& path, std::string& text);

// Creates or replaces the file with exactly these bytes. False when the file
// could not be written completely; the file that was there before is then
// left as it was, wherever the folder allows a file beside it.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

// Creates or replaces the file at `path` with what `write` puts into the
// descriptor it is given (true when all went well). The content is written
// beside the target and renamed over it, so a failed write never destroys the
// file that was there; only where the folder forbids new files is the target
// written in place.
bool ReplaceFileWith(const std::string& path, const std::function<bool(int fd)>& write);

// Writes all the bytes to a descriptor; false on an error.
bool WriteAll(int fd, std::string_view bytes);

// open(2) for a path of any length: a path longer than the system takes at
// once (PATH_MAX) is opened part by part, each part relative to the folder
// the previous one named. Gives the descriptor, or -1 with errno set.
int OpenAnyLength(const std::string& path, int flags);

// Folder of the running program file, without a trailing separator.
std::string ProgramFolder();

// The native path separator as one byte.
constexpr char kPathSeparator = '/';

}  // namespace orv
