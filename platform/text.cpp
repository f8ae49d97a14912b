/*
 * Converts between byte strings and Qt strings: display text goes through the local 8-bit
 * encoding, file paths through QFile's file name encoding, and integers become decimal text.
 */
#include "platform/text.h"

#include <QFile>

namespace orv {

QString toDisplay(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string fromDisplay(const QString& text) {
  const QByteArray b = text.toLocal8Bit();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString pathToQt(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string pathFromQt(const QString& path) {
  const QByteArray b = QFile::encodeName(path);
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::string decimal(long long value) { return std::to_string(value); }

}  // namespace orv
