// Edit boxes that hold byte texts.
//
// The box keeps the bytes it was given and shows them converted, so that
// reading the content back gives exactly the bytes that were set. A user's edit
// of a line box replaces its bytes with the edited text in the system code
// page; the text view is read-only.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>
#include <string_view>

namespace orv {

class ByteLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit ByteLineEdit(QWidget* parent = nullptr);
  void setBytes(std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class ByteTextView : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit ByteTextView(QWidget* parent = nullptr);
  void setBytes(std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace orv
