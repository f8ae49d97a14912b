// Result tables for the export tests, built as the extraction fills them.
#pragma once

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/byte_table.h"

namespace orv::test {

inline std::unique_ptr<ByteTableModel> MakeResultTable(QObject* parent = nullptr) {
  return std::make_unique<ByteTableModel>(
      QStringList{"序号", "名字", "经度", "纬度", "海拨高度", "经度1", "纬度1"}, parent);
}

// Appends a row: the first text is the caption, the others fill columns 1, 2, ...
inline void AddRow(ByteTableModel& table, std::initializer_list<std::string_view> cells) {
  int column = 0;
  int row = -1;
  for (std::string_view text : cells) {
    if (column == 0)
      row = table.appendRow(text);
    else
      table.setCell(row, column, text);
    ++column;
  }
}

}  // namespace orv::test
