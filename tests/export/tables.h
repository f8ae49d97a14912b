// Result tables for the export tests, built as the extraction fills them.
#pragma once

#include <QStringList>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "export/workbook_export.h"
#include "platform/byte_table.h"

namespace orv::test {

// Gives the export's message interval back as it was when this goes, so that
// a test may change it.
class ExportIntervalKept {
 public:
  ExportIntervalKept() = default;
  ~ExportIntervalKept() { ExportMessageInterval() = kept_; }
  ExportIntervalKept(const ExportIntervalKept&) = delete;
  ExportIntervalKept& operator=(const ExportIntervalKept&) = delete;

 private:
  std::chrono::nanoseconds kept_ = ExportMessageInterval();
};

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
