#include "tests/export/workbook_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace orv::test {

std::string WorkbookContent::text(const std::string& address) const {
  const auto it = cells.find(address);
  return it == cells.end() || !it->second.value ? std::string() : *it->second.value;
}

WorkbookContent ReadWorkbook(const std::string& path) {
  WorkbookContent content;
  QProcess reader;
  reader.start(QStringLiteral(ORV_PYTHON),
               {QStringLiteral(ORV_WORKBOOK_READER), QString::fromLocal8Bit(path.c_str())});
  if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
    content.error = "reader failed: " + reader.readAllStandardError().toStdString();
    return content;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
  if (parse.error != QJsonParseError::NoError) {
    content.error = "reader output: " + parse.errorString().toStdString();
    return content;
  }
  const QJsonObject root = doc.object();
  content.sheets = root.value("sheets").toInt();
  content.maxRow = root.value("max_row").toInt();
  content.maxColumn = root.value("max_column").toInt();
  const QJsonObject cells = root.value("cells").toObject();
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    const QJsonObject c = it.value().toObject();
    WorkbookCell cell;
    const QJsonValue v = c.value("value");
    if (v.isString())
      cell.value = v.toString().toStdString();
    else if (!v.isNull())
      cell.value =
          QJsonDocument(QJsonObject{{"v", v}}).toJson(QJsonDocument::Compact).toStdString();
    cell.type = c.value("type").toString().toStdString();
    cell.format = c.value("format").toString().toStdString();
    content.cells[it.key().toStdString()] = cell;
  }
  content.ok = true;
  return content;
}

}  // namespace orv::test
