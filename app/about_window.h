// The About window: a greeting over a background picture.
#pragma once

#include <QPixmap>
#include <QWidget>

class QPlainTextEdit;

namespace orv {

// The greeting of the About window's edit box.
inline constexpr const char* kAboutGreeting = "欢迎大家使用!\r\n有什么问题请联系!\r\n";

class AboutWindow : public QWidget {
  Q_OBJECT
 public:
  // A top-level window over `mainWindow`, closed with it.
  explicit AboutWindow(QWidget* mainWindow);
  QPlainTextEdit* greeting() const { return edit_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  QPlainTextEdit* edit_ = nullptr;
};

}  // namespace orv
