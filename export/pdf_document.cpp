#include "export/pdf_document.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace vermilo {

namespace {

// A picture wider than the page is shrunk to its width, keeping its proportions; a browser
// would let it run off the paper.
void fitPictures(QTextDocument& text, double width) {
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat())
        continue;
      QTextImageFormat picture = fragment.charFormat().toImageFormat();
      if (picture.width() <= width)
        continue;
      if (picture.height() > 0)
        picture.setHeight(picture.height() * width / picture.width());
      picture.setWidth(width);
      QTextCursor cursor(&text);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(picture);
    }
  }
}

// Qt's rich text reads no border from the page's ".b1" rule, which gives every table of the
// report its cell lines in a browser and in the office: without them a wrapped cell runs into
// the next row. The tables get those lines here: one pixel, solid black, collapsed.
void drawCellLines(QTextFrame* frame) {
  for (QTextFrame* child : frame->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(child)) {
      QTextTableFormat lines = table->format();
      lines.setBorder(1);
      lines.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
      lines.setBorderBrush(Qt::black);
      lines.setBorderCollapse(true);
      lines.setCellSpacing(0);
      lines.setCellPadding(std::max(lines.cellPadding(), 2.0));
      table->setFormat(lines);
    }
    drawCellLines(child);
  }
}

} // namespace

void setReportPage(QTextDocument& text, const QString& html, const QString& folder) {
  text.setBaseUrl(QUrl::fromLocalFile(QDir::cleanPath(folder) + QLatin1Char('/')));
  text.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  text.setHtml(html);
  drawCellLines(text.rootFrame());
}

QString pageFooter(int page, int pageCount) {
  return QStringLiteral("Strona %1 z %2").arg(page).arg(pageCount);
}

bool writePdfDocument(const PdfDocument& document, const QString& path, QString* error) {
  QFile::remove(path);
  const auto fail = [&](const QString& why) {
    QFile::remove(path);
    if (error != nullptr)
      *error = why;
    return false;
  };
  {
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(document.title);
    writer.setCreator(document.credit);

    QPainter painter;
    if (!painter.begin(&writer))
      return fail(QStringLiteral("Nie można zapisać pliku: %1").arg(path));
    // Charts are lines and letters on flat colours: stored losslessly they stay sharp, where
    // JPEG would blur them.
    painter.setRenderHint(QPainter::LosslessImageRendering);

    // The page is laid out in CSS pixels (96 to the inch), as a browser lays it out, and the
    // painter scales them to the writer's dots: the pictures keep their size on paper and the
    // text its points.
    const double scale = writer.resolution() / 96.0;
    painter.scale(scale, scale);
    const QRectF page(QPointF(0, 0),
                      QSizeF(writer.pageLayout().paintRectPixels(writer.resolution()).size()) /
                          scale);
    // Laid out for a 96-dpi device: the pixels of pictures and the points of fonts keep the
    // same ratio as in a browser, whatever the screen says.
    QImage cssPixels(1, 1, QImage::Format_RGB32);
    cssPixels.setDotsPerMeterX(3780);
    cssPixels.setDotsPerMeterY(3780);
    // The footer: Times-like 8 pt, in CSS pixels as everything the painter draws here.
    QFont small(QStringLiteral("Liberation Serif"));
    small.setPixelSize(11); // 8 pt at 96 dpi is 10.7 px
    const double footerHeight = 3 * QFontMetricsF(small, &cssPixels).height();
    const QSizeF pageBody(page.width(), page.height() - footerHeight);

    QTextDocument text;
    text.documentLayout()->setPaintDevice(&cssPixels);
    setReportPage(text, document.html, document.folder);
    // Pictures are fitted before the page size is set: the size lays the whole document out
    // again, where a later change would leave what follows a picture without a place.
    fitPictures(text, pageBody.width() - 2 * text.documentMargin());
    text.setPageSize(pageBody);
    const int pages = text.pageCount();

    for (int i = 0; i < pages; ++i) {
      if (i > 0 && !writer.newPage())
        return fail(QStringLiteral("Nie można zapisać pliku: %1").arg(path));
      painter.save();
      painter.translate(0, -i * pageBody.height());
      const QRectF shown(0, i * pageBody.height(), pageBody.width(), pageBody.height());
      painter.setClipRect(shown);
      QAbstractTextDocumentLayout::PaintContext context;
      context.clip = shown;
      text.documentLayout()->draw(&painter, context);
      painter.restore();

      painter.setFont(small);
      painter.setPen(Qt::black);
      const QRectF footer(0, page.height() - footerHeight, page.width(), footerHeight);
      painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                       document.credit + QLatin1Char('\n') + pageFooter(i + 1, pages));
    }
    if (!painter.end())
      return fail(QStringLiteral("Nie można zapisać pliku: %1").arg(path));
  }
  if (QFileInfo(path).size() == 0)
    return fail(QStringLiteral("Nie można zapisać pliku: %1").arg(path));
  return true;
}

} // namespace vermilo
