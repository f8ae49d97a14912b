#include "app/about_window.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

#include "platform/text.h"
#include "platform/window_frame.h"

// The picture lives in the application library's resources.
static void loadAboutResources() { Q_INIT_RESOURCE(resources); }

namespace orv {

AboutWindow::AboutWindow(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
  loadAboutResources();
  describeWindow(this, "AboutWindow", "", 598, 471);
  picture_.load(QStringLiteral(":/about.png"));
  edit_ = new QPlainTextEdit(this);
  placeControl(edit_, "编辑框1", 24, 16, 248, 128);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(16);
  font.setWeight(QFont::Normal);
  edit_->setFont(font);
  // The box shows the greeting's CR LF line breaks as line breaks.
  edit_->setPlainText(
      toDisplay(kAboutGreeting).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
}

}  // namespace orv
