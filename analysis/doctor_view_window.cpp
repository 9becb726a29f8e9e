/*
 * Builds the modal window of a doctor's statistics from one results snapshot. The constructor's
 * initialiser list computes the period statistics and the hourly profile once and keeps them in
 * stats_ and profile_, which buildFigures, buildTimesOfDay and buildProfile then read. The figures
 * sit in a scroll area on a fingerstick page, with the profile chart and the times-of-day table
 * side by side below them. When the snapshot holds sensor readings, that page becomes the first of
 * two tabs, and the second holds an AgpView. The save and print buttons act on profileChart_, so
 * buildProfile has to run before anything uses that pointer.
 */
#include "analysis/doctor_view_window.h"

#include "analysis/agp_diary.h"
#include "analysis/agp_view.h"

#include "analysis/doctor_stats_texts.h"
#include "analysis/level_distribution_window.h"
#include "data/regional_settings.h"
#include "data/results_snapshot.h"
#include "data/settings_record.h"
#include "platform/chart/chart.h"
#include "platform/prompts/prompts.h"
#include "ui/chart_actions.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QBoxLayout>
#include <QChart>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace vermilo {

namespace {

// Navy is shared by the section titles and the median line of the profile, so the two read as one
// colour scheme.
const QColor kNavy(0, 0, 128);
const QColor kHint(110, 110, 110);

// A bold navy caption with a 6-pixel top margin that sets it apart from the row above it; the
// period heading clears that margin because nothing stands above it.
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

// A grey line of explanation. In a row of the figures it keeps to one line: a wrapped label
// there gets the height of one line and is cut at the top and the bottom.
QLabel* hintLabel(const QString& text, bool wrapped = true) {
  auto* label = new QLabel(text);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kHint);
  label->setPalette(palette);
  QFont italic = label->font();
  italic.setItalic(true);
  label->setFont(italic);
  // Callers that place the label in a grid row pass false, following the rule in the comment
  // above; free-standing notes keep the default of true.
  label->setWordWrap(wrapped);
  return label;
}

// The figures' area: as tall as its content wants where there is room, scrolled where not.
class FiguresArea : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  // Asks for the content's full height so the layout gives the figures all the room it can, and
  // reserves the vertical scroll bar's width even when no bar shows. This keeps the content from
  // being squeezed sideways once scrolling starts. Example: content 600×400, frame 0 (NoFrame),
  // bar 16 gives 616×400.
  QSize sizeHint() const override {
    const QWidget* content = widget();
    if (content == nullptr)
      return QScrollArea::sizeHint();
    // frameWidth is per side, hence twice; with the NoFrame shape set in the constructor it adds
    // nothing.
    const int frame = 2 * frameWidth();
    return {content->sizeHint().width() + frame + verticalScrollBar()->sizeHint().width(),
            content->sizeHint().height() + frame};
  }
};

// Room for the window on a small screen: its available area less the frame and title bar.
QSize fittedSize(const QWidget* parent, QSize wanted) {
  // Without a parent the window opens on the primary screen, so that screen's room is used.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, the size asked for is kept as it is.
  if (screen == nullptr)
    return wanted;
  const QRect area = screen->availableGeometry();
  // boundedTo takes the smaller value of each dimension. Example: an available area of 1024×728
  // bounds to 1008×680, so 1000×760 becomes 1000×680.
  return wanted.boundedTo(QSize(area.width() - 16, area.height() - 48));
}

} // namespace

// The members are initialised in their declaration order, services_, stats_ and then profile_, so
// stats_ and profile_ are ready before the body calls buildFigures, buildTimesOfDay and
// buildProfile.
DoctorViewWindow::DoctorViewWindow(Services& services, const SettingsRecord& ust,
                                   const ResultsSnapshot& snapshot, QWidget* parent)
    : QDialog(parent), services_(services), stats_(periodStatistics(snapshot, ust)),
      profile_(dailyProfile(snapshot)) {
  setObjectName(QStringLiteral("DoctorViewWindow"));
  setWindowTitle(QStringLiteral("Statystyki dla lekarza"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  style::whiteBackground(this);
  // It fits a 1024 × 768 screen with its title bar: the figures scroll where the window is
  // smaller than they are.
  resize(fittedSize(parent, QSize(1000, 760)));

  // Zero margins and spacing let the toolbar and the pages meet the window's edges with no gap.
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

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("content"));
  style::whiteBackground(content);
  auto* body = new QVBoxLayout(content);
  body->setContentsMargins(10, 6, 10, 6);
  // The description may span lines; the breaks become spaces, and simplified() collapses runs of
  // whitespace, so the heading stays on one line.
  QString period = snapshot.description;
  period.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QLabel* heading = sectionTitle(period.simplified());
  heading->setObjectName(QStringLiteral("periodHeading"));
  heading->setContentsMargins(0, 0, 0, 0);
  body->addWidget(heading);
  body->addWidget(hintLabel(readingsNote()));
  body->addWidget(buildFigures(ust));
  // The stretch keeps the figures at the top when the scroll area is taller than they are.
  body->addStretch(1);
  figuresArea_ = new FiguresArea(this);
  figuresArea_->setObjectName(QStringLiteral("figuresArea"));
  figuresArea_->setFrameShape(QFrame::NoFrame);
  // A resizable widget follows the area's width, while FiguresArea::sizeHint asks for the
  // content's full height.
  figuresArea_->setWidgetResizable(true);
  figuresArea_->setWidget(content);
  // Keeps a few rows of figures visible however small the window gets.
  figuresArea_->setMinimumHeight(160);
  // The fingerstick figures on a page of their own; a sensor's readings, when the results have
  // any, on the page beside it, counted as time.
  auto* fingersticks = new QWidget;
  fingersticks->setObjectName(QStringLiteral("fingerstickPage"));
  style::whiteBackground(fingersticks);
  auto* fingerstickColumn = new QVBoxLayout(fingersticks);
  fingerstickColumn->setContentsMargins(0, 0, 0, 0);
  fingerstickColumn->setSpacing(0);
  // Stretch 0 here against 1 for the row below: the figures keep their hinted height where there
  // is room, and the profile takes whatever height is left.
  fingerstickColumn->addWidget(figuresArea_, 0);

  // The times of day go beside the profile: beside the figures and their targets they would
  // make the window wider than a small screen.
  buildProfile(ust);
  auto* below = new QHBoxLayout;
  below->setContentsMargins(0, 0, 10, 0);
  below->setSpacing(12);
  below->addWidget(profileChart_, 1);
  below->addWidget(buildTimesOfDay(), 0, Qt::AlignTop);
  fingerstickColumn->addLayout(below, 1);
  // An empty profile still leaves the chart with its norm band, so a note under it says why no
  // bands appear.
  if (profile_.empty()) {
    QLabel* none = hintLabel(noProfileNote());
    none->setObjectName(QStringLiteral("noProfileLabel"));
    none->setContentsMargins(10, 2, 10, 6);
    fingerstickColumn->addWidget(none);
  }
  // The readings are fetched once and moved into the AgpView; without any, the fingerstick page
  // stands alone with no tabs.
  if (std::vector<SensorReading> sensor = sensorReadingsOf(snapshot); !sensor.empty()) {
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(fingersticks, QStringLiteral("Glukometr (pomiary z palca)"));
    // The scroll area's setWidget takes the view as its child.
    agpView_ = new AgpView(std::move(sensor), QTimeZone::systemTimeZone(),
                           services_.regional.decimalSeparator());
    auto* agpArea = new QScrollArea;
    agpArea->setObjectName(QStringLiteral("agpArea"));
    agpArea->setFrameShape(QFrame::NoFrame);
    agpArea->setWidgetResizable(true);
    agpArea->setWidget(agpView_);
    pages->addTab(agpArea, QStringLiteral("Czujnik (AGP)"));
    column->addWidget(pages, 1);
  } else {
    column->addWidget(fingersticks, 1);
  }

  // The lambdas dereference profileChart_, which buildProfile created as a child of this dialog,
  // so it lives as long as the connections do.
  connect(zapisz, &QToolButton::clicked, this,
          [this] { saveChartBitmap(services_, *profileChart_); });
  connect(drukuj, &QToolButton::clicked, this, [this] { printChart(services_, *profileChart_); });
  connect(zamknij, &QToolButton::clicked, this, &QDialog::reject);
}

void DoctorViewWindow::open(Services& services, const SettingsRecord& ust,
                            const ResultsSnapshot& snapshot, QWidget* parent) {
  // An empty list gets the shared message, and no window or statistics are built for it.
  if (snapshot.rows.isEmpty()) {
    tellListIsEmpty(services);
    return;
  }
  // The window lives on the stack, so it is destroyed when runDialog returns.
  DoctorViewWindow window(services, ust, snapshot, parent);
  services.prompts.runDialog(window);
}

// Each figure goes on the grid's next free row; a note goes one row lower, which raises rowCount,
// so the next figure starts below the note.
void DoctorViewWindow::addRow(QGridLayout* grid, const DoctorRow& figure) {
  const bool missing = figure.kind == DoctorRow::Kind::Missing;
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(figure.caption), row, 0);
  auto* valueLabel = new QLabel(figure.value);
  QFont bold = valueLabel->font();
  bold.setBold(true);
  valueLabel->setFont(bold);
  valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(valueLabel, row, 1);
  // A missing figure's reason is grey, italic and unwrapped; for other figures the detail is a
  // plain label.
  grid->addWidget(missing ? hintLabel(figure.detail, false) : new QLabel(figure.detail), row, 2);
  // The tooltip lets the whole reason be read when an unwrapped column cuts it short.
  if (missing)
    valueLabel->setToolTip(figure.detail);
  if (!figure.target.isEmpty()) {
    QLabel* target = hintLabel(figure.target, false);
    target->setObjectName(QStringLiteral("targetLabel"));
    grid->addWidget(target, row, 3);
  }
  // The note spans all four columns on its own row.
  if (!figure.note.isEmpty())
    grid->addWidget(hintLabel(figure.note, false), row + 1, 0, 1, 4);
}

QWidget* DoctorViewWindow::buildFigures(const SettingsRecord& ust) {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("figuresPanel"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  // Column 3, the targets, takes any spare width, so the caption, value and detail columns keep
  // their natural widths.
  grid->setColumnStretch(3, 1);
  for (const DoctorRow& row : doctorFigureRows(stats_, ust, services_.regional)) {
    // A title spans all four columns on a new row.
    if (row.kind == DoctorRow::Kind::Title)
      grid->addWidget(sectionTitle(row.caption), grid->rowCount(), 0, 1, 4);
    else
      addRow(grid, row);
  }
  return panel;
}

QWidget* DoctorViewWindow::buildTimesOfDay() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("timesOfDayPanel"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 6, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  // The title takes grid row 0, which is why each table row r is placed at r + 1.
  grid->addWidget(sectionTitle(QStringLiteral("Pory dnia (mg/dl)")), 0, 0, 1, 5);
  const QList<QStringList> rows = timeOfDayRows(stats_, services_.regional);
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows.at(r).size(); ++c) {
      auto* cell = new QLabel(rows.at(r).at(c));
      // Captions are left-aligned and the numbers right-aligned.
      cell->setAlignment(c == 0 ? Qt::AlignLeft : Qt::AlignRight);
      if (r == 0) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      } else if (c >= 2) {
        const TimeOfDayFigures& t = stats_.timesOfDay.at(std::size_t(r - 1));
        cell->setToolTip(mmolText(c == 2   ? t.mean
                                  : c == 3 ? t.lowest
                                           : t.highest,
                                  services_.regional));
      }
      grid->addWidget(cell, r + 1, c);
    }
  }
  // The row just below the last table row.
  const int row = int(rows.size()) + 1;
  // With no times of day, only the heading and this note appear.
  if (stats_.timesOfDay.empty())
    grid->addWidget(hintLabel(QStringLiteral("Brak odczytów.")), row, 0, 1, 5);
  return panel;
}

void fillDailyProfileChart(chart::Chart& chart, const std::vector<ProfileHour>& profile,
                           const SettingsRecord& ust) {
  chart.qchart()->setBackgroundBrush(Qt::white);
  chart.setTitle(QStringLiteral("Profil dobowy odczytów (mediana i zakresy percentyli)"));
  chart.setFootText(QStringLiteral("Vermilo - dziennik glukozy"));
  chart.setLeftAxisTitle(QStringLiteral("mg/dl"));
  chart.setBottomAxisTitle(QStringLiteral("Godzina"), true);
  chart.setLegendVisible(true);
  // The x axis runs from 0 to 24 hours with a step of 2.
  chart.setFixedXAxis(0, 24, 2);

  // Behind everything, the user's norm over the whole day.
  const int norm = chart.addSeries(
      chart::SeriesKind::Area, QColor(0, 160, 0, 50),
      QStringLiteral("Norma (%1–%2 mg/dl)").arg(ust.Liczba_norma1).arg(ust.Liczba_norma2));
  // Two points, at hour 0 and hour 24, with the same bounds make a flat band across the whole day.
  chart.addRange(norm, 0, ust.Liczba_norma1, ust.Liczba_norma2);
  chart.addRange(norm, 24, ust.Liczba_norma1, ust.Liczba_norma2);
  const int outer = chart.addSeries(chart::SeriesKind::Area, QColor(70, 130, 220, 70),
                                    QStringLiteral("5–95 % odczytów"));
  const int inner = chart.addSeries(chart::SeriesKind::Area, QColor(40, 90, 200, 120),
                                    QStringLiteral("25–75 % odczytów"));
  const int median = chart.addSeries(chart::SeriesKind::Line, kNavy, QStringLiteral("Mediana"));
  chart.setLineWidth(median, 2);
  chart.setMarkers(median, chart::MarkerShape::Circle, 4, true);
  // An hour's readings are those from h:00 to h:59: its bands span that hour, its median sits in
  // the middle, and an hour left out is a gap in the bands.
  int previous = -2;
  for (const ProfileHour& h : profile) {
    if (h.hour != previous + 1) {
      chart.addGap(outer);
      chart.addGap(inner);
    }
    // Two points, at h and h + 1, make the bands flat across the hour. Example: hour 7 spans
    // 7.0–8.0 and its median is drawn at 7.5. Where hours are consecutive, the band steps at the
    // shared x.
    for (const double x : {double(h.hour), h.hour + 1.0}) {
      chart.addRange(outer, x, h.p5, h.p95);
      chart.addRange(inner, x, h.p25, h.p75);
    }
    chart.addXY(median, h.hour + 0.5, h.median);
    previous = h.hour;
  }
}

void DoctorViewWindow::buildProfile(const SettingsRecord& ust) {
  profileChart_ = new chart::Chart(this);
  profileChart_->setObjectName(QStringLiteral("profileChart"));
  // Axis labels use the regional decimal separator.
  profileChart_->setDecimalSeparator(services_.regional.decimalSeparator());
  // Low enough for a 768-pixel screen beside the figures' least height.
  profileChart_->setMinimumHeight(220);
  fillDailyProfileChart(*profileChart_, profile_, ust);
}

void DoctorViewWindow::keyPressEvent(QKeyEvent* event) {
  // Escape rejects the dialog directly; every other key goes to QDialog.
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

} // namespace vermilo
