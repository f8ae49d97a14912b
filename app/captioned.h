// Push buttons and radio buttons with captions as the window descriptions
// give them.
//
// A caption may hold line breaks ("\r\n"); the control keeps the caption as
// given in its "caption" property and draws it wrapped to its width, without
// trailing line breaks, so that every caption stays readable.
#pragma once

#include <QPushButton>
#include <QRadioButton>

namespace orv {

// The text a caption shows: CR LF as line breaks, trailing line breaks dropped.
QString shownCaption(const char* caption);

class CaptionButton : public QPushButton {
  Q_OBJECT
 public:
  CaptionButton(const char* name, const char* caption, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

QRadioButton* makeRadio(const char* name, const char* caption, QWidget* parent);

}  // namespace orv
