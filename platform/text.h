// Conversions between the program's byte texts and Qt strings.
//
// Every text of the program is a byte string taken as it is. Only drawing and
// the toolkit's own dialogs need QString; they go through these helpers, which
// read the bytes in the system code page (UTF-8 on Linux). Bytes that are not
// valid there become U+FFFD for display; the stored bytes never change.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace orv {

QString toDisplay(std::string_view bytes);
std::string fromDisplay(const QString& text);

// File system paths: bytes exactly as the file system holds them.
QString pathToQt(std::string_view path);
std::string pathFromQt(const QString& path);

// Decimal text of an integer, as the program writes row numbers and timings.
std::string decimal(long long value);

}  // namespace orv
