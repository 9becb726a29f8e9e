// HourEdit: the masked hour field "__:__" (two digits, a colon, two digits).
#pragma once

#include <QLineEdit>
#include <QTime>

namespace vermilo {

// A line edit with the mask 99:99 and '_' in the empty places. Its text always has five
// characters, blanks included ("7_:__", "__:__"), as the checks of the hour expect; a plain
// QLineEdit would drop the blanks.
class HourEdit : public QLineEdit {
  Q_OBJECT

public:
  static constexpr QChar kBlank = u'_';

  explicit HourEdit(QWidget* parent = nullptr);

  // The hour as shown: five characters, '_' where nothing is typed.
  QString hourText() const { return displayText(); }
  // Hides QLineEdit::text(), which strips the blanks of a mask.
  QString text() const { return hourText(); }

  // Digits are taken by place ("0730", "07:30", "7_:3_"); anything else leaves a blank.
  void setHourText(const QString& text);
  // "HH:mm", or all blanks for an invalid time.
  void setTime(const QTime& time);
  // The hour as a time, invalid unless every place holds a digit and the time exists.
  QTime time() const;

  // Wide enough for "00:00" rather than a line edit's usual width.
  QSize sizeHint() const override;

signals:
  // After every change, with the text as hourText() gives it (QLineEdit::textChanged
  // passes the text without its blanks).
  void hourTextChanged(const QString& text);
  // Enter or Return, whether or not every place is filled.
  void enterPressed();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

private:
  QString shownText_;
};

} // namespace vermilo
