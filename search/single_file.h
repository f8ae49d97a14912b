// Analysing one chosen file: extraction of the checked patterns into the
// result table and listing of every start tag in the element list.
#pragma once

#include "search/main_form.h"

namespace orv {

inline constexpr const char* kOpenFilter = "文本文件(*.txt或KML)|*.txt;*.kml";
inline constexpr const char* kCompileFailedMessage = "创建正则表达式失败。请检查参数！";

// Asks for a file, reads it into CurrentText, appends it to the file list,
// extracts every checked pattern into the result table, times one search of
// the tag pattern, reports the time, then lists every tag found.
void AnalyzeSingleFile(MainForm& form);

}  // namespace orv
