/*
 * Builds push and radio buttons from captions: the raw caption stays in the "caption" property,
 * while the shown text has CR LF turned into line feeds and trailing ones dropped. CaptionButton
 * has the style paint a button without text, then draws the text centred and word-wrapped itself;
 * its size hint is its current size.
 */
#include "app/captioned.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace orv {

QString shownCaption(const char* caption) {
  QString text = QString::fromUtf8(caption);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

CaptionButton::CaptionButton(const char* name, const char* caption, QWidget* parent)
    : QPushButton(shownCaption(caption), parent) {
  setObjectName(QString::fromUtf8(name));
  setProperty("caption", QString::fromUtf8(caption));
}

QSize CaptionButton::sizeHint() const { return size(); }

void CaptionButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // Cleared so the style draws no label beneath the wrapped one.
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  // Captions longer than the button wrap, as multi-line push buttons do.
  const QRect area = rect().adjusted(1, 1, -1, -1);
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}

QRadioButton* makeRadio(const char* name, const char* caption, QWidget* parent) {
  auto* radio = new QRadioButton(shownCaption(caption), parent);
  radio->setObjectName(QString::fromUtf8(name));
  radio->setProperty("caption", QString::fromUtf8(caption));
  return radio;
}

}  // namespace orv
