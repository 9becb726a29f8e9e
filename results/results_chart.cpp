// The results chart of the results page: its series, its tool bar and the modelling window.
#include "results/results_page.h"

#include "data/current_results.h"

#include "platform/chart/chart.h"
#include "results/chart_options_window.h"
#include "results/results_list_model.h"
#include "ui/chart_actions.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <tuple>

namespace vermilo {

namespace {

// Picks the drawing chartIcon makes; each kind has its own case in the switch below.
enum class ChartGlyph { Save, Print, ZoomIn, ZoomOut, Reset, Distribution };

// Small line drawings for the chart's tool bar, in the blue of the page titles.
QIcon chartIcon(ChartGlyph kind) {
  // Every coordinate below is in this 40-pixel square, so the 3-pixel pen shows about 1.5 pixels
  // wide once the tool bar shows the icon at 20 by 20.
  const int size = 40; // drawn at twice the shown size
  QPixmap pixmap(size, size);
  // A transparent start leaves only the strokes visible over the tool bar's own background.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor blue = style::titleBlue();
  p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  switch (kind) {
  case ChartGlyph::Save:
    p.drawRoundedRect(QRectF(6, 6, 28, 28), 3, 3);
    p.fillRect(QRectF(12, 6, 16, 9), blue);
    p.drawRect(QRectF(11, 22, 18, 12));
    break;
  case ChartGlyph::Print:
    p.drawRect(QRectF(12, 5, 16, 10));
    p.drawRoundedRect(QRectF(5, 15, 30, 14), 3, 3);
    // The white brush makes the paper sheet cover the lower edge of the printer body drawn just
    // before it, so this order of drawing matters.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 23, 16, 12));
    break;
  case ChartGlyph::ZoomIn:
  // Both zoom glyphs share the lens, the handle and the horizontal bar; only ZoomIn adds the
  // vertical bar that turns the minus into a plus.
  case ChartGlyph::ZoomOut:
    p.drawEllipse(QRectF(5, 5, 22, 22));
    p.drawLine(QPointF(24, 24), QPointF(35, 35));
    p.drawLine(QPointF(11, 16), QPointF(21, 16));
    if (kind == ChartGlyph::ZoomIn)
      p.drawLine(QPointF(16, 11), QPointF(16, 21));
    break;
  case ChartGlyph::Reset: {
    // Qt measures arcs in sixteenths of a degree: the arc starts at 60 degrees and runs 280,
    // leaving an 80-degree gap at the top right where the arrow head sits.
    p.drawArc(QRectF(7, 7, 26, 26), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(27, 4);
    head.lineTo(30, 13);
    head.lineTo(21, 13);
    // The brush fills the triangle of the arrow head; without it only the outline of the path
    // would show.
    p.setBrush(blue);
    p.drawPath(head);
    break;
  }
  case ChartGlyph::Distribution:
    // Each pair is a bar's centre x and height, with the bottom fixed at y 35: for example {15,
    // 22} fills x 12 to 18 and y 13 to 35.
    for (const auto& [x, h] :
         {std::pair{7, 10}, std::pair{15, 22}, std::pair{23, 28}, std::pair{31, 14}})
      p.fillRect(QRectF(x - 3, 35 - h, 6, h), blue);
    p.drawLine(QPointF(4, 36), QPointF(36, 36));
    break;
  }
  // The painter must be ended before the pixmap is wrapped in an icon, so the icon gets the
  // finished drawing.
  p.end();
  return QIcon(pixmap);
}

// The button is owned by the bar. It is returned so the caller can keep it in a field and connect
// it.
QToolButton* chartButton(QToolBar* bar, const char* name, const QString& hint, ChartGlyph glyph) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setIcon(chartIcon(glyph));
  bar->addWidget(button);
  return button;
}

} // namespace

// Creates every chart field that the click handlers below use, so it must run before any of them
// can fire.
void ResultsPage::buildResultsChart(QWidget* panel, QVBoxLayout* column) {
  auto* toolBar2 = new QToolBar(panel);
  toolBar2->setObjectName(QStringLiteral("ToolBar2"));
  toolBar2->setIconSize(QSize(20, 20));
  // Built by hand rather than with chartButton, because its icon is the page's chartShownIcon_,
  // which the constructor makes before calling this method; gora_dol2Click swaps that icon.
  gora_dol2 = new QToolButton(toolBar2);
  gora_dol2->setObjectName(QStringLiteral("gora_dol2"));
  gora_dol2->setIcon(chartShownIcon_);
  gora_dol2->setToolTip(QStringLiteral("Ukryj wykres"));
  toolBar2->addWidget(gora_dol2);
  toolBar2->addSeparator();
  Zapisz_chart =
      chartButton(toolBar2, "Zapisz_chart", QStringLiteral("Zapisz wykres"), ChartGlyph::Save);
  Drukuj_wykres =
      chartButton(toolBar2, "Drukuj_wykres", QStringLiteral("Drukuj wykres"), ChartGlyph::Print);
  toolBar2->addSeparator();
  zoom = chartButton(toolBar2, "zoom", QStringLiteral("Powiększ wykres"), ChartGlyph::ZoomIn);
  un_zoom =
      chartButton(toolBar2, "un_zoom", QStringLiteral("Pomniejsz wykres "), ChartGlyph::ZoomOut);
  reset_zoom =
      chartButton(toolBar2, "reset_zoom", QStringLiteral("Reset - oryginalny"), ChartGlyph::Reset);
  toolBar2->addSeparator();
  progi = chartButton(toolBar2, "progi", QStringLiteral("Pokaż gęstość rozkładu poziomów glukozy"),
                      ChartGlyph::Distribution);
  wiev_3d = new QCheckBox(QStringLiteral("Widok w 3D"), toolBar2);
  wiev_3d->setObjectName(QStringLiteral("wiev_3d"));
  wiev_3d->setContentsMargins(8, 0, 4, 0);
  toolBar2->addWidget(wiev_3d);
  modeluj_wykres = new QPushButton(QStringLiteral("Modeluj"), toolBar2);
  modeluj_wykres->setObjectName(QStringLiteral("modeluj_wykres"));
  modeluj_wykres->setToolTip(QStringLiteral("Modeluj wykres"));
  // Stays off until the 3D view is checked; wiev_3dClick turns it on and off together with the
  // view.
  modeluj_wykres->setEnabled(false);
  toolBar2->addWidget(modeluj_wykres);
  ch_etykiety = new QCheckBox(QStringLiteral("Pokaż etykiety wyników"), toolBar2);
  ch_etykiety->setObjectName(QStringLiteral("ch_etykiety"));
  toolBar2->addWidget(ch_etykiety);
  column->addWidget(toolBar2);

  wykres = new chart::Chart(panel);
  wykres->setObjectName(QStringLiteral("wykres"));
  // Adds five line series in this order, so their indexes run from 0 to 4. Only series 1, the blue
  // one, has visible circle markers and a width of 2; ch_etykietyClick relies on that index.
  for (const auto& [color, width, markers] :
       {std::tuple{QColor(Qt::red), 3, false}, std::tuple{QColor(Qt::blue), 2, true},
        std::tuple{QColor(Qt::magenta), 3, false}, std::tuple{QColor(Qt::green), 3, false},
        std::tuple{QColor(Qt::green), 3, false}}) {
    const int series = wykres->addSeries(chart::SeriesKind::Line, color);
    wykres->setLineWidth(series, width);
    wykres->setMarkers(series, markers ? chart::MarkerShape::Circle : chart::MarkerShape::Rectangle,
                       3, markers);
  }
  wykres->setTitle(QStringLiteral("Wykres stężenia glukozy we krwi"));
  wykres->setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  wykres->setLeftAxisTitle(QStringLiteral("Poziom glukozy (mg/dl)"));
  wykres->setBottomAxisTitle(QStringLiteral("Przedział czasowy"), false);
  wykres->setMarginsPercent(2, 1, 2, 0);
  // The stretch of 1 gives the chart all the height that the tool bar leaves in the panel.
  column->addWidget(wykres, 1);

  // Created once with the window and only hidden, so it keeps its positions between uses.
  F_Chart_opcje = new TF_Chart_opcje(this);

  connect(Zapisz_chart, &QToolButton::clicked, this, &ResultsPage::Zapisz_chartClick);
  connect(Drukuj_wykres, &QToolButton::clicked, this, &ResultsPage::Drukuj_wykresClick);
  connect(zoom, &QToolButton::clicked, this, &ResultsPage::zoomClick);
  connect(un_zoom, &QToolButton::clicked, this, &ResultsPage::un_zoomClick);
  connect(reset_zoom, &QToolButton::clicked, this, &ResultsPage::reset_zoomClick);
  connect(progi, &QToolButton::clicked, this, &ResultsPage::progiClick);
  connect(wiev_3d, &QCheckBox::clicked, this, &ResultsPage::wiev_3dClick);
  connect(modeluj_wykres, &QPushButton::clicked, this, &ResultsPage::modeluj_wykresClick);
  connect(ch_etykiety, &QCheckBox::clicked, this, &ResultsPage::ch_etykietyClick);
  connect(wykres, &chart::Chart::seriesClicked, this, &ResultsPage::wykresClickSeries);
}

void ResultsPage::zoomClick() { wykres->zoom(110); }

void ResultsPage::un_zoomClick() { wykres->zoom(90); }

void ResultsPage::reset_zoomClick() { wykres->resetZoom(); }

// The modelling window is only reachable while the 3D view is on.
void ResultsPage::wiev_3dClick() {
  wykres->setView3D(wiev_3d->isChecked());
  modeluj_wykres->setEnabled(wiev_3d->isChecked());
}

void ResultsPage::modeluj_wykresClick() {
  // The chart is handed over on each click, before the window is shown; raise brings the window to
  // the front when it is already open behind the page.
  F_Chart_opcje->Chart = wykres;
  F_Chart_opcje->show();
  F_Chart_opcje->raise();
}

// Index 1 is the blue series with markers built in buildResultsChart.
void ResultsPage::ch_etykietyClick() { wykres->setMarksVisible(1, ch_etykiety->isChecked()); }

void ResultsPage::Zapisz_chartClick() { saveChartBitmap(services_, *wykres); }

void ResultsPage::Drukuj_wykresClick() { printChart(services_, *wykres); }

// The series number is ignored: chartPointRow maps the point to a snapshot row, and an invalid
// index, meaning no such row, ends the click here.
void ResultsPage::wykresClickSeries(int /*series*/, int point) {
  const BusyScope busy(host_);
  const QModelIndex row = listModel_->indexOfRow(chartPointRow(results_.snapshot(), point));
  if (!row.isValid())
    return;
  // Focus goes to the list so that Enter and Delete, caught by handleListKey, then act on this
  // row.
  Lista->setFocus();
  Lista->setCurrentIndex(row);
  Lista->scrollTo(row);
  // The row stands 50 pixels below the top of the list's client area.
  QScrollBar* bar = Lista->verticalScrollBar();
  // visualRect's top is the row's offset inside the viewport, so shifting the scroll bar by it
  // minus 50 puts the row at 50 pixels. For example, value 3000 and top 120 give 3070. This works
  // in pixels only because buildList sets ScrollPerPixel.
  bar->setValue(bar->value() + Lista->visualRect(row).top() - 50);
}

} // namespace vermilo
