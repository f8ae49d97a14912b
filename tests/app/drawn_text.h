// Records the texts that a widget draws, with the box each takes, by painting
// the widget onto a device whose paint engine keeps only the text items.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <vector>

namespace orv::test {

struct DrawnText {
  QString text;
  QRectF box;  // in the widget's coordinates
};

// A paint engine that draws nothing and keeps only text items.
class TextRecordingEngine : public QPaintEngine {
 public:
  // Claiming every feature keeps QPainter from emulating any of them, so text arrives here as text
  // items rather than as paths.
  TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  std::vector<DrawnText> items;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    // The transform is read only when the state marks it dirty. Otherwise the last one stays in
    // force for the following items.
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    // The box is built from the baseline point the engine is given: at (10, 20) with ascent 12,
    // descent 3 and width 40 it is (10, 8, 40×15). It is then mapped through the last transform,
    // so it lands in the widget's coordinates rather than the painter's.
    const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    items.push_back({item.text(), transform_.mapRect(box)});
  }
  // Every drawing call other than text is dropped.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawEllipse(const QRectF&) override {}
  void drawEllipse(const QRect&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  Type type() const override { return QPaintEngine::User; }

 private:
  QTransform transform_;
};

class TextRecordingDevice : public QPaintDevice {
 public:
  explicit TextRecordingDevice(QSize size) : size_(size) {}
  // This getter is const yet hands out the engine, hence the mutable member.
  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<DrawnText>& items() const { return engine_.items; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmWidthMM:
        // Millimetres follow from the 96 dpi below: 960 pixels are 10 inches, 254 mm.
        return size_.width() * 254 / 960;
      case PdmHeightMM:
        return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmNumColors:
        return 0x7FFFFFFF;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize size_;
  mutable TextRecordingEngine engine_;
};

// Every text item that `widget` draws, in drawing order.
inline std::vector<DrawnText> drawnTexts(QWidget* widget) {
  // Sized as the widget, so the whole widget is rendered.
  TextRecordingDevice device(widget->size());
  widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  // Returned by value, so the items are copied out before the device and its engine are destroyed.
  return device.items();
}

}  // namespace orv::test
