#include "platform/widgets/hour_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace vermilo {

HourEdit::HourEdit(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("99:99;_"));
  setAlignment(Qt::AlignCenter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  shownText_ = hourText();
  // A key the mask refuses still makes QLineEdit signal; pass on real changes only.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (hourText() == shownText_)
      return;
    shownText_ = hourText();
    emit hourTextChanged(shownText_);
  });
}

QSize HourEdit::sizeHint() const {
  const QSize base = QLineEdit::sizeHint();
  const QFontMetrics fm = fontMetrics();
  const QMargins margins = textMargins();
  // The digits, a character of air on each side, and the cursor.
  const int text = fm.horizontalAdvance(QStringLiteral("00:00")) + 2 * fm.averageCharWidth() +
                   margins.left() + margins.right() + 4;
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QSize full =
      style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, base.height()), this);
  return QSize(full.width(), base.height());
}

void HourEdit::setHourText(const QString& text) {
  // Place the digits ourselves: the mask would shift them over a blank or a missing colon.
  const QString digits =
      text.size() == 4 && !text.contains(u':') ? text.left(2) + u':' + text.mid(2) : text;
  QString shown = QStringLiteral("__:__");
  for (int i : {0, 1, 3, 4}) {
    if (i < digits.size() && digits.at(i).isDigit())
      shown[i] = digits.at(i);
  }
  QLineEdit::setText(shown);
}

void HourEdit::setTime(const QTime& time) {
  setHourText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
}

QTime HourEdit::time() const { return QTime::fromString(hourText(), QStringLiteral("HH:mm")); }

void HourEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // QLineEdit sends returnPressed only for complete input; the editor moves on regardless.
    QLineEdit::keyPressEvent(event);
    event->accept();
    emit enterPressed();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void HourEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // An empty field is typed from its first place, wherever the click landed. QLineEdit places
  // the cursor after this handler for a mouse click, hence the deferred move.
  if (QLineEdit::text() == QStringLiteral(":"))
    QTimer::singleShot(0, this, [this] {
      if (QLineEdit::text() == QStringLiteral(":"))
        setCursorPosition(0);
    });
}

} // namespace vermilo
