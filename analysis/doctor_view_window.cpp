#include "analysis/doctor_view_window.h"

#include "analysis/level_distribution_window.h"
#include "app/chart_actions.h"
#include "app/services.h"
#include "data/diary.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "platform/chart/chart.h"
#include "platform/prompts/prompts.h"
#include "results/results_snapshot.h"

#include <QBoxLayout>
#include <QChart>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace vermilo {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kHint(110, 110, 110);

QLabel* sectionTitle(const QString& text) {
  auto* label = new QLabel(text);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kNavy);
  label->setPalette(palette);
  label->setContentsMargins(0, 6, 0, 0);
  return label;
}

QLabel* hintLabel(const QString& text) {
  auto* label = new QLabel(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kHint);
  label->setPalette(palette);
  QFont italic = label->font();
  italic.setItalic(true);
  label->setFont(italic);
  label->setWordWrap(true);
  return label;
}

} // namespace

DoctorViewWindow::DoctorViewWindow(Services& services, const SettingsRecord& ust,
                                   const ResultsSnapshot& snapshot, QWidget* parent)
    : QDialog(parent), services_(services), stats_(periodStatistics(snapshot, ust)),
      profile_(dailyProfile(snapshot)) {
  setObjectName(QStringLiteral("F_lekarz"));
  setWindowTitle(QStringLiteral("Statystyki dla lekarza"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  resize(1000, 760);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  QToolButton* zapisz =
      addToolButton(toolBar_, "zapisz", QStringLiteral("Zapisz..."),
                    QStringLiteral("Zapisz profil dobowy"), QStyle::SP_DialogSaveButton);
  QToolButton* drukuj = addToolButton(toolBar_, "drukuj", QStringLiteral("Drukuj..."),
                                      QStringLiteral("Drukuj profil dobowy"), QStyle::SP_FileIcon);
  toolBar_->addSeparator();
  QToolButton* zamknij =
      addToolButton(toolBar_, "zamknij", QStringLiteral("Zamknij"),
                    QStringLiteral("Zamknij okno [Esc]"), QStyle::SP_DialogCloseButton);
  column->addWidget(toolBar_);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(10, 6, 10, 6);
  QString period = snapshot.description;
  period.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QLabel* heading = sectionTitle(period.simplified());
  heading->setObjectName(QStringLiteral("et_okres"));
  heading->setContentsMargins(0, 0, 0, 0);
  body->addWidget(heading);
  body->addWidget(hintLabel(QStringLiteral(
      "Wszystkie liczby dotyczą odczytów z glukometru (pomiarów z palca), a nie czasu: "
      "udział odczytów w przedziale to nie jest czas spędzony w tym przedziale.")));
  auto* tables = new QHBoxLayout;
  tables->setSpacing(24);
  tables->addWidget(buildFigures(ust), 3);
  tables->addWidget(buildTimesOfDay(), 2, Qt::AlignTop);
  body->addLayout(tables);
  column->addLayout(body);

  buildProfile(ust);
  column->addWidget(profileChart_, 1);
  if (profile_.empty()) {
    QLabel* none =
        hintLabel(QStringLiteral("Profil dobowy pokazuje tylko godziny z co najmniej %1 odczytami; "
                                 "w tych wynikach nie ma takiej godziny.")
                      .arg(kMinReadingsPerProfileHour));
    none->setObjectName(QStringLiteral("et_brak_profilu"));
    none->setContentsMargins(10, 2, 10, 6);
    column->addWidget(none);
  }

  connect(zapisz, &QToolButton::clicked, this,
          [this] { saveChartBitmap(services_, *profileChart_); });
  connect(drukuj, &QToolButton::clicked, this, [this] { printChart(services_, *profileChart_); });
  connect(zamknij, &QToolButton::clicked, this, &QDialog::reject);
}

void DoctorViewWindow::open(Services& services, Diary& diary, const ResultsSnapshot& snapshot,
                            QWidget* parent) {
  if (snapshot.rows.isEmpty()) {
    tellListIsEmpty(services);
    return;
  }
  DoctorViewWindow window(services, diary.Ust, snapshot, parent);
  services.prompts.runDialog(window);
}

QString DoctorViewWindow::number(double value, int decimals) const {
  return services_.regional.formatNumber(value, decimals);
}

QString DoctorViewWindow::glucose(double mgdl) const {
  return number(toMmolValue(mgdl), 1) + QStringLiteral(" mmol/l");
}

void DoctorViewWindow::addRow(QGridLayout* grid, const QString& caption, const QString& value,
                              const QString& second, const QString& hint) {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(caption), row, 0);
  auto* valueLabel = new QLabel(value);
  QFont bold = valueLabel->font();
  bold.setBold(true);
  valueLabel->setFont(bold);
  valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(valueLabel, row, 1);
  QLabel* secondLabel = hint.isEmpty() ? new QLabel(second) : hintLabel(hint);
  grid->addWidget(secondLabel, row, 2);
  if (!hint.isEmpty())
    valueLabel->setToolTip(hint);
}

void DoctorViewWindow::addFigure(QGridLayout* grid, const QString& caption, const Figure& figure,
                                 int decimals, const QString& unit, bool isGlucose) {
  if (!figure.shown()) {
    addRow(grid, caption, QStringLiteral("—"), {}, figure.why);
    return;
  }
  addRow(grid, caption, number(*figure.value, decimals) + unit,
         isGlucose ? glucose(*figure.value) : QString());
}

QWidget* DoctorViewWindow::buildFigures(const SettingsRecord& ust) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel_liczby"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(2, 1);
  const auto title = [grid](const QString& text) {
    grid->addWidget(sectionTitle(text), grid->rowCount(), 0, 1, 3);
  };
  const RegionalSettings& regional = services_.regional;
  const auto share = [this](int count, int total) {
    return number(total > 0 ? 100.0 * count / total : 0.0, 1) + QStringLiteral(" %");
  };

  title(QStringLiteral("Odczyty"));
  QString span;
  if (stats_.readings > 0)
    span = QStringLiteral("w %1 z %2 dni (%3 – %4)")
               .arg(stats_.daysWithReadings)
               .arg(stats_.spanDays)
               .arg(regional.formatDate(stats_.first), regional.formatDate(stats_.last));
  addRow(grid, QStringLiteral("Liczba odczytów"), QString::number(stats_.readings), span);
  addFigure(grid, QStringLiteral("Odczytów na dzień"), stats_.readingsPerDay, 1, {}, false);

  title(QStringLiteral("Średnia i zmienność"));
  addFigure(grid, QStringLiteral("Średnia"), stats_.mean, 1, QStringLiteral(" mg/dl"), true);
  addFigure(grid, QStringLiteral("Odchylenie standardowe (SD)"), stats_.sd, 1,
            QStringLiteral(" mg/dl"), true);
  addFigure(grid, QStringLiteral("Współczynnik zmienności (CV)"), stats_.cv, 1,
            QStringLiteral(" %"), false);
  addFigure(grid, QStringLiteral("GMI (wskaźnik kontroli glikemii)"), stats_.gmi, 2,
            QStringLiteral(" %"), false);

  title(QStringLiteral("Odczyty w przedziałach"));
  for (int band = kConsensusBandCount - 1; band >= 0; --band) {
    const BandShare& s = stats_.consensus[std::size_t(band)];
    addRow(grid, consensusBandText(ConsensusBand(band), regional.decimalSeparator()),
           number(s.percent, 1) + QStringLiteral(" %"), QStringLiteral("%1 odczytów").arg(s.count));
  }
  const int levelled = stats_.levels.total();
  addRow(grid,
         QStringLiteral("W normie z ustawień (%1–%2 mg/dl)")
             .arg(ust.Liczba_norma1)
             .arg(ust.Liczba_norma2),
         share(stats_.levels.norm, levelled),
         QStringLiteral("%1 odczytów").arg(stats_.levels.norm));
  addRow(grid, QStringLiteral("Za niskie (próg z ustawień: %1 mg/dl)").arg(ust.liczba_za_malo),
         share(stats_.levels.low, levelled), QStringLiteral("%1 odczytów").arg(stats_.levels.low));
  addRow(grid, QStringLiteral("Za wysokie (próg z ustawień: %1 mg/dl)").arg(ust.liczba_za_duzo),
         share(stats_.levels.high, levelled),
         QStringLiteral("%1 odczytów").arg(stats_.levels.high));

  title(QStringLiteral("Niedocukrzenia"));
  addRow(grid,
         QStringLiteral("Odczyty poniżej 54 mg/dl (3,0 mmol/l)")
             .replace(QLatin1Char(','), regional.decimalSeparator()),
         QString::number(stats_.below54),
         QStringLiteral("w %1 dniach").arg(stats_.daysBelow54.size()));
  addRow(grid,
         QStringLiteral("Odczyty poniżej 70 mg/dl (3,9 mmol/l)")
             .replace(QLatin1Char(','), regional.decimalSeparator()),
         QString::number(stats_.below70),
         QStringLiteral("w %1 dniach").arg(stats_.daysBelow70.size()));
  return panel;
}

QWidget* DoctorViewWindow::buildTimesOfDay() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel_pory"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  grid->addWidget(sectionTitle(QStringLiteral("Pory dnia (mg/dl)")), 0, 0, 1, 5);
  const QStringList heads = {QStringLiteral("Pora dnia"), QStringLiteral("Odczyty"),
                             QStringLiteral("Średnia"), QStringLiteral("Najniższy"),
                             QStringLiteral("Najwyższy")};
  for (int c = 0; c < heads.size(); ++c) {
    auto* head = new QLabel(heads.at(c));
    head->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    grid->addWidget(head, 1, c);
  }
  int row = 2;
  for (const TimeOfDayFigures& t : stats_.timesOfDay) {
    const QStringList cells = {timeOfDayCaption(t.code, CaptionStyle::AfterEdit),
                               QString::number(t.count), number(t.mean, 1),
                               QString::number(t.lowest), QString::number(t.highest)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* cell = new QLabel(cells.at(c));
      cell->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
      if (c >= 2)
        cell->setToolTip(glucose(c == 2 ? t.mean : c == 3 ? t.lowest : t.highest));
      grid->addWidget(cell, row, c);
    }
    ++row;
  }
  if (stats_.timesOfDay.empty())
    grid->addWidget(hintLabel(QStringLiteral("Brak odczytów.")), row, 0, 1, 5);
  return panel;
}

void DoctorViewWindow::buildProfile(const SettingsRecord& ust) {
  profileChart_ = new chart::Chart(this);
  profileChart_->setObjectName(QStringLiteral("Wykres_profil"));
  profileChart_->qchart()->setBackgroundBrush(Qt::white);
  profileChart_->setTitle(QStringLiteral("Profil dobowy odczytów (mediana i zakresy percentyli)"));
  profileChart_->setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  profileChart_->setLeftAxisTitle(QStringLiteral("mg/dl"));
  profileChart_->setBottomAxisTitle(QStringLiteral("Godzina"), true);
  profileChart_->setLegendVisible(true);
  profileChart_->setMinimumHeight(300);
  profileChart_->setFixedXAxis(0, 24, 2);

  // Behind everything, the user's norm over the whole day; it also holds the hour axis at 0–23.
  const int norm = profileChart_->addSeries(
      chart::SeriesKind::Area, QColor(0, 160, 0, 50),
      QStringLiteral("Norma (%1–%2 mg/dl)").arg(ust.Liczba_norma1).arg(ust.Liczba_norma2));
  profileChart_->addRange(norm, 0, ust.Liczba_norma1, ust.Liczba_norma2);
  profileChart_->addRange(norm, 24, ust.Liczba_norma1, ust.Liczba_norma2);
  const int outer = profileChart_->addSeries(chart::SeriesKind::Area, QColor(70, 130, 220, 70),
                                             QStringLiteral("5–95 % odczytów"));
  const int inner = profileChart_->addSeries(chart::SeriesKind::Area, QColor(40, 90, 200, 120),
                                             QStringLiteral("25–75 % odczytów"));
  const int median =
      profileChart_->addSeries(chart::SeriesKind::Line, kNavy, QStringLiteral("Mediana"));
  profileChart_->setLineWidth(median, 2);
  profileChart_->setMarkers(median, chart::MarkerShape::Circle, 4, true);
  // An hour's readings are those from h:00 to h:59: its bands span that hour, its median sits in
  // the middle, and an hour left out is a gap in the bands.
  int previous = -2;
  for (const ProfileHour& h : profile_) {
    if (h.hour != previous + 1) {
      profileChart_->addGap(outer);
      profileChart_->addGap(inner);
    }
    for (const double x : {double(h.hour), h.hour + 1.0}) {
      profileChart_->addRange(outer, x, h.p5, h.p95);
      profileChart_->addRange(inner, x, h.p25, h.p75);
    }
    profileChart_->addXY(median, h.hour + 0.5, h.median);
    previous = h.hour;
  }
}

void DoctorViewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace vermilo
