// TF_Testy: tries to write a file in the program folder and a row in the diary.
#pragma once

#include "ui/services.h"
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

namespace vermilo {

class Diary;

class TF_Testy : public QDialog {
  Q_OBJECT
public:
  // Turns a rich-text file into an HTML file that Qt can show; empty text when it cannot.
  using RtfToHtml = std::function<QString(const QString& rtfFile)>;

  // Without `rtfToHtml`, the office of `services` converts the explanation file.
  TF_Testy(Services& services, Diary& diary, QWidget* parent = nullptr, RtfToHtml rtfToHtml = {});

  static void open(Services& services, Diary& diary, QWidget* parent);

  void testujClick();
  void Button1Click();

  // The sum of the last run: 0, 1, 10 or 11.
  int lastResult() const { return lastResult_; }

private:
  void build();
  void showExplanation();
  static void mark(QLabel* line, bool running, const QColor& color);

  Services services_;
  Diary& diary_;
  RtfToHtml rtfToHtml_;
  int lastResult_ = 0;

  QLabel* Panel_plik = nullptr;
  QLabel* Panel_baza = nullptr;
  QLabel* Panel1 = nullptr;
  QTextEdit* memo = nullptr;
  QPushButton* testuj = nullptr;
  QPushButton* Button1 = nullptr;
};

} // namespace vermilo
