// TF_kreator_exp: the report wizard, one document out of the day table, both charts, the
// distribution, the settings and the doctor's figures, as a web page, a Word document or a PDF.
#pragma once

#include "analysis/agp_figures.h"

#include "export/report_document.h"
#include "ui/services.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace chart {
class Chart;
}

namespace vermilo {

class ToggleSwitch;

// What the wizard reads of the main window when it opens.
struct ReportWizardSource {
  ReportContent content;                 // the header and the BMI are the wizard's own
  chart::Chart* resultsChart = nullptr;  // pictured at the report's size
  QString columnAverage;                 // the column view's average, for the title
  std::vector<ProfileHour> profile = {}; // the daily profile of the results, for the doctor
  // The sensor's figures of the results' last 14 days with sensor readings, for the doctor;
  // none when the results hold none.
  std::optional<AgpFigures> agp = {};
};

class TF_kreator_exp : public QDialog {
  Q_OBJECT
public:
  TF_kreator_exp(Services& services, ReportWizardSource source, WordReportMaker* maker,
                 QWidget* parent = nullptr);
  ~TF_kreator_exp() override;

  // The opener's check of the Word ending: an empty `problem` offers DOC, else HTML alone.
  void setWordProblem(const QString& problem);

  void ch_statClick();
  void cmbChange();
  void Button1Click();
  void GenerujClick();
  void AnulujClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QStackedWidget* PC1;
  QWidget* aPocz;
  QWidget* a_wykres;
  QLabel* Panel1;
  QLabel* Label1;
  QLineEdit* naglowek;
  QGroupBox* GroupBox2;
  QLabel* Label4;
  ToggleSwitch* ch_lista;
  QLabel* Label5;
  ToggleSwitch* ch_wykres;
  QLabel* Label6;
  ToggleSwitch* ch_lista2;
  QLabel* Label2;
  ToggleSwitch* ch_wykres2;
  QLabel* Label7;
  ToggleSwitch* ch_stat;
  QLabel* Label8;
  ToggleSwitch* ch_lekarz; // the doctor's figures and the daily profile
  chart::Chart* Wykres_profil;
  QProgressBar* pasek;
  QGroupBox* GroupBox1;
  QLineEdit* edt_wzrost;
  QLineEdit* edt_masa;
  QPushButton* Button1;
  QLabel* Label3;
  QLineEdit* wynik;
  chart::Chart* Wykres;
  QComboBox* cmb;
  QPushButton* Generuj;
  QPushButton* Anuluj;

  void buildOptions();
  void buildBmi();
  void buildBottom();
  ToggleSwitch* addSwitch(QLabel*& label, const QString& labelName, const QString& text,
                          const QString& name, int row);
  // Runs the report and opens what it wrote; a failure is told with its own message.
  void generate();
  QString saveResultsChart(const QString& path);
  void showBins(const ReportBins& bins);
  QString saveDistributionChart(const QString& path);
  QString saveProfileChart(const QString& path);
  QString writePdf(const QString& page, const QString& path);
  // Whether the Word entry of `cmb` can be chosen.
  void setWordChoosable(bool choosable);

  Services services_;
  ReportWizardSource source_;
  WordReportMaker* maker_;
};

// Opens the wizard as the column view's "Kreator eksportu" does: an empty results list is
// answered with a message instead.
void showReportWizard(Services& services, ReportWizardSource source, WordReportMaker& maker,
                      QWidget* parent = nullptr);

} // namespace vermilo
