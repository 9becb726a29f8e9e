// TF_Export: the wizard that prints a list or saves it in one of the export formats.
#pragma once

#include "data/list_table.h"
#include "ui/services.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace vermilo {

class DocumentConverter;
struct ExportOutcome;

// What the dialog needs of the office: the converter of Word documents and whether the
// programs behind the Word and spreadsheet choices are there. Each check only looks.
struct ExportOffice {
  DocumentConverter* converter = nullptr; // without one there is no Word document
  std::function<bool()> wordAvailable;
  std::function<bool()> spreadsheetAvailable;
};

class TF_Export : public QDialog {
  Q_OBJECT
public:
  TF_Export(Services& services, ExportOffice office, QWidget* parent = nullptr);
  ~TF_Export() override;

  // The opener's part: the header and a copy of the list to export.
  void setList(const ListTable& table, const QString& header);
  const ListTable& list() const { return tmp_lista_export; }

  void r_drukujClick();
  void r_exportClick();
  void czy_kolorowacClick();
  void czy_kolorowac2Click();
  void r_html_exClick();
  void r_word_exClick();
  void r_excel_exClick();
  void r_xml_exClick();
  void r_txt_exClick();
  void cmb_formatChange();
  void Drukuj_exportClick();
  void Dalej_exportClick();
  void Cofnij_exportClick();
  void Lista_kolumnDblClick();
  void AnulujClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QStackedWidget* Pc1;
  QWidget* A_Pocz;
  QWidget* A_Export;
  QWidget* A_kolumna;
  QLabel* Label2;
  QPlainTextEdit* Komentarz;
  QPushButton* Cofnij_export;
  QToolButton* Dalej_export;
  QToolButton* Drukuj_export;
  QPushButton* Anuluj;

  QLabel* et_export_kreator;
  QGroupBox* Grupa5;
  QLabel* img_druk;
  QLabel* img_zapisz;
  QRadioButton* r_drukuj;
  QRadioButton* r_export;
  QCheckBox* czy_kolorowac2;
  QLabel* Label1;
  QLineEdit* naglowek;

  QLabel* et_export_format;
  QGroupBox* Grupa7;
  QRadioButton* r_html_ex;
  QRadioButton* r_xml_ex;
  QRadioButton* r_txt_ex;
  QRadioButton* r_word_ex;
  QRadioButton* r_excel_ex;
  QLabel* img_html;
  QLabel* Img_XML;
  QLabel* img_txt;
  QLabel* img_word;
  QLabel* img_excel;
  QLabel* et_format;
  QComboBox* cmb_format;
  QCheckBox* czy_kolorowac;

  QListWidget* Lista_kolumn;

  void buildStartPage();
  void buildFormatPage();
  void buildColumnPage();
  void buildBottom();
  // Slides `control` out, shows `page` and puts the control back where it was.
  void slideTo(QWidget* control, QWidget* page);
  void forwardFromStart();
  void exportCheckedFormat();
  void exportChosenColumn();
  // Hands a written file to the desktop and reports a failure; false when the export failed.
  bool finish(const ExportOutcome& outcome);
  void showFormat(QRadioButton* chosen, QLabel* picture, bool withComment, bool withSeparator);
  void markChoice(const QList<QRadioButton*>& group, QRadioButton* chosen);
  QString workFolder() const;

  Services services_;
  ExportOffice office_;
  ListTable tmp_lista_export;
  QString stary_OK;
};

// Opens the export dialog for a list, as the results page, the column view, the distribution
// window and the dose table do: an empty list is answered with a message instead.
void showExportDialog(Services& services, const ListTable& table, const QString& header,
                      QWidget* parent = nullptr);

} // namespace vermilo
