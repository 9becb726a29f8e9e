// The results page of the main window: the list above, the chart below.
#include "results/results_page.h"

#include "data/chart_feed.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "platform/chart/chart.h"
#include "results/results_list_model.h"
#include "ui/artwork.h"
#include "ui/page_host.h"
#include "ui/window_style.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vermilo {

namespace {

// Like the chart's button helper, but the icon comes from the artwork at 18 pixels in the title
// blue.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& hint,
                        artwork::Glyph glyph) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setIcon(artwork::glyphIcon(glyph, 18, style::titleBlue()));
  bar->addWidget(button);
  return button;
}

} // namespace

// The order of these steps matters. The arrow icons exist before buildResultsChart uses
// chartShownIcon_. buildList runs before Lista is added to the layout and before listModel_ is
// connected. buildMenu runs before any context menu can be asked for.
ResultsPage::ResultsPage(Services services, Diary& diary, CurrentResults& results, PageHost& host,
                         QWidget* parent)
    : QWidget(parent), services_(std::move(services)), diary_(diary), results_(results),
      host_(host) {
  setObjectName(QStringLiteral("A_Wyniki"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  // This handle width is subtracted again in gora_dol2Click and applyUpperPanelHeight.
  Splitter1->setHandleWidth(9);
  Splitter1->setOpaqueResize(true);
  // Either panel may be dragged down to nothing; the hide buttons set heights through
  // setUpperPanelHeight instead.
  Splitter1->setChildrenCollapsible(true);
  Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background: silver; }"));

  // The Up arrow marks a shown list and the Down arrow a shown chart; the hide handlers swap them
  // on their buttons.
  listShownIcon_ = artwork::glyphIcon(artwork::Glyph::Up, 20, style::titleBlue());
  chartShownIcon_ = artwork::glyphIcon(artwork::Glyph::Down, 20, style::titleBlue());

  Panel_gora = new QWidget(Splitter1);
  Panel_gora->setObjectName(QStringLiteral("Panel_gora"));
  // The buttons above and below the list ask for fixed heights (70 px, page minus 30 px); a
  // panel then shows what fits rather than holding the splitter at its preferred minimum.
  Panel_gora->setMinimumHeight(1);
  auto* upper = new QVBoxLayout(Panel_gora);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  auto* toolBar1 = new QToolBar(Panel_gora);
  toolBar1->setObjectName(QStringLiteral("ToolBar1"));
  // Compact enough that the tool bar, the average line and the status bar fit the 70 px the
  // list's hide button leaves them.
  toolBar1->setIconSize(QSize(18, 18));
  toolBar1->setContentsMargins(0, 0, 0, 0);
  // Kept local, because it is only connected, further down.
  auto* Codnij_lista =
      toolButton(toolBar1, "Codnij_lista", QStringLiteral("Cofnij"), artwork::Glyph::Back);
  toolBar1->addSeparator();
  gora_dol = new QToolButton(toolBar1);
  gora_dol->setObjectName(QStringLiteral("gora_dol"));
  gora_dol->setIcon(listShownIcon_);
  gora_dol->setToolTip(QStringLiteral("Ukryj listę"));
  toolBar1->addWidget(gora_dol);
  toolBar1->addSeparator();
  edytuk_wynik = toolButton(toolBar1, "edytuk_wynik", QStringLiteral("Edytuj wynik"),
                            artwork::Glyph::NewMeasurement);
  toolBar1->addSeparator();
  auto* odswiez_liste = toolButton(toolBar1, "odswiez_liste", QStringLiteral("Odświez listę"),
                                   artwork::Glyph::Search);
  toolBar1->addSeparator();
  wykres2 = toolButton(toolBar1, "wykres2", QStringLiteral("Wyniki w postaci listy kolumn "),
                       artwork::Glyph::Menu);
  QToolButton* ToolButton10 =
      toolButton(toolBar1, "ToolButton10", QStringLiteral("Szybkie statystyki wyników"),
                 artwork::Glyph::Calculator);
  connect(ToolButton10, &QToolButton::clicked, this, &ResultsPage::Szybkastatystyka1Click);
  QToolButton* doctorStatisticsButton =
      toolButton(toolBar1, "doctorStatisticsButton", QStringLiteral("Statystyki dla lekarza"),
                 artwork::Glyph::Profile);
  connect(doctorStatisticsButton, &QToolButton::clicked, this, &ResultsPage::showDoctorStatistics);
  QToolButton* export_wyniki =
      toolButton(toolBar1, "export_wyniki", QStringLiteral("Drukuj / Eksportuj wyniki"),
                 artwork::Glyph::WriteTest);
  // Export is forwarded as the page's own signal, and so are refresh and the column view below.
  connect(export_wyniki, &QToolButton::clicked, this, &ResultsPage::exportRequested);
  et_wyniki_gora = new QLabel(toolBar1);
  et_wyniki_gora->setObjectName(QStringLiteral("et_wyniki_gora"));
  et_wyniki_gora->setFont(style::tahoma(13, true));
  et_wyniki_gora->setContentsMargins(8, 0, 0, 0);
  toolBar1->addWidget(et_wyniki_gora);
  upper->addWidget(toolBar1);

  buildList(Panel_gora);
  upper->addWidget(Lista, 1);

  // Placeholder texts until the first search fills them.
  panel_srednia = new QLabel(QStringLiteral("Średnia: [0] "), Panel_gora);
  panel_srednia->setObjectName(QStringLiteral("panel_srednia"));
  panel_srednia->setFont(style::tahoma(13, true));
  panel_srednia->setFrameShape(QFrame::StyledPanel);
  panel_srednia->setContentsMargins(6, 0, 6, 0);
  // The same navy that showAverage uses for a navy average line.
  QPalette navy = panel_srednia->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  panel_srednia->setPalette(navy);
  upper->addWidget(panel_srednia);
  StatusBar1 = new QLabel(QStringLiteral("Wyników: [0]"), Panel_gora);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setAlignment(Qt::AlignCenter);
  StatusBar1->setFrameShape(QFrame::StyledPanel);
  StatusBar1->setContentsMargins(0, 0, 0, 0);
  upper->addWidget(StatusBar1);

  // Its minimum height of 1 lets the splitter shrink it fully, as with the upper panel.
  auto* lower = new QWidget(Splitter1);
  lower->setObjectName(QStringLiteral("Panel_dol"));
  lower->setMinimumHeight(1);
  auto* lowerColumn = new QVBoxLayout(lower);
  lowerColumn->setContentsMargins(0, 0, 0, 0);
  buildResultsChart(lower, lowerColumn);
  column->addWidget(Splitter1);
  // The filter reapplies the remembered upper height whenever the splitter is resized.
  Splitter1->installEventFilter(this);
  buildMenu();

  connect(Codnij_lista, &QToolButton::clicked, this, &ResultsPage::Codnij_listaClick);
  connect(gora_dol, &QToolButton::clicked, this, &ResultsPage::gora_dolClick);
  connect(gora_dol2, &QToolButton::clicked, this, &ResultsPage::gora_dol2Click);
  connect(edytuk_wynik, &QToolButton::clicked, this, &ResultsPage::edytuk_wynikClick);
  connect(odswiez_liste, &QToolButton::clicked, this, &ResultsPage::refreshRequested);
  connect(wykres2, &QToolButton::clicked, this, &ResultsPage::columnViewRequested);

  // A removal reaches the model in two steps: aboutToRemove goes straight to it, while removed
  // passes through rowRemoved, so the page can recount the rows once the model has finished.
  connect(&results_, &CurrentResults::cleared, this, &ResultsPage::resultsCleared);
  connect(&results_, &CurrentResults::searchStarted, this, &ResultsPage::searchStarted);
  connect(&results_, &CurrentResults::replaced, this, &ResultsPage::resultsReplaced);
  connect(&results_, &CurrentResults::aboutToRemove, listModel_,
          &ResultsListModel::rowAboutToBeRemoved);
  connect(&results_, &CurrentResults::removed, this, &ResultsPage::rowRemoved);
  connect(&results_, &CurrentResults::changed, listModel_, &ResultsListModel::rowChanged);
}

// The submenu's action is kept in Grupowanie1, so setGroupingEnabled can switch the whole submenu
// on or off.
void ResultsPage::buildMenu() {
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  const auto item = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  QAction* new_wynik = item(listMenu_, "new_wynik", QStringLiteral("Nowy pomiar [F2]"));
  QAction* Edytujwynik1 = item(listMenu_, "Edytujwynik1", QStringLiteral("Edytuj wynik [Enter]"));
  Widoklisty1 = item(listMenu_, "Widoklisty1", QStringLiteral("Widok kolumnowy wyników"));
  listMenu_->addSeparator()->setObjectName(QStringLiteral("N3"));
  auto* groups = new QMenu(QStringLiteral("Grupowanie"), listMenu_);
  Grupowanie1 = listMenu_->addMenu(groups);
  Grupowanie1->setObjectName(QStringLiteral("Grupowanie1"));
  QAction* zwin_gr = item(groups, "zwin_gr", QStringLiteral("Zwiń grupy"));
  QAction* rozwin_gr = item(groups, "rozwin_gr", QStringLiteral("Rozwiń grupy"));
  groups->addSeparator()->setObjectName(QStringLiteral("N4"));
  QAction* find_group = item(groups, "find_group", QStringLiteral("Znajdź grupę"));
  listMenu_->addSeparator()->setObjectName(QStringLiteral("N2"));
  QAction* Szybkastatystyka1 =
      item(listMenu_, "Szybkastatystyka1", QStringLiteral("Szybka statystyka"));
  QAction* doctorStatisticsItem =
      item(listMenu_, "doctorStatisticsItem", QStringLiteral("Statystyki dla lekarza"));
  QAction* Drukujeksportujlist1 =
      item(listMenu_, "Drukujeksportujlist1", QStringLiteral("Drukuj - eksportuj listę"));
  listMenu_->addSeparator()->setObjectName(QStringLiteral("N1"));
  QAction* usun_wynik = item(listMenu_, "usun_wynik", QStringLiteral("Usuń wynik [Del]"));

  // A new measurement is left to the host; the page has no handler of its own for it.
  connect(new_wynik, &QAction::triggered, this, [this] { host_.Nowe_badanieExecute(); });
  connect(Edytujwynik1, &QAction::triggered, this, &ResultsPage::edytuk_wynikClick);
  connect(zwin_gr, &QAction::triggered, this, &ResultsPage::zwin_grClick);
  connect(rozwin_gr, &QAction::triggered, this, &ResultsPage::rozwin_grClick);
  connect(find_group, &QAction::triggered, this, &ResultsPage::find_groupClick);
  connect(usun_wynik, &QAction::triggered, this, &ResultsPage::usun_wynikClick);
  connect(Widoklisty1, &QAction::triggered, this, &ResultsPage::columnViewRequested);
  connect(Szybkastatystyka1, &QAction::triggered, this, &ResultsPage::Szybkastatystyka1Click);
  connect(doctorStatisticsItem, &QAction::triggered, this, &ResultsPage::showDoctorStatistics);
  connect(Drukujeksportujlist1, &QAction::triggered, this, &ResultsPage::exportRequested);
}

// Series are read up to ChartFeed::kSeries or the chart's count, whichever is smaller. A point
// without a valid colour maps back to kSeriesColor, the reverse of showChartFeed.
ChartFeed ResultsPage::chartFeed() const {
  // Read back from the chart: it keeps what the search fed it, whatever was deleted since.
  ChartFeed feed;
  feed.title = wykres->title();
  feed.legend = results_.snapshot().chartLegend;
  for (int s = 0; s < ChartFeed::kSeries && s < wykres->seriesCount(); ++s)
    for (const chart::ChartPoint& point : wykres->series(s).points)
      feed.series[std::size_t(s)].push_back({point.y, point.color.isValid()
                                                          ? style::bgrFromColor(point.color)
                                                          : ChartFeed::kSeriesColor});
  return feed;
}

// Points with kSeriesColor are added with an invalid QColor, which chartFeed later reads back as
// that same marker.
void ResultsPage::showChartFeed() {
  // A chart half fed is never shown. Its points are made one series at a time, and let go as
  // soon as the chart has them.
  wykres->setUpdatesEnabled(false);
  wykres->clearPoints();
  const ResultsSnapshot& snapshot = results_.snapshot();
  wykres->setTitle(snapshot.chartTitle);
  for (int s = 0; s < ChartFeed::kSeries; ++s) {
    // A legend shorter than the series count gives an empty text for the missing entries.
    wykres->setLegendText(s, snapshot.chartLegend.value(s));
    const std::vector<ChartFeed::Point> points = chartSeries(snapshot, s, diary_.Ust);
    // The full size is reserved before adding points, so the chart does not grow its storage point
    // by point.
    wykres->reservePoints(s, points.size());
    for (const ChartFeed::Point& point : points)
      wykres->addPoint(s, point.y,
                       point.color == ChartFeed::kSeriesColor ? QColor()
                                                              : style::colorFromBgr(point.color));
    // The window gets a turn between series but not after the last one, because updates are
    // switched back on at once.
    if (s + 1 < ChartFeed::kSeries)
      letWindowTurn();
  }
  wykres->setUpdatesEnabled(true);
}

// The page height is read before the toggle. Hiding leaves the upper panel 70 pixels and showing
// gives it half the page.
void ResultsPage::gora_dolClick() {
  const int pageHeight = Splitter1->parentWidget()->height();
  listHidden_ = !listHidden_;
  if (listHidden_) {
    gora_dol->setIcon(chartShownIcon_);
    gora_dol->setToolTip(QStringLiteral("Pokaż listę"));
    Lista->hide(); // its header alone would crowd the tool bar out of the 70 px
    setUpperPanelHeight(70);
  } else {
    gora_dol->setIcon(listShownIcon_);
    gora_dol->setToolTip(QStringLiteral("Ukryj listę"));
    Lista->show();
    setUpperPanelHeight(pageHeight / 2);
  }
}

// Hiding the chart leaves below the larger of 30 pixels and the handle plus the tool bar. For a
// 600-pixel page, a handle of 9 and a tool bar of 34, min(570, 557) gives 557, leaving 43 pixels.
void ResultsPage::gora_dol2Click() {
  const int pageHeight = Splitter1->parentWidget()->height();
  chartHidden_ = !chartHidden_;
  if (chartHidden_) {
    gora_dol2->setIcon(listShownIcon_);
    gora_dol2->setToolTip(QStringLiteral("Pokaż wykres"));
    // The chart's tool bar stays reachable even where it is taller than the 30 px left below.
    const int toolBar = gora_dol2->parentWidget()->sizeHint().height();
    setUpperPanelHeight(std::min(pageHeight - 30, pageHeight - Splitter1->handleWidth() - toolBar));
  } else {
    gora_dol2->setIcon(chartShownIcon_);
    gora_dol2->setToolTip(QStringLiteral("Ukryj wykres"));
    setUpperPanelHeight(pageHeight / 2);
  }
}

// Returning to the search page also drops any busy cursor left on.
void ResultsPage::Codnij_listaClick() {
  host_.showPage(PageHost::PageSearch);
  host_.setBusyCursor(false);
}

void ResultsPage::edytuk_wynikClick() { host_.edytuk_wynikClick(); }

// The model lets go of the snapshot first, so the view never reads it while the new search refills
// it.
void ResultsPage::searchStarted(const QString& description) {
  listModel_->setSnapshot(nullptr);
  // The chart keeps its picture until the new points come, without its old points' memory:
  // emptied now, it would lay itself out anew twice for one search.
  wykres->releasePoints();
  panel_srednia->setText(QStringLiteral("Odświeżanie. Czekaj..."));
  StatusBar1->setText(QStringLiteral("Odświeżanie. Czekaj..."));
  et_wyniki_gora->setText(description);
  // repaint paints the description at once rather than on the next event-loop pass.
  et_wyniki_gora->repaint();
}

// Everything is emptied, including the chart's points and its title.
void ResultsPage::resultsCleared() {
  listModel_->setSnapshot(nullptr);
  Lista->setUpdatesEnabled(true);
  panel_srednia->clear();
  StatusBar1->clear();
  et_wyniki_gora->clear();
  wykres->clearPoints();
  wykres->setTitle(QString());
}

// The steps run in the order description, list, average, chart, count, with the window getting a
// turn between the slow ones on long lists.
void ResultsPage::resultsReplaced() {
  const ResultsSnapshot& snapshot = results_.snapshot();
  et_wyniki_gora->setText(snapshot.description);
  letWindowTurn();
  fillList();
  letWindowTurn();
  // Without a global average, the panel is left empty rather than keeping the previous text.
  if (snapshot.average.globalAverage)
    showAverage(snapshot.average);
  else
    panel_srednia->clear();
  showChartFeed();
  StatusBar1->setText(QStringLiteral("W sumie wyników: [") + QString::number(snapshot.rows.size()) +
                      QLatin1Char(']'));
}

// The model closes the removal it announced before the count is taken from the snapshot, which is
// already one row shorter.
void ResultsPage::rowRemoved(int row, int group) {
  listModel_->rowRemoved(row, group);
  StatusBar1->setText(QStringLiteral("Wyników: [") +
                      QString::number(results_.snapshot().rows.size()) + QLatin1Char(']'));
}

// Above 10000 rows the window repaints, while user input and timers wait, so no click can act on a
// half-filled list.
void ResultsPage::letWindowTurn() {
  // Only a long list takes long enough to show for the window to need its turn; keys, clicks
  // and timers wait, as they do while the rows are read.
  if (results_.snapshot().rows.size() > 10000)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::X11ExcludeTimers);
}

// Navy and red each map to their own colour; any other value shows black.
void ResultsPage::showAverage(const AverageLine& line) {
  QPalette palette = panel_srednia->palette();
  palette.setColor(QPalette::WindowText, line.color == AverageColor::Navy  ? QColor(0, 0, 128)
                                         : line.color == AverageColor::Red ? QColor(Qt::red)
                                                                           : QColor(Qt::black));
  panel_srednia->setPalette(palette);
  panel_srednia->setText(line.caption);
}

void ResultsPage::setGroupingEnabled(bool enabled) { Grupowanie1->setEnabled(enabled); }

// The column view is offered from two places, the menu item and the tool bar button, and both
// follow the same flag.
void ResultsPage::setColumnViewAvailable(bool available) {
  Widoklisty1->setEnabled(available);
  wykres2->setEnabled(available);
}

// The height is remembered so the splitter's resize filter can apply it again later.
void ResultsPage::setUpperPanelHeight(int height) {
  upperPanelHeight_ = height;
  applyUpperPanelHeight();
}

// Both hide flags and both arrow icons are reset, and the list is shown again, since gora_dol may
// have hidden it.
void ResultsPage::showBothPanels(int upperHeight) {
  setUpperPanelHeight(upperHeight);
  listHidden_ = false;
  chartHidden_ = false;
  gora_dol->setIcon(listShownIcon_);
  gora_dol2->setIcon(chartShownIcon_);
  Lista->show();
}

// The wanted height is clamped to what the splitter holds. For example, a total of 400 and a wish
// of 557 give 400 above and 0 below.
void ResultsPage::applyUpperPanelHeight() {
  // A splitter that has not been laid out yet gets the height when it has.
  const int total = Splitter1->height() - Splitter1->handleWidth();
  if (total <= 0)
    return;
  const int upper = std::clamp(upperPanelHeight_, 0, total);
  Splitter1->setSizes({upper, total - upper});
}

// The event is not consumed: it passes on to the base filter after the height is reapplied.
bool ResultsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Splitter1 && event->type() == QEvent::Resize)
    applyUpperPanelHeight();
  return QWidget::eventFilter(watched, event);
}

} // namespace vermilo
