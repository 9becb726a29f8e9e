/*
 * Builds a modal message dialog on a white background, with an icon and wrapped plain text above a
 * row of buttons pushed to the right. The constructor's kind decides the whole shape. Kind 4 gives
 * a question whose Tak and Nie buttons accept and reject. Any other value gives a notice whose one
 * OK button accepts. keyPressEvent reads the same question_ flag, so Enter and Escape answer the
 * way the buttons do, and the caller reads the answer from the dialog's result.
 */
#include "platform/lirenta/message_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lirenta {

namespace {

// Auto-default is off so that no button becomes the dialog's default one, and Enter is left to
// keyPressEvent, which clicks the focused button.
QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setMinimumSize(96, 30);
  button->setAutoDefault(false);
  return button;
}

} // namespace

MessageWindow::MessageWindow(const QString& title, const QString& text, int kind, QWidget* parent)
    : QDialog(parent), question_(kind == 4) {
  setObjectName(QStringLiteral("Okno_Komunikatu"));
  setWindowTitle(title);
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  const QStyle::StandardPixmap pixmap =
      question_ ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxInformation;
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(style()->standardIcon(pixmap).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  QString body = text;
  // A CRLF pair would otherwise show as a line break plus a stray character in the plain-text
  // label.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* label = new QLabel(body, this);
  label->setObjectName(QStringLiteral("text"));
  label->setWordWrap(true);
  // Plain text, so any markup in the message is shown as typed instead of being rendered.
  label->setTextFormat(Qt::PlainText);
  label->setMinimumWidth(300);
  label->setMaximumWidth(460);
  QFont font = label->font();
  // Scales the inherited size, for example 9 pt becomes 9.9 pt.
  font.setPointSizeF(font.pointSizeF() * 1.1);
  label->setFont(font);

  auto* top = new QHBoxLayout;
  top->setSpacing(18);
  top->addWidget(icon);
  top->addWidget(label, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  if (question_) {
    QPushButton* yes = makeButton(QStringLiteral("Tak"), QStringLiteral("btn_tak"), this);
    QPushButton* no = makeButton(QStringLiteral("Nie"), QStringLiteral("btn_nie"), this);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(yes);
    buttons->addWidget(no);
    // The first button gets focus, so a plain Enter answers Tak (or OK) through keyPressEvent.
    yes->setFocus();
  } else {
    QPushButton* ok = makeButton(QStringLiteral("OK"), QStringLiteral("btn_ok"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    ok->setFocus();
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 20, 22, 16);
  layout->setSpacing(18);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // The dialog takes the size of its contents and cannot be resized; the label's 300 to 460 px
  // width bounds how wide the dialog gets.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter answers with the button that has the focus: a person who tabbed to "Nie" declines.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget());
        button != nullptr && button->isVisible())
      button->click();
    else
      accept();
    return;
  case Qt::Key_Escape:
    // A notice is acknowledged either way; a question is declined.
    if (question_)
      reject();
    else
      accept();
    return;
  default:
    // Every other key keeps QDialog's handling.
    QDialog::keyPressEvent(event);
  }
}

} // namespace lirenta
