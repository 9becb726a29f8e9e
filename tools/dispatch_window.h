// TF_kompresja_pl: copies the diary, compresses the copy and hands it to the mail client.
#pragma once

#include "ui/services.h"
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vermilo {

class Diary;

class TF_kompresja_pl : public QDialog {
  Q_OBJECT
public:
  TF_kompresja_pl(Services& services, Diary& diary, QWidget* parent = nullptr);

  // Opens the window modally through the prompts and frees it when it closes.
  static void open(Services& services, Diary& diary, QWidget* parent);

  void FormActivate();
  void WyslijClick();
  // Hands the mail with the attachment `pliki` to the mail client; true when the hand-over
  // started, without waiting for the person to send the message.
  bool wyslij_mail(const QString& pliki);
  void AnulujClick();
  void Memo2Enter();
  void Memo2Exit();

  // The mail's text: the note as typed, or "Nie wpisano uwag" for an empty note.
  QString mailBody() const;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void build();
  // Shows a step's state at once, while the work goes on on this thread.
  static void showStep(QLabel* label, const QString& text, const QColor& color);

  Services services_;
  Diary& diary_;

  QLabel* et1 = nullptr;
  QLabel* et2 = nullptr;
  QLabel* et3 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPushButton* Wyslij = nullptr;
  QPushButton* Anuluj = nullptr;
};

} // namespace vermilo
