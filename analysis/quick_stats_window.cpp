/*
 * Builds the quick statistics dialog: a column of bold sunken label bars, a toolbar to save, print
 * or close, and a 3D pie below them. The constructor lays out the widgets and colours three bars
 * from the settings. It then counts the snapshot and writes the texts and the four pie points.
 * open refuses an empty list and otherwise runs the dialog modally. The close button and Esc both
 * reject it.
 */
#include "analysis/quick_stats_window.h"

#include "analysis/level_distribution_window.h"
#include "data/diary_terms.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace vermilo {

namespace {

// Settings colours are 0x00BBGGRR; rgbFromBgr splits one into the three channels QColor takes.
QColor fromBgr(int bgr) {
  const Rgb rgb = rgbFromBgr(bgr);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Changes only the WindowText role, so the label keeps its frame and background.
void setTextColor(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

} // namespace

TF_szybka_stat::TF_szybka_stat(Services& services, const SettingsRecord& ust,
                               const ResultsSnapshot& snapshot, BusyFeedback& busy, QWidget* parent)
    : QDialog(parent), services_(services) {
  // Held for the whole constructor, so the busy feedback covers the layout and the counting, and
  // it ends when the window is built.
  BusyScope busyScope(busy);
  setObjectName(QStringLiteral("F_szybka_stat"));
  setWindowTitle(QStringLiteral("Szybka statystyka wyników"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  style::whiteBackground(this);
  resize(640, 600);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  Panel_G = new QWidget(this);
  Panel_G->setObjectName(QStringLiteral("Panel_G"));
  auto* bars = new QVBoxLayout(Panel_G);
  bars->setContentsMargins(2, 2, 2, 2);
  bars->setSpacing(2);
  wsz_wyn = addBar(Panel_G, "wsz_wyn", QStringLiteral("Wszystkich wyników: 0"));
  // Starts empty and hidden; the counted texts decide later whether it shows.
  bez_wyniku = addBar(Panel_G, "bez_wyniku", QString());
  bez_wyniku->hide();
  Norma = addBar(Panel_G, "Norma", QStringLiteral("Wyników w normie (): 0"));
  za_nisko = addBar(Panel_G, "za_nisko", QStringLiteral("Za niskich wyników (hipoglikemia): 0"));
  za_duzo = addBar(Panel_G, "za_duzo", QStringLiteral("Za wysokich wyników (hiperglikemia): 0"));
  Pozostale = addBar(Panel_G, "Pozostale", QStringLiteral("Pozostałych wyników: 0"));
  // A fixed blue, while the norm, low and high bars take their colours from the settings in
  // FormCreate.
  setTextColor(Pozostale, Qt::blue);
  column->addWidget(Panel_G);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  zapisz = addToolButton(ToolBar1, "zapisz", QStringLiteral("Zapisz..."),
                         QStringLiteral("Zapisz wykres"), QStyle::SP_DialogSaveButton);
  drukuj = addToolButton(ToolBar1, "drukuj", QStringLiteral("Drukuj..."),
                         QStringLiteral("Drukuj wykres"), QStyle::SP_FileIcon);
  ToolBar1->addSeparator();
  zamknij = addToolButton(ToolBar1, "zamknij", QStringLiteral("Zamknij"),
                          QStringLiteral("Zamknij okno [Esc]"), QStyle::SP_DialogCloseButton);
  column->addWidget(ToolBar1);

  Wykres = new chart::Chart(this);
  Wykres->setObjectName(QStringLiteral("Wykres"));
  Wykres->qchart()->setBackgroundBrush(Qt::white);
  Wykres->setMarginsPercent(0, 0, 0, 0);
  Wykres->setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  Wykres->setLegendVisible(true);
  Wykres->setView3D(true);
  Wykres->setRotation(360);
  Wykres->setOrthogonal(false);
  // The only series, index 0, receives the slices added at the end of the constructor.
  Wykres->addSeries(chart::SeriesKind::Pie, Qt::blue);
  column->addWidget(Wykres, 1);

  connect(zapisz, &QToolButton::clicked, this, &TF_szybka_stat::zapiszClick);
  connect(drukuj, &QToolButton::clicked, this, &TF_szybka_stat::drukujClick);
  connect(zamknij, &QToolButton::clicked, this, &TF_szybka_stat::zamknijClick);

  // Must follow addBar, because it writes to the palettes of Norma, za_nisko and za_duzo.
  FormCreate(ust);

  // The title is the description of the search, on one line.
  QString title = snapshot.description;
  title.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // simplified() trims the ends and collapses inner runs of whitespace, e.g. "Styczeń\n\n2020 "
  // becomes "Styczeń 2020".
  Wykres->setTitle(title.simplified());

  // Kept in stats_ so stats() returns what the window shows.
  stats_ = countQuickStats(snapshot, ust);
  const QuickStatsTexts texts = quickStatsTexts(stats_, ust, services_.regional);
  Norma->setText(texts.norm);
  wsz_wyn->setText(texts.all);
  bez_wyniku->setText(texts.withoutResult);
  // An empty text means every row had a result, so the bar stays hidden.
  bez_wyniku->setVisible(!texts.withoutResult.isEmpty());
  za_nisko->setText(texts.low);
  za_duzo->setText(texts.high);
  Pozostale->setText(texts.other);
  // Cleared first, so the pie holds exactly the four slices in quickStatsSlices order.
  Wykres->clearPoints();
  for (const PieSlice& slice : quickStatsSlices(stats_, ust))
    Wykres->addPoint(0, slice.value, fromBgr(slice.color), slice.label);
}

void TF_szybka_stat::open(Services& services, const SettingsRecord& ust,
                          const ResultsSnapshot& snapshot, BusyFeedback& busy, QWidget* parent) {
  // An empty list has no average to show; it is refused as the distribution refuses it.
  if (snapshot.rows.isEmpty()) {
    tellListIsEmpty(services);
    return;
  }
  // A stack object: runDialog shows it modally, and the window is destroyed when open returns.
  TF_szybka_stat window(services, ust, snapshot, busy, parent);
  services.prompts.runDialog(window);
}

// The panel must already have a layout, because panel->layout() is used without a check; bars
// stack in the order of the calls.
QLabel* TF_szybka_stat::addBar(QWidget* panel, const char* name, const QString& text) {
  auto* label = new QLabel(text, panel);
  label->setObjectName(QString::fromLatin1(name));
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setContentsMargins(4, 2, 4, 2);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  panel->layout()->addWidget(label);
  return label;
}

void TF_szybka_stat::FormCreate(const SettingsRecord& ust) {
  setTextColor(Norma, fromBgr(ust.Kolor_norma_krwi));
  setTextColor(za_nisko, fromBgr(ust.Kolor_malo_krwi));
  setTextColor(za_duzo, fromBgr(ust.Kolor_duzo_krwi));
}

void TF_szybka_stat::zapiszClick() { saveChartBitmap(services_, *Wykres); }

void TF_szybka_stat::drukujClick() { printChart(services_, *Wykres); }

// Same end as Esc: the dialog is rejected.
void TF_szybka_stat::zamknijClick() { reject(); }

void TF_szybka_stat::keyPressEvent(QKeyEvent* event) {
  // Esc is taken here before the base class sees it; every other key goes on to QDialog.
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace vermilo
