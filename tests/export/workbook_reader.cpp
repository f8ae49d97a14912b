/*
 * Reads a saved workbook through an external Python script started as a child process, then turns
 * the script's JSON output into the test structures. runReader does the process and parsing work
 * for both readers. ReadWorkbook asks for every cell of the workbook, and ReadWorkbookRows passes
 * --rows to get per-worksheet row counts and header rows. On any failure the result keeps ok false
 * and carries the error text, so callers check ok before reading anything else.
 */
#include "tests/export/workbook_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace orv::test {

// A missing address and a cell with no value both give the empty string.
std::string WorkbookContent::text(const std::string& address) const {
  const auto it = cells.find(address);
  return it == cells.end() || !it->second.value ? std::string() : *it->second.value;
}

namespace {

// Runs the reader script with `arguments`; its JSON output, or an error text.
QJsonObject runReader(const QStringList& arguments, std::string& error) {
  QProcess reader;
  reader.start(QStringLiteral(ORV_PYTHON),
               QStringList{QStringLiteral(ORV_WORKBOOK_READER)} + arguments);
  // Waits with no time limit. A process that could not run or that exits nonzero yields an empty
  // object, with its error output as the error text.
  if (!reader.waitForFinished(-1) || reader.exitCode() != 0) {
    error = "reader failed: " + reader.readAllStandardError().toStdString();
    return {};
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
  if (parse.error != QJsonParseError::NoError) {
    error = "reader output: " + parse.errorString().toStdString();
    return {};
  }
  return doc.object();
}

}  // namespace

WorkbookRows ReadWorkbookRows(const std::string& path) {
  WorkbookRows content;
  const QJsonObject root =
      runReader({QStringLiteral("--rows"), QString::fromLocal8Bit(path.c_str())}, content.error);
  if (!content.error.empty()) return content;
  for (const QJsonValue& s : root.value("worksheets").toArray()) {
    WorkbookRows::Sheet sheet;
    sheet.rows = s.toObject().value("rows").toInt();
    for (const QJsonValue& h : s.toObject().value("header").toArray())
      sheet.header.push_back(h.toString().toStdString());
    content.sheets.push_back(sheet);
  }
  // JSON numbers are doubles, so the count is read as one and then cast, which keeps values beyond
  // the int range.
  content.dataRows = static_cast<long long>(root.value("data_rows").toDouble());
  const QJsonValue broken = root.value("broken");
  // Any non-null value makes broken non-empty. A value that is not an object still converts, to
  // {}.
  if (!broken.isNull())
    content.broken = QJsonDocument(broken.toObject()).toJson(QJsonDocument::Compact).toStdString();
  content.ok = true;
  return content;
}

WorkbookContent ReadWorkbook(const std::string& path) {
  WorkbookContent content;
  const QJsonObject root = runReader({QString::fromLocal8Bit(path.c_str())}, content.error);
  if (!content.error.empty()) return content;
  content.sheets = root.value("sheets").toInt();
  content.maxRow = root.value("max_row").toInt();
  content.maxColumn = root.value("max_column").toInt();
  const QJsonObject cells = root.value("cells").toObject();
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    const QJsonObject c = it.value().toObject();
    WorkbookCell cell;
    const QJsonValue v = c.value("value");
    // A non-text value is wrapped as compact JSON such as {"v":5}, so a number never compares
    // equal to the same digits as text. A null value stays nullopt, which marks a blank cell.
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
