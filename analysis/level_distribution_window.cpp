/*
 * TF_progi is the modal distribution window: a fixed-width left panel with an export button and a
 * list, and a right panel with a bar chart and its toolbar. The constructor builds both panels
 * first, because fillList and fillChart write into Lista and Wykres. It then counts the snapshot
 * once into distribution_ and table_; the list shows table_, and the chart shows one bar per band.
 * Clicking a bar selects the list row with the same index, which works because the band rows come
 * first in table_. Export emits exportRequested with the table and title rather than writing
 * anything itself.
 */
#include "analysis/level_distribution_window.h"

#include "data/regional_settings.h"
#include "data/results_snapshot.h"
#include "data/settings_record.h"
#include "platform/chart/chart.h"
#include "platform/prompts/prompts.h"
#include "ui/busy_feedback.h"
#include "ui/chart_actions.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QBoxLayout>
#include <QChart>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace vermilo {

namespace {

const QString kTitle = QStringLiteral("Gęstość rozkładu poziomów glukozy");

QWidget* whitePanel(const char* name, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

} // namespace

// Both analysis windows open with this check, so an empty list gets the same message in each.
void tellListIsEmpty(Services& services) {
  services.prompts.information(QStringLiteral("Brak danych..."),
                               QStringLiteral("Nie ma czego pokazać. Lista jest pusta"));
}

TF_progi::TF_progi(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                   BusyFeedback& busy, QWidget* parent)
    : QDialog(parent), services_(services), busy_(busy) {
  // The busy feedback is held for the whole construction and released when busyScope goes out of
  // scope at the constructor's end.
  BusyScope busyScope(busy_, true);
  setObjectName(QStringLiteral("F_progi"));
  setWindowTitle(kTitle);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  style::whiteBackground(this);

  // From 20 pixels off the screen's left edge to its right edge.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  // With no screen, a 1024×768 area at the origin stands in.
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The width is at least 640, and the height is the area's height less 120, clamped to 420–640.
  // Example: an available area of 1366×728 gives 1346×608, while 1920×1040 caps the height at 640.
  setGeometry(area.left() + 20, area.top() + 40, qMax(640, area.width() - 20),
              qBound(420, area.height() - 120, 640));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  Panel_L = whitePanel("Panel_L", this);
  Panel_L->setFixedWidth(281);
  Panel_P = whitePanel("Panel_P", this);
  row->addWidget(Panel_L);
  // Stretch 1 gives the chart panel all the width the fixed left panel leaves.
  row->addWidget(Panel_P, 1);
  buildLeftPanel(Panel_L);
  buildRightPanel(Panel_P);

  // Counting comes after both panels exist, because fillList and fillChart need Lista and Wykres.
  distribution_ = countDistribution(snapshot, ust);
  table_ = distributionTable(distribution_, ust);
  fillList();
  fillChart();
}

void TF_progi::open(Services& services, const SettingsRecord& ust, const ResultsSnapshot& snapshot,
                    BusyFeedback& busy, QWidget* parent,
                    const std::function<void(TF_progi&)>& prepare) {
  if (snapshot.rows.isEmpty()) {
    tellListIsEmpty(services);
    return;
  }
  TF_progi window(services, ust, snapshot, busy, parent);
  // The hook runs on the finished window before it is shown, so a caller can adjust it first.
  if (prepare)
    prepare(window);
  services.prompts.runDialog(window);
}

void TF_progi::buildLeftPanel(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ToolBar1 = new QToolBar(panel);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  eksport =
      addToolButton(ToolBar1, "eksport", QStringLiteral("Eksport"),
                    QStringLiteral("Drukuj / Eksportuj listę"), QStyle::SP_FileDialogDetailedView);
  column->addWidget(ToolBar1);

  Lista = new QTreeWidget(panel);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setRootIsDecorated(false);
  Lista->setItemsExpandable(false);
  Lista->setUniformRowHeights(true);
  Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Lista->setSelectionMode(QAbstractItemView::SingleSelection);
  Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
  Lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  QFont bold = Lista->font();
  bold.setBold(true);
  Lista->setFont(bold);
  // The rows are bold, the captions not; the marker column may be one pixel wide.
  QFont plain = Lista->header()->font();
  plain.setBold(false);
  Lista->header()->setFont(plain);
  // Without a 1-pixel minimum, the header would widen the 1-pixel marker column to its default
  // minimum size.
  Lista->header()->setMinimumSectionSize(1);
  // Not stretching the last section keeps the widths set from table_.
  Lista->header()->setStretchLastSection(false);
  column->addWidget(Lista, 1);

  connect(eksport, &QToolButton::clicked, this, &TF_progi::eksportClick);
}

void TF_progi::buildRightPanel(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ToolBar2 = new QToolBar(panel);
  ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
  Zapisz = addToolButton(ToolBar2, "Zapisz", QStringLiteral("Zapisz"),
                         QStringLiteral("Zapisz wykres"), QStyle::SP_DialogSaveButton);
  drukuj = addToolButton(ToolBar2, "drukuj", QStringLiteral("Drukuj"),
                         QStringLiteral("Drukuj wykres"), QStyle::SP_FileIcon);
  ToolBar2->addSeparator();
  zoom = addToolButton(ToolBar2, "zoom", QStringLiteral("Powiększ"),
                       QStringLiteral("Powiększ wykres"), QStyle::SP_ArrowUp);
  unzoom = addToolButton(ToolBar2, "unzoom", QStringLiteral("Pomniejsz"),
                         QStringLiteral("Pomniejsz wykres"), QStyle::SP_ArrowDown);
  reset = addToolButton(ToolBar2, "reset", QStringLiteral("Reset"), QStringLiteral("Resetuj zoom"),
                        QStyle::SP_BrowserReload);
  ToolBar2->addSeparator();
  zamk = addToolButton(ToolBar2, "zamk", QStringLiteral("Zamknij"),
                       QStringLiteral("Zamknij okno [Esc]"), QStyle::SP_DialogCloseButton);
  ch_3d = new QCheckBox(QStringLiteral("Widok w 3D"), ToolBar2);
  ch_3d->setObjectName(QStringLiteral("ch_3d"));
  // The checked states here match setView3D(true) and setMarksVisible(0, true) below, so each box
  // starts in agreement with the chart.
  ch_3d->setChecked(true);
  ch_3d->setContentsMargins(8, 0, 4, 0);
  ToolBar2->addWidget(ch_3d);
  ch_etykiety = new QCheckBox(QStringLiteral("Pokaż etykiety wyników"), ToolBar2);
  ch_etykiety->setObjectName(QStringLiteral("ch_etykiety"));
  ch_etykiety->setChecked(true);
  ToolBar2->addWidget(ch_etykiety);
  column->addWidget(ToolBar2);

  Wykres = new chart::Chart(panel);
  Wykres->setObjectName(QStringLiteral("Wykres"));
  Wykres->setDecimalSeparator(services_.regional.decimalSeparator());
  // This is the chart's only series, which is why the later calls name series 0.
  Wykres->addSeries(chart::SeriesKind::Bar, Qt::blue);
  Wykres->setMarksVisible(0, true);
  Wykres->setTitle(kTitle);
  Wykres->setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  Wykres->setLegendVisible(false);
  Wykres->setLeftAxisTitle(QStringLiteral("Ilość wyników"));
  Wykres->setBottomAxisTitle(QStringLiteral("Poziom glukozy (mg/dL)"), true);
  QLinearGradient background(0, 0, 0, 1);
  // In bounding-box mode the points (0,0) to (0,1) run the gradient from the chart's top to its
  // bottom at any size.
  background.setCoordinateMode(QGradient::ObjectBoundingMode);
  background.setColorAt(0, QColor(216, 228, 248));
  background.setColorAt(1, Qt::white);
  Wykres->qchart()->setBackgroundBrush(background);
  Wykres->setView3D(true);
  column->addWidget(Wykres, 1);

  connect(Zapisz, &QToolButton::clicked, this, &TF_progi::ZapiszClick);
  connect(drukuj, &QToolButton::clicked, this, &TF_progi::drukujClick);
  connect(zoom, &QToolButton::clicked, this, &TF_progi::zoomClick);
  connect(unzoom, &QToolButton::clicked, this, &TF_progi::unzoomClick);
  connect(reset, &QToolButton::clicked, this, &TF_progi::resetClick);
  connect(zamk, &QToolButton::clicked, this, &TF_progi::zamkClick);
  connect(ch_3d, &QCheckBox::clicked, this, &TF_progi::ch_3dClick);
  connect(ch_etykiety, &QCheckBox::clicked, this, &TF_progi::ch_etykietyClick);
  connect(Wykres, &chart::Chart::seriesClicked, this, &TF_progi::WykresClickSeries);
}

void TF_progi::fillList() {
  // Clearing first lets fillList rebuild the list from table_ on a repeated call.
  Lista->clear();
  Lista->setColumnCount(table_.columns.size());
  QStringList captions;
  for (const ListColumn& column : table_.columns)
    captions << column.caption;
  Lista->setHeaderLabels(captions);
  for (int i = 0; i < table_.columns.size(); ++i) {
    Lista->setColumnWidth(i, table_.columns.at(i).width);
    // Each column's alignment is combined with vertical centring, both for the header and for
    // every cell below.
    Lista->headerItem()->setTextAlignment(i, table_.columns.at(i).alignment | Qt::AlignVCenter);
  }
  QList<QTreeWidgetItem*> items;
  for (const QStringList& texts : table_.rows) {
    auto* item = new QTreeWidgetItem(texts);
    for (int i = 0; i < table_.columns.size(); ++i)
      item->setTextAlignment(i, table_.columns.at(i).alignment | Qt::AlignVCenter);
    items.append(item);
  }
  Lista->addTopLevelItems(items);
}

void TF_progi::fillChart() {
  Wykres->clearPoints();
  // One bar per band, in band order, labelled with bandText, so bar i matches list row i.
  for (int band = 0; band < kBandCount; ++band)
    Wykres->addPoint(0, distribution_.bands[std::size_t(band)], QColor(), bandText(band));
}

void TF_progi::eksportClick() {
  if (Lista->topLevelItemCount() == 0) {
    services_.prompts.information(QStringLiteral("Brak danych..."),
                                  QStringLiteral("Nie ma czego drukować - eksportować. Lista jest "
                                                 "pusta"));
    return;
  }
  emit exportRequested(table_, kTitle);
}

void TF_progi::ZapiszClick() { saveChartBitmap(services_, *Wykres); }

void TF_progi::drukujClick() { printChart(services_, *Wykres); }

void TF_progi::zoomClick() { Wykres->zoom(110); }

void TF_progi::unzoomClick() { Wykres->zoom(90); }

void TF_progi::resetClick() { Wykres->resetZoom(); }

void TF_progi::zamkClick() { reject(); }

void TF_progi::ch_3dClick() { Wykres->setView3D(ch_3d->isChecked()); }

void TF_progi::ch_etykietyClick() { Wykres->setMarksVisible(0, ch_etykiety->isChecked()); }

// The point index is a band index, and the band rows open the list in the same order, so the same
// index selects the matching row; an index with no row returns at once.
void TF_progi::WykresClickSeries(int /*series*/, int point) {
  BusyScope busyScope(busy_);
  QTreeWidgetItem* item = Lista->topLevelItem(point);
  if (item == nullptr)
    return;
  Lista->setFocus();
  Lista->setCurrentItem(item);
  item->setSelected(true);
  // Brings the band near the top, 50 pixels below it.
  QScrollBar* bar = Lista->verticalScrollBar();
  // visualItemRect is relative to the viewport, so adding the current value gives the row's offset
  // in the content; less 50 leaves it 50 pixels below the top, and the scroll bar clamps the
  // result to its range.
  bar->setValue(bar->value() + Lista->visualItemRect(item).top() - 50);
}

void TF_progi::keyPressEvent(QKeyEvent* event) {
  // Escape rejects the dialog directly, as the close button does; every other key goes to QDialog.
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace vermilo
