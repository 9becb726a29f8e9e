#include "platform/widgets/date_picker.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>

#include <functional>

namespace vermilo {

namespace {

// The edit's lowest date stands for "no date": QDateEdit shows the hint in place of it.
const QDate kEmptyMarker(1752, 9, 14);

// A QDateEdit whose empty state steps or types into a real date instead of the marker year.
class EmptyableDateEdit : public QDateEdit {
public:
  using QDateEdit::QDateEdit;
  std::function<QDate()> startDate;

  void stepBy(int steps) override {
    if (date() == minimumDate()) {
      setDate(startDate());
      return;
    }
    QDateEdit::stepBy(steps);
  }

protected:
  StepEnabled stepEnabled() const override {
    // Both directions lead out of the empty state, though it sits on the lowest date.
    if (date() == minimumDate())
      return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
  }

  void keyPressEvent(QKeyEvent* event) override {
    // A digit typed over the hint starts from a real date so that the sections exist.
    if (date() == minimumDate() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
      setDate(startDate());
      setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(event);
  }
};

} // namespace

DatePicker::DatePicker(QWidget* parent) : QWidget(parent) {
  auto* edit = new EmptyableDateEdit(this);
  edit->startDate = [this] { return startDate(); };
  edit_ = edit;
  edit_->setCalendarPopup(true);
  edit_->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
  edit_->setMinimumDate(kEmptyMarker);
  edit_->setMaximumDate(QDate(9999, 12, 31));
  edit_->setSpecialValueText(hintText());
  edit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));

  calendar_ = new QCalendarWidget(this);
  calendar_->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
  calendar_->setFirstDayOfWeek(Qt::Monday);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar_->setGridVisible(false);
  // Saturdays and Sundays are red by default; keep the weekend readable but quiet.
  QTextCharFormat weekend;
  weekend.setForeground(QColor(0xC0, 0x39, 0x2B));
  calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
  calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
  edit_->setCalendarWidget(calendar_);
  calendar_->installEventFilter(this);

  edit_->setDate(kEmptyMarker);
  connect(edit_, &QDateEdit::dateChanged, this, &DatePicker::onEditDateChanged);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
  setFocusProxy(edit_);
  setSizePolicy(edit_->sizePolicy());
  updateLook();
}

QString DatePicker::hintText() { return QStringLiteral("Wybierz datę"); }

void DatePicker::setDate(const QDate& date) {
  const QDate wanted = date.isValid() && date > kEmptyMarker ? date : QDate();
  if (wanted == date_)
    return;
  edit_->setDate(wanted.isValid() ? wanted : kEmptyMarker);
}

void DatePicker::onEditDateChanged(const QDate& date) {
  const QDate now = date == kEmptyMarker ? QDate() : date;
  if (now == date_)
    return;
  date_ = now;
  updateLook();
  emit dateChanged(date_);
}

void DatePicker::setDisplayFormat(const QString& format) { edit_->setDisplayFormat(format); }

QString DatePicker::displayText() const { return isEmpty() ? hintText() : edit_->text(); }

QDate DatePicker::startDate() const {
  return referenceDate_.isValid() ? referenceDate_ : QDate::currentDate();
}

void DatePicker::updateLook() {
  // The hint is grey like any placeholder; a date is in the normal text colour.
  QPalette pal = palette();
  if (isEmpty()) {
    pal.setColor(QPalette::Text, pal.color(QPalette::PlaceholderText));
  }
  edit_->setPalette(pal);
}

void DatePicker::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange)
    updateLook();
  QWidget::changeEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  // Opened while empty, the calendar shows the month of the reference date, not the marker.
  if (watched == calendar_ && event->type() == QEvent::Show && isEmpty()) {
    const QDate start = startDate();
    calendar_->setCurrentPage(start.year(), start.month());
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace vermilo
