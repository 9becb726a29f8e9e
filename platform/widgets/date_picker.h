// DatePicker: a date field with a Monday-first Polish calendar popup and an empty state.
#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QDateEdit;

namespace vermilo {

// A date edit that may also hold no date. Empty, it shows the grey hint "Wybierz datę" and
// date() is invalid. The display format is the program's short date format, given by the
// caller in Qt's notation ("dd.MM.yyyy", "yyyy-MM-dd").
class DatePicker : public QWidget {
  Q_OBJECT

public:
  explicit DatePicker(QWidget* parent = nullptr);

  QDate date() const { return date_; }
  bool isEmpty() const { return !date_.isValid(); }
  // An invalid date empties the picker.
  void setDate(const QDate& date);
  void clear() { setDate(QDate()); }

  void setDisplayFormat(const QString& format);
  // The month the popup opens on while the picker is empty (today, as the caller knows it).
  void setReferenceDate(const QDate& date) { referenceDate_ = date; }

  // The text shown in the field: the date in the display format, or the hint when empty.
  QString displayText() const;
  static QString hintText();

  QDateEdit* dateEdit() const { return edit_; }
  QCalendarWidget* calendarWidget() const { return calendar_; }

signals:
  // After every change, by the user or from code; an invalid date when emptied.
  void dateChanged(const QDate& date);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void onEditDateChanged(const QDate& date);
  void updateLook();
  QDate startDate() const;

  QDateEdit* edit_;
  QCalendarWidget* calendar_;
  QDate date_;
  QDate referenceDate_;
  bool updating_ = false;
};

} // namespace vermilo
