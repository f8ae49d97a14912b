// The result table's column headers as the benchmarks give them: the column
// numbers.
#pragma once

#include <QString>
#include <QStringList>

#include "search/presets.h"

namespace orv::bench {

inline QStringList resultHeaders() {
  QStringList headers;
  for (int c = 0; c < orv::kResultColumns; ++c) headers << QString::number(c);
  return headers;
}

}  // namespace orv::bench
