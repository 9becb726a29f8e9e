/*
 * Builds the preview dialog around a plan: what was recognised, choices of unit, date order and
 * sensor history, notices, a planning row and the ImportPreview. A changed choice copies the
 * current options, applies the widgets to the copy and runs the replan callback on the
 * controller's thread. replanEnded adopts the new plan only when it finished without a stop or a
 * file error; showChoices then resets the widgets with their signals blocked, and showPlan redraws
 * the texts, notices and preview. plan_, options_ and unitChosen_ describe what is shown,
 * planning_ and planningUnitChosen_ the run in progress, and replanned_ takes the worker's result.
 */
#include "import/glucose_import_window.h"

#include "data/polish_plural.h"
#include "import/csv_import_window.h"
#include "ui/window_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace vermilo {

namespace {

// A label in Tahoma 12, owned by `parent`.
QLabel* label(const QString& text, QWidget* parent, bool bold = false) {
  auto* made = new QLabel(text, parent);
  made->setFont(style::tahoma(12, bold));
  return made;
}

// A combo box named `name` for lookup by object name, sized to its longest item.
QComboBox* choice(const char* name, const QStringList& items, QWidget* parent) {
  auto* made = new QComboBox(parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setFont(style::tahoma(12, false));
  made->addItems(items);
  made->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return made;
}

} // namespace

GlucoseImportWindow::GlucoseImportWindow(GlucoseImportPlan plan, Replan replan,
                                         const QString& fileName, const RegionalSettings& regional,
                                         const QDateTime& now, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan)), replan_(std::move(replan)), fileName_(fileName) {
  setObjectName(QStringLiteral("GlucoseImportWindow"));
  setWindowTitle(QStringLiteral("Import z glukometru lub innej aplikacji"));
  style::whiteBackground(this);
  // A unit the person has not chosen stays open: the plan then holds back what only a guess
  // would make of the values.
  options_.read.dateOrder = plan_.dateOrder;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  auto* found = new QGridLayout;
  found->setHorizontalSpacing(10);
  found->addWidget(
      label(plan_.meter ? QStringLiteral("Glukometr:") : QStringLiteral("Rodzaj pliku:"), this), 0,
      0);
  // For a meter, its name and serial ("nieznany" when the serial is empty); otherwise the format's
  // name, or nothing when there is none.
  formatLabel = label(plan_.meter ? plan_.meter->name + QStringLiteral(", nr seryjny ") +
                                        (plan_.meter->serial.isEmpty() ? QStringLiteral("nieznany")
                                                                       : plan_.meter->serial)
                      : plan_.format ? plan_.format->name()
                                     : QString(),
                      this, true);
  formatLabel->setObjectName(QStringLiteral("formatLabel"));
  found->addWidget(formatLabel, 0, 1, 1, 2);

  found->addWidget(label(QStringLiteral("Jednostka:"), this), 1, 0);
  unitChoice = choice("unitChoice", {QStringLiteral("mg/dL"), QStringLiteral("mmol/L")}, this);
  unitChoice->setPlaceholderText(QStringLiteral("wybierz"));
  // Index -1 leaves no item selected, so the "wybierz" placeholder shows while the unit is
  // undecided.
  unitChoice->setCurrentIndex(plan_.unitUndecided ? -1 : plan_.unit == GlucoseUnit::MgDl ? 0 : 1);
  // Only a unit the file leaves open may be changed; one its header names stays.
  unitChoice->setEnabled(plan_.unitOpen);
  found->addWidget(unitChoice, 1, 1);
  unitLabel = label(QString(), this);
  unitLabel->setObjectName(QStringLiteral("unitLabel"));
  found->addWidget(unitLabel, 1, 2);

  dateOrderLabel = label(QStringLiteral("Kolejność w dacie:"), this);
  found->addWidget(dateOrderLabel, 2, 0);
  dateOrderChoice =
      choice("dateOrderChoice",
             {QStringLiteral("dzień-miesiąc-rok"), QStringLiteral("miesiąc-dzień-rok")}, this);
  // Index 0 also when the plan has no date order; the row is then hidden.
  dateOrderChoice->setCurrentIndex(plan_.dateOrder == DateOrder::MonthDay ? 1 : 0);
  dateOrderChoice->setEnabled(plan_.dateOrderOpen);
  found->addWidget(dateOrderChoice, 2, 1);
  found->addWidget(label(plan_.dateOrderOpen
                             ? QStringLiteral("żadna data tego nie rozstrzyga – sprawdź")
                             : QStringLiteral("rozpoznana z dat w pliku"),
                         this),
                   2, 2);
  // Row 2 holds the date-order label, choice and hint. All three are hidden when the plan has no
  // date order, checking that each cell holds a widget.
  const bool hasDateOrder = plan_.dateOrder.has_value();
  for (int c = 0; c < 3; ++c)
    if (QLayoutItem* item = found->itemAtPosition(2, c); item && item->widget())
      item->widget()->setVisible(hasDateOrder);

  sensorHistoryCheck = new QCheckBox(this);
  sensorHistoryCheck->setObjectName(QStringLiteral("sensorHistoryCheck"));
  sensorHistoryCheck->setFont(style::tahoma(12, false));
  // Hidden when the readings cannot hold a sensor's history; its state is still copied into the
  // options at every replan.
  sensorHistoryCheck->setVisible(plan_.canHoldSensorHistory);
  found->addWidget(sensorHistoryCheck, 3, 0, 1, 3);
  if (plan_.meter) {
    // The meter's clock and how far it is from this computer's: a clock that is off puts every
    // reading at the wrong hour, and the person should know before storing them.
    found->addWidget(label(QStringLiteral("Zegar glukometru:"), this), 4, 0);
    QLabel* clockLabel = label(meterClockText(plan_.meter->clock, now), this);
    clockLabel->setObjectName(QStringLiteral("meterClockLabel"));
    found->addWidget(clockLabel, 4, 1, 1, 2);
    // The warning, in red, appears when the clock was never set or is more than
    // kMeterClockWarningMinutes off; without a clock the difference is not computed.
    const bool unset = !plan_.meter->clock;
    if (unset ||
        std::abs(meterClockMinutesAhead(*plan_.meter->clock, now)) > kMeterClockWarningMinutes) {
      QLabel* warning =
          label(unset ? QStringLiteral("Zegar glukometru nie jest ustawiony: godziny wyników "
                                       "mogą być błędne. Ustaw datę i godzinę w glukometrze.")
                      : QStringLiteral("Zegar glukometru różni się od zegara komputera o więcej "
                                       "niż %1 minut: godziny wyników mogą być przesunięte. "
                                       "Sprawdź i ustaw zegar w glukometrze.")
                            .arg(kMeterClockWarningMinutes),
                this, true);
      warning->setObjectName(QStringLiteral("meterClockWarning"));
      warning->setWordWrap(true);
      warning->setStyleSheet(QStringLiteral("color: #a00000;"));
      found->addWidget(warning, 5, 0, 1, 3);
    }
  }
  found->setColumnStretch(2, 1);
  column->addLayout(found);
  // Built from the first plan only; showPlan does not change it.
  if (const QString notice = replacedCharactersNotice(plan_); !notice.isEmpty()) {
    QLabel* noticeLabel = label(notice, this);
    noticeLabel->setObjectName(QStringLiteral("replacedCharactersLabel"));
    noticeLabel->setWordWrap(true);
    column->addWidget(noticeLabel);
  }

  noticeLabel = label(QString(), this);
  noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
  noticeLabel->setWordWrap(true);
  column->addWidget(noticeLabel);

  // Another choice is planned on a thread of its own; a large file takes a while, and may be
  // stopped.
  planningRow = new QWidget(this);
  auto* planningLine = new QHBoxLayout(planningRow);
  planningLine->setContentsMargins(0, 0, 0, 0);
  planningLabel = label(QStringLiteral("Przeliczanie podglądu..."), this);
  planningLabel->setObjectName(QStringLiteral("planningLabel"));
  planningLine->addWidget(planningLabel);
  planningBar = new QProgressBar(this);
  planningBar->setObjectName(QStringLiteral("planningBar"));
  planningBar->setTextVisible(false);
  planningLine->addWidget(planningBar, 1);
  planningStop = new QPushButton(QStringLiteral("Zatrzymaj"), this);
  planningStop->setObjectName(QStringLiteral("planningStop"));
  planningStop->setFont(style::tahoma(12, false));
  planningStop->setAutoDefault(false);
  planningLine->addWidget(planningStop);
  column->addWidget(planningRow);

  preview = new ImportPreview(regional, this);
  if (plan_.meter)
    preview->setSourceCaption(QStringLiteral("Glukometr"));
  column->addWidget(preview, 1);
  importButton = addImportButtons(*this, *column);

  // Only the unit choice passes true, marking the unit as picked by the person so that later plans
  // use it instead of a guess.
  connect(unitChoice, &QComboBox::currentIndexChanged, this, [this] { optionsChanged(true); });
  connect(dateOrderChoice, &QComboBox::currentIndexChanged, this, [this] { optionsChanged(); });
  connect(sensorHistoryCheck, &QCheckBox::toggled, this, [this] { optionsChanged(); });
  connect(planningStop, &QPushButton::clicked, &controller_, &ImportController::stop);
  connect(&controller_, &ImportController::progressed, this, [this](qsizetype done, qsizetype total) {
    // With a known total the bar runs from 0 to 1000; done = 3 of total = 8 shows 375. With no
    // total the range 0–0 makes a busy bar. std::min keeps an overshoot at 1000.
    planningBar->setRange(0, total > 0 ? 1000 : 0);
    if (total > 0)
      planningBar->setValue(int(std::min(done, total) * 1000 / total));
  });
  connect(&controller_, &ImportController::finished, this, &GlucoseImportWindow::replanEnded);
  // Fills the widgets from the first plan without starting any planning.
  setPlanning(false);
  showPlan();
  resize(800, 600);
}

// The widgets are disabled while planning runs, so only a change made in code arrives here
// meanwhile, and it is dropped. The run starts from options_ and applies the widgets: the unit
// only once one has been picked (now or before) and one is selected, the date order only when the
// plan has one.
void GlucoseImportWindow::optionsChanged(bool unitPicked) {
  // The choices wait while one is planned; a change made in code meanwhile is not planned.
  if (controller_.isRunning())
    return;
  planning_ = options_;
  planningUnitChosen_ = unitChosen_ || unitPicked;
  if (planningUnitChosen_ && unitChoice->currentIndex() >= 0)
    planning_.read.unit =
        unitChoice->currentIndex() == 0 ? GlucoseUnit::MgDl : GlucoseUnit::MmolL;
  if (plan_.dateOrder)
    planning_.read.dateOrder =
        dateOrderChoice->currentIndex() == 0 ? DateOrder::DayMonth : DateOrder::MonthDay;
  planning_.sensorHistory = sensorHistoryCheck->isChecked();
  replanned_.reset();
  replanError_.clear();
  setPlanning(true);
  // The task gets a copy of the options. Its result goes into replanned_, which replanEnded reads
  // after `finished`.
  controller_.start([this, options = planning_](const ImportTask& task) {
    replanned_ = replan_(options, task.asProgress());
  });
}

// A close asked for during planning discards the result and closes the dialog.
void GlucoseImportWindow::replanEnded() {
  setPlanning(false);
  if (closeRequested_) {
    QDialog::reject();
    return;
  }
  // A stop, or a plan that fails, leaves the last plan and the choices it was made with.
  if (replanned_ && !replanned_->rows.stopped && replanned_->rows.fileError.isEmpty()) {
    plan_ = std::move(*replanned_);
    options_ = planning_;
    unitChosen_ = planningUnitChosen_;
  } else if (replanned_ && !replanned_->rows.fileError.isEmpty()) {
    replanError_ = QStringLiteral("Nie udało się przeliczyć podglądu: ") +
                   replanned_->rows.fileError;
  }
  replanned_.reset();
  showChoices();
  showPlan();
  emit planShown();
}

// The blockers stop these resets from calling optionsChanged and starting another plan.
void GlucoseImportWindow::showChoices() {
  const QSignalBlocker unitQuiet(unitChoice);
  const QSignalBlocker orderQuiet(dateOrderChoice);
  const QSignalBlocker historyQuiet(sensorHistoryCheck);
  // A unit the person picked shows as picked; otherwise the plan's unit shows, or none when it is
  // undecided.
  if (unitChosen_ && options_.read.unit)
    unitChoice->setCurrentIndex(*options_.read.unit == GlucoseUnit::MgDl ? 0 : 1);
  else
    unitChoice->setCurrentIndex(plan_.unitUndecided ? -1
                                : plan_.unit == GlucoseUnit::MgDl ? 0
                                                                  : 1);
  if (plan_.dateOrder)
    dateOrderChoice->setCurrentIndex(plan_.dateOrder == DateOrder::MonthDay ? 1 : 0);
  sensorHistoryCheck->setChecked(options_.sensorHistory);
}

void GlucoseImportWindow::setPlanning(bool planning) {
  // During planning every choice is disabled. Afterwards the unit and date order stay disabled
  // where the plan leaves them closed.
  unitChoice->setEnabled(!planning && plan_.unitOpen);
  dateOrderChoice->setEnabled(!planning && plan_.dateOrderOpen);
  sensorHistoryCheck->setEnabled(!planning);
  // Import needs rows to add and a decided unit.
  importButton->setEnabled(!planning && !plan_.rows.rows.isEmpty() && !plan_.unitUndecided);
  planningRow->setVisible(planning);
  // Busy until the first progress report sets a range.
  if (planning)
    planningBar->setRange(0, 0);
}

// Also reached by Escape and by closing the window.
void GlucoseImportWindow::reject() {
  // Closing while another choice is planned is a stop; the window goes once the planning has.
  if (controller_.isRunning()) {
    closeRequested_ = true;
    controller_.stop();
    return;
  }
  QDialog::reject();
}

void GlucoseImportWindow::showPlan() {
  sensorHistoryCheck->setText(
      QStringLiteral("Dodaj też historię czujnika (odczyty co kilka minut): ") +
      countedNoun(plan_.sensorReadings, nouns::kReadings));
  // Says where the unit came from: the meter or the file when it is closed, otherwise picked,
  // undecided, or guessed from the values.
  unitLabel->setText(!plan_.unitOpen ? (plan_.meter ? QStringLiteral("podana przez glukometr")
                                                    : QStringLiteral("podana w pliku"))
                     : unitChosen_   ? QStringLiteral("wybrana")
                     : plan_.unitUndecided
                         ? QStringLiteral("wartości pasują do obu jednostek – wybierz")
                         : QStringLiteral("odczytana z wartości – sprawdź"));
  // Shown in order: the undecided unit, the plan's notices, rows that are not readings, then a
  // failed replan.
  QStringList notices;
  if (plan_.unitUndecided)
    notices << QStringLiteral("Ani plik, ani wartości nie mówią, w jakiej jednostce są wyniki "
                              "(%1): liczby całkowite od 20 do 39 pasują i do mg/dL, i do mmol/L. "
                              "Wybierz jednostkę, a podgląd pokaże, co zostanie dodane.")
                   .arg(countedNoun(plan_.undecidedReadings, nouns::kReadings));
  notices << plan_.notices;
  if (!plan_.passedOver.isEmpty()) {
    QStringList kinds;
    for (const PassedOver& passed : plan_.passedOver)
      kinds << QStringLiteral("%1 %2").arg(passed.kind).arg(passed.count);
    notices << QStringLiteral("Pominięte (to nie są wyniki glukozy): ") +
                   kinds.join(QStringLiteral(", ")) + QLatin1Char('.');
  }
  if (!replanError_.isEmpty())
    notices << replanError_;
  noticeLabel->setText(notices.join(QLatin1Char('\n')));
  noticeLabel->setVisible(!notices.isEmpty());
  preview->showPlan(plan_.rows, fileName_);
  // The same condition as setPlanning, so a new plan enables or disables the button in the same
  // way.
  importButton->setEnabled(!controller_.isRunning() && !plan_.rows.rows.isEmpty() &&
                           !plan_.unitUndecided);
}

} // namespace vermilo
