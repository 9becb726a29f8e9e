/*
 * Shows the sensor's figures for the period and group of targets picked in two combo boxes. A
 * change of either choice runs recompute, which counts the figures again from all the stored
 * readings and then refills the page through showFigures. showFigures rebuilds the grid of bands,
 * targets and indicators from nothing each time, then calls paintPictures, which draws the three
 * pictures at the width shown. The pictures are painted again when the view's own width changes,
 * and when a watched parent is resized.
 */
#include "analysis/agp_view.h"

#include "analysis/agp_pictures.h"

#include "ui/window_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vermilo {

namespace {

// The bold flag is set whether it is true or false, so a label with false is not bold even if its
// parent's font is.
QLabel* cell(const QString& text, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(bold);
  label->setFont(font);
  return label;
}

} // namespace

AgpView::AgpView(std::vector<SensorReading> readings, const QTimeZone& zone,
                 QChar decimalSeparator, QWidget* parent)
    : QWidget(parent), readings_(std::move(readings)), zone_(zone), decimal_(decimalSeparator) {
  setObjectName(QStringLiteral("AgpView"));
  style::whiteBackground(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 6, 10, 6);
  column->setSpacing(6);

  auto* choices = new QHBoxLayout;
  choices->addWidget(cell(QStringLiteral("Okres:"), this));
  periodChoice_ = new QComboBox(this);
  periodChoice_->setObjectName(QStringLiteral("periodChoice"));
  // Each item carries its day count as data, and recompute reads it back. The first item added
  // becomes current, so 14 days is the default.
  for (const int days : kPeriods)
    periodChoice_->addItem(QStringLiteral("ostatnie %1 dni").arg(days), days);
  choices->addWidget(periodChoice_);
  choices->addSpacing(16);
  choices->addWidget(cell(QStringLiteral("Cele dla:"), this));
  groupChoice_ = new QComboBox(this);
  groupChoice_->setObjectName(QStringLiteral("groupChoice"));
  // Each item stores the group's enum value as an int, and recompute casts it back. The order of
  // the items therefore need not follow the order of the enum.
  groupChoice_->addItem(QStringLiteral("większości osób z cukrzycą"), int(AgpGroup::Standard));
  groupChoice_->addItem(QStringLiteral("osób starszych lub z grupy ryzyka"),
                        int(AgpGroup::OlderOrHighRisk));
  groupChoice_->addItem(QStringLiteral("kobiet w ciąży z cukrzycą typu 1"),
                        int(AgpGroup::Pregnancy));
  choices->addWidget(groupChoice_);
  choices->addStretch(1);
  column->addLayout(choices);

  periodLabel_ = cell(QString(), this, true);
  periodLabel_->setObjectName(QStringLiteral("agpPeriodLabel"));
  column->addWidget(periodLabel_);
  dataNote_ = cell(QString(), this, true);
  dataNote_->setObjectName(QStringLiteral("agpDataNote"));
  dataNote_->setWordWrap(true);
  dataNote_->setStyleSheet(QStringLiteral("color: #b00000;"));
  column->addWidget(dataNote_);

  auto* top = new QHBoxLayout;
  figuresPanel_ = new QWidget(this);
  figuresPanel_->setObjectName(QStringLiteral("agpFigures"));
  figuresGrid_ = new QGridLayout(figuresPanel_);
  figuresGrid_->setContentsMargins(0, 0, 0, 0);
  figuresGrid_->setHorizontalSpacing(14);
  figuresGrid_->setVerticalSpacing(2);
  top->addWidget(figuresPanel_, 0, Qt::AlignTop);
  rangeBar_ = new QLabel(this);
  rangeBar_->setObjectName(QStringLiteral("agpRangeBar"));
  top->addWidget(rangeBar_, 0, Qt::AlignTop);
  top->addStretch(1);
  column->addLayout(top);
  profile_ = new QLabel(this);
  profile_->setObjectName(QStringLiteral("agpProfile"));
  column->addWidget(profile_);
  days_ = new QLabel(this);
  days_->setObjectName(QStringLiteral("agpDays"));
  column->addWidget(days_);
  column->addStretch(1);

  // The boxes were filled before these connections, so no signal has run recompute yet. The first
  // recompute is therefore called by hand.
  connect(periodChoice_, &QComboBox::currentIndexChanged, this, &AgpView::recompute);
  connect(groupChoice_, &QComboBox::currentIndexChanged, this, &AgpView::recompute);
  recompute();
}

// agpFigures gets every stored reading and does all the selection by period and group. This view
// never filters the readings itself.
void AgpView::recompute() {
  AgpOptions options;
  options.days = periodChoice_->currentData().toInt();
  options.group = AgpGroup(groupChoice_->currentData().toInt());
  figures_ = agpFigures(readings_, options, zone_);
  showFigures();
}

void AgpView::showFigures() {
  const AgpFigures& f = figures_;
  const auto number = [this](double value, int decimals) {
    return agpNumber(value, decimals, decimal_);
  };
  // The two dates fill %1 and %2 in one call; the other values then fill %3, %4 and %5. The active
  // share is cut down, not rounded, to one decimal: 97.96 gives floor(979.6)/10 = 97.9, so the
  // page never shows more coverage than the figures hold.
  periodLabel_->setText(QStringLiteral("%1 – %2 (%3 dni): czujnik aktywny %4 % czasu, odczyty co "
                                       "%5 min")
                            .arg(f.first.toString(QStringLiteral("dd.MM.yyyy")),
                                 f.last.toString(QStringLiteral("dd.MM.yyyy")))
                            .arg(f.days)
                            .arg(number(std::floor(f.sensorActive * 10) / 10, 1))
                            .arg(f.cadenceMinutes));
  dataNote_->setText(f.dataNote);
  // The note is shown only when the figures report too little data.
  dataNote_->setVisible(!f.enoughData);

  // takeAt hands over each item until the grid is empty, and both the item and its widget are
  // deleted. Without this, each recompute would add another full set of labels.
  while (QLayoutItem* item = figuresGrid_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  int row = 0;
  // A title spans all four columns and moves on to the next row.
  const auto title = [&](const QString& text) {
    figuresGrid_->addWidget(cell(text, figuresPanel_, true), row++, 0, 1, 4);
  };
  title(QStringLiteral("Czas w zakresach"));
  // The bands run from the highest index down to 0, so the list reads top to bottom in the same
  // order as the bar beside it.
  for (int band = kConsensusBandCount - 1; band >= 0; --band) {
    figuresGrid_->addWidget(cell(agpBandName(ConsensusBand(band)), figuresPanel_), row, 0);
    figuresGrid_->addWidget(cell(agpBandLimits(ConsensusBand(band), f.group), figuresPanel_), row,
                            1);
    QLabel* share = cell(number(f.bands[std::size_t(band)].shown(), 1) + QStringLiteral(" %"),
                         figuresPanel_, true);
    share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figuresGrid_->addWidget(share, row, 2);
    ++row;
  }
  title(QStringLiteral("Cele"));
  for (const AgpTarget& target : f.targets) {
    figuresGrid_->addWidget(cell(target.name, figuresPanel_), row, 0, 1, 2);
    QLabel* value = cell(number(target.value, 1) + QStringLiteral(" %"), figuresPanel_, true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figuresGrid_->addWidget(value, row, 2);
    QLabel* aim = cell(QStringLiteral("cel: ") + target.target +
                           (target.met ? QStringLiteral(" – spełniony")
                                       : QStringLiteral(" – niespełniony")),
                       figuresPanel_);
    // A target that is met is shown in green, one that is not in red.
    aim->setStyleSheet(target.met ? QStringLiteral("color: #1b6e20;")
                                  : QStringLiteral("color: #b00000;"));
    figuresGrid_->addWidget(aim, row, 3);
    ++row;
  }
  title(QStringLiteral("Wskaźniki"));
  // A figure without a value shows a dash, and its reason goes in the tooltip. The text passed as
  // shown is built from value_or(0) in every case, but it is used only when a value exists.
  const auto figureRow = [&](const QString& name, const Figure& figure, const QString& shown) {
    figuresGrid_->addWidget(cell(name, figuresPanel_), row, 0, 1, 2);
    QLabel* value = cell(figure.value ? shown : QStringLiteral("–"), figuresPanel_, true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!figure.value)
      value->setToolTip(figure.why);
    figuresGrid_->addWidget(value, row, 2);
    ++row;
  };
  figureRow(QStringLiteral("Średnia glikemia"), f.mean,
            number(f.mean.value.value_or(0), 0) + QStringLiteral(" mg/dl"));
  figureRow(QStringLiteral("GMI (szacowana HbA1c)"), f.gmiPercent,
            number(f.gmiPercent.value.value_or(0), 1) + QStringLiteral(" % (") +
                number(f.gmiMmolMol.value.value_or(0), 0) + QStringLiteral(" mmol/mol)"));
  figureRow(QStringLiteral("GRI (ryzyko glikemiczne)"), f.gri,
            number(f.gri.value.value_or(0), 0) + QStringLiteral(" (strefa ") +
                agpGriZoneText(f.griZone) + QLatin1Char(')'));

  paintPictures();
}

// Only a change of width repaints, because the sizes of the pictures depend on the width alone.
void AgpView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() != event->oldSize().width())
    paintPictures();
}

// A new parent is watched each time the view is given one. eventFilter compares against the
// current parent only, so resizes of an earlier parent cause no repaint.
bool AgpView::event(QEvent* event) {
  // The width shown is the viewport's when the page is scrolled: it is followed too.
  if (event->type() == QEvent::ParentChange && parentWidget() != nullptr)
    parentWidget()->installEventFilter(this);
  return QWidget::event(event);
}

bool AgpView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    paintPictures();
  return QWidget::eventFilter(watched, event);
}

void AgpView::paintPictures() {
  const AgpFigures& f = figures_;
  // The profile and the days take the width shown (the scrolled page's viewport), however
  // wide the window.
  const QWidget* shown = parentWidget() != nullptr ? parentWidget() : this;
  // 24 pixels are kept back for margins, and the width never drops below kNarrowestPicture. A
  // viewport 900 wide gives 876; one 500 wide gives 560.
  const int wide = std::max(kNarrowestPicture, shown->width() - 24);
  // The ratio serves twice: as the scale, so the image has ratio times the pixels, and as the
  // pixmap's device pixel ratio, so the label shows it at its logical size. At ratio 2, the
  // 300×260 bar is 600×520 pixels.
  const qreal ratio = devicePixelRatioF();
  const auto pixmap = [ratio](QImage image) {
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
  };
  rangeBar_->setPixmap(pixmap(agpTimeInRangesPicture(f, QSize(300, 260), decimal_, ratio)));
  // The profile is a third as tall as it is wide: 876 wide gives 292.
  profile_->setPixmap(pixmap(agpProfilePicture(f, QSize(wide, wide / 3), ratio)));
  const int rows = agpDailyRows(int(f.dailyProfiles.size()));
  // Each row of days takes an eighth of the width: two rows at 876 wide give 219. The arguments 0
  // and -1 draw every day.
  days_->setPixmap(pixmap(agpDailyProfilesPicture(f, QSize(wide, rows * wide / 8), 0, -1, ratio)));
}

} // namespace vermilo
