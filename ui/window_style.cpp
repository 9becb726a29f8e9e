/*
 * Builds the shared look of the main window's pages: Tahoma and narrow fonts with fallback
 * families, the title blue, named date pickers, and the back image. titleBar assembles a blue bar
 * from backImage and a bold tahoma caption. whiteBackground fills a widget's own background white.
 * The two BGR helpers convert colours stored as 0x00BBGGRR.
 */
#include "ui/window_style.h"

#include "data/diary_terms.h"

#include "platform/widgets/date_picker.h"
#include "ui/artwork.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace vermilo::style {

QColor titleBlue() { return QColor(21, 87, 160); }

QFont tahoma(int pixelSize, bool bold) {
  QFont font;
  // Families are tried in order, so DejaVu Sans is used only where Tahoma is absent.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont narrow(int pixelSize) {
  QFont font;
  // Listed from most to least preferred narrow face.
  font.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
  font.setPixelSize(pixelSize);
  return font;
}

QFont bold(const QFont& font) {
  QFont result = font;
  result.setBold(true);
  return result;
}

DatePicker* datePicker(const QString& name, QWidget* parent) {
  auto* picker = new DatePicker(parent);
  picker->setObjectName(name);
  picker->setMinimumWidth(140);
  return picker;
}

QLabel* backImage(const QString& name, QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setObjectName(name);
  image->setPixmap(artwork::glyph(artwork::Glyph::Back, 28, Qt::white));
  image->setFixedSize(32, 32);
  image->setAlignment(Qt::AlignCenter);
  image->setCursor(Qt::PointingHandCursor);
  image->setToolTip(QStringLiteral("Cofnij..."));
  return image;
}

QFrame* titleBar(const QString& objectName, const QString& caption, const QString& backName,
                 QLabel** back) {
  auto* bar = new QFrame;
  bar->setObjectName(objectName);
  bar->setFixedHeight(44);
  // Without auto-fill the palette's Window colour is not painted, and the bar would show its
  // parent's background.
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, titleBlue());
  palette.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(palette);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 12, 4);
  row->setSpacing(10);
  *back = backImage(backName, bar);
  row->addWidget(*back);
  auto* text = new QLabel(caption, bar);
  text->setObjectName(objectName + QStringLiteral("_caption"));
  text->setFont(tahoma(15, true));
  // Stretch 1 lets the caption take the spare width, keeping the back image at its fixed size on
  // the left.
  row->addWidget(text, 1);
  return bar;
}

void whiteBackground(QWidget* widget) {
  widget->setAutoFillBackground(true);
  QPalette white = widget->palette();
  white.setColor(QPalette::Window, Qt::white);
  widget->setPalette(white);
}

QColor colorFromBgr(int bgr) {
  const Rgb rgb = rgbFromBgr(bgr);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

int bgrFromColor(const QColor& color) {
  // Red goes in the low byte: QColor(255, 0, 0) gives 0x0000FF, and QColor(0, 0, 255) gives
  // 0xFF0000.
  return (color.blue() << 16) | (color.green() << 8) | color.red();
}

} // namespace vermilo::style
