// A picture stretched over the whole widget.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace vermilo {

// Shows one image and nothing else.
class PictureView : public QWidget {
  Q_OBJECT
public:
  explicit PictureView(QImage image, QWidget* parent = nullptr)
      : QWidget(parent), image_(std::move(image)) {}

protected:
  // Repaints the whole image on every paint event.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Filling rect() stretches the image to the widget without keeping its aspect ratio.
    p.drawImage(rect(), image_);
  }

private:
  QImage image_;
};

} // namespace vermilo
