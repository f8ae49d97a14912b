// Message texts the result export shows.
#pragma once

namespace orv {

// Shown when a result table to export or to turn into MIF or MID text is empty.
inline constexpr const char* kNoResultsMessage = "显示列表框中没有数据，请先打开文件后搜索";

}  // namespace orv
