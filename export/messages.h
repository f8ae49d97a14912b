// Message texts the result export shows.
#pragma once

#include <string>

namespace orv {

// Shown when a result table to export or to turn into MIF or MID text is empty.
inline constexpr const char* kNoResultsMessage = "显示列表框中没有数据，请先打开文件后搜索";

// First line of the message when a workbook export stopped because the table
// it was writing changed or went away; the chosen path follows on a second line.
inline constexpr const char* kExportInterruptedMessage =
    "导出未完成：表格在导出过程中被更改或关闭，没有保存。";

// First line of the message when a MIF or MID file is not saved.
inline constexpr const char* kSaveFailedMessage = "保存失败!";

// Shown after generating MIF or MID text when coordinate rows were left out
// because their longitude or latitude is not a number.
inline std::string LeftOutRowsMessage(int rows) {
  return "有" + std::to_string(rows) + "行的经度或纬度不是数字，未写入。";
}

}  // namespace orv
