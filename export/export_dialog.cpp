/*
 * Runs a three-page wizard dialog for printing or exporting a list. The first page chooses print
 * or save, row colouring and a header. The second chooses HTML, XML, TXT with a separator, DOC or
 * XLS. The third lists columns for a single-column export. Until Dalej_export reads "OK", pressing
 * it moves forward; after that it exports the checked format or the chosen column. Cofnij_export
 * and Escape walk back a page. `setList` must be called before the dialog runs, since exporting,
 * printing and the column list all read `tmp_lista_export`. `showExportDialog` refuses an empty
 * list and passes in the office program checks.
 */
#include "export/export_dialog.h"

#include "data/diary_terms.h"
#include "data/work_folder.h"
#include "export/export_pictures.h"
#include "export/export_progress_window.h"
#include "export/html_format.h"
#include "export/list_export.h"
#include "export/slide_animation.h"
#include "platform/office/office.h"
#include "platform/office/page_printer.h"
#include "platform/printing/printing.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>

#include <exception>
#include <utility>

namespace vermilo {

namespace {

// This text marks Dalej_export as the final button. `Dalej_exportClick` compares against it to
// tell moving forward from exporting.
const QString kOk = QStringLiteral("OK");
// The colour of the page titles.
const QColor kTeal(0x00, 0x80, 0x80);
// Side length in pixels of the page pictures.
constexpr int kPicture = 64;
// `cmb_formatChange` compares against this index, so it must stay the index of the last item:
// eight separators come before it.
constexpr int kColumnEntry = 8; // "Wybierz kolumnę..." of cmb_format

// Returns the same pointer, so a widget can be created and named in one expression.
template <typename T> T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// The title spans the dialog's full 480-pixel width at the top of its page.
QLabel* pageTitle(const QString& name, const QString& text, QWidget* page) {
  auto* label = named(new QLabel(text, page), name);
  label->setGeometry(0, 6, 480, 24);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(style::tahoma(16, true));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kTeal);
  label->setPalette(palette);
  return label;
}

// A square picture of kPicture pixels placed at x, y.
QLabel* picture(const QString& name, const QPixmap& pixmap, QWidget* parent, int x, int y) {
  auto* label = named(new QLabel(parent), name);
  label->setPixmap(pixmap);
  label->setGeometry(x, y, kPicture, kPicture);
  return label;
}

// Both roles are set so the colour applies to labels and to radio buttons alike.
void setTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::ButtonText, color);
  widget->setPalette(palette);
}

void setUnderlined(QWidget* widget, bool underlined) {
  QFont font = widget->font();
  font.setUnderline(underlined);
  widget->setFont(font);
}

} // namespace

// The pages are added to `Pc1` in build order (start, format, column), and the dialog opens on the
// start page.
TF_Export::TF_Export(Services& services, ExportOffice office, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(services), office_(std::move(office)) {
  setObjectName(QStringLiteral("F_Export"));
  setWindowTitle(QStringLiteral("Drukuj / Eksportuj..."));
  setFixedSize(480, 326);
  setFont(style::tahoma(11, false));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  Pc1 = named(new QStackedWidget(this), QStringLiteral("Pc1"));
  Pc1->setGeometry(0, 0, 480, 225);
  buildStartPage();
  buildFormatPage();
  buildColumnPage();
  buildBottom();
  Pc1->setCurrentWidget(A_Pocz);

  // Makes sure the work folder exists; `workFolder()` later hands its path to the exports.
  WorkFolder(services_.programFolder).ensure();

  // The window hears every key first, as Escape walks back through the pages.
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);

  // Centres the dialog on the primary screen. Without one, Qt places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TF_Export::~TF_Export() = default;

// Both start-page pictures sit at the same spot, and only the one for the chosen action is shown.
// Saving starts checked, so the printer picture is hidden.
void TF_Export::buildStartPage() {
  A_Pocz = named(new QWidget, QStringLiteral("A_Pocz"));
  Pc1->addWidget(A_Pocz);
  et_export_kreator = pageTitle(QStringLiteral("et_export_kreator"),
                                QStringLiteral("Kreator Eksportu - Wydruku danych"), A_Pocz);

  Grupa5 =
      named(new QGroupBox(QStringLiteral(" Co chesz zrobić ? "), A_Pocz), QStringLiteral("Grupa5"));
  Grupa5->setGeometry(0, 36, 480, 100);
  img_druk =
      picture(QStringLiteral("img_druk"), export_pictures::printer(kPicture), Grupa5, 396, 24);
  img_zapisz =
      picture(QStringLiteral("img_zapisz"), export_pictures::save(kPicture), Grupa5, 396, 24);
  img_druk->hide();

  r_drukuj = named(new QRadioButton(QStringLiteral("Drukuj listę..."), Grupa5),
                   QStringLiteral("r_drukuj"));
  r_drukuj->setGeometry(16, 26, 320, 24);
  r_drukuj->setFont(style::tahoma(13, true));
  setTextColor(r_drukuj, Qt::blue);
  r_export = named(new QRadioButton(QStringLiteral("Zapisz listę jako..."), Grupa5),
                   QStringLiteral("r_export"));
  r_export->setGeometry(16, 58, 320, 24);
  QFont chosen = style::tahoma(13, true);
  chosen.setUnderline(true);
  r_export->setFont(chosen);
  // Saving starts checked, which matches buildBottom showing Dalej_export and hiding
  // Drukuj_export.
  r_export->setChecked(true);
  connect(r_drukuj, &QRadioButton::clicked, this, &TF_Export::r_drukujClick);
  connect(r_export, &QRadioButton::clicked, this, &TF_Export::r_exportClick);

  // The format page has its own colouring box. Each click handler copies its state to the other,
  // so exports can read `czy_kolorowac` alone.
  czy_kolorowac2 = named(new QCheckBox(QStringLiteral("Koloruj co drugi wiersz na liście"), A_Pocz),
                         QStringLiteral("czy_kolorowac2"));
  czy_kolorowac2->setGeometry(16, 144, 320, 20);
  connect(czy_kolorowac2, &QCheckBox::clicked, this, &TF_Export::czy_kolorowac2Click);

  Label1 =
      named(new QLabel(QStringLiteral("Nagłówek raportu..."), A_Pocz), QStringLiteral("Label1"));
  Label1->setGeometry(16, 170, 320, 16);
  naglowek = named(new QLineEdit(A_Pocz), QStringLiteral("naglowek"));
  naglowek->setGeometry(16, 188, 448, 22);
  naglowek->setAlignment(Qt::AlignHCenter);
}

void TF_Export::buildFormatPage() {
  A_Export = named(new QWidget, QStringLiteral("A_Export"));
  Pc1->addWidget(A_Export);
  et_export_format = pageTitle(QStringLiteral("et_export_format"),
                               QStringLiteral("Wybierz format eksportu..."), A_Export);

  Grupa7 =
      named(new QGroupBox(QStringLiteral(" Eksportuj do... "), A_Export), QStringLiteral("Grupa7"));
  Grupa7->setGeometry(8, 36, 464, 186);
  const QFont bold = style::tahoma(11, true);
  // Stacks the format buttons 22 pixels apart, starting 22 pixels below the group's top.
  auto radio = [&](const QString& name, const QString& text, int row) {
    auto* button = named(new QRadioButton(text, Grupa7), name);
    button->setGeometry(14, 22 + row * 22, 340, 20);
    button->setFont(bold);
    return button;
  };
  r_html_ex =
      radio(QStringLiteral("r_html_ex"), QStringLiteral("Eksportuj do formatu: HTML (*.htm)"), 0);
  r_xml_ex =
      radio(QStringLiteral("r_xml_ex"), QStringLiteral("Eksportuj do formatu: XML (*.xml)"), 1);
  r_txt_ex =
      radio(QStringLiteral("r_txt_ex"), QStringLiteral("Eksportuj do formatu: TXT (*.txt)"), 2);
  r_word_ex = radio(QStringLiteral("r_word_ex"),
                    QStringLiteral("Eksportuj do formatu: Microsoft Word (*.doc)"), 3);
  r_excel_ex = radio(QStringLiteral("r_excel_ex"),
                     QStringLiteral("Eksportuj do formatu: Microsoft Excel (*.xls)"), 4);
  // HTML is the starting format, underlined like any chosen button.
  r_html_ex->setChecked(true);
  setUnderlined(r_html_ex, true);
  connect(r_html_ex, &QRadioButton::clicked, this, &TF_Export::r_html_exClick);
  connect(r_xml_ex, &QRadioButton::clicked, this, &TF_Export::r_xml_exClick);
  connect(r_txt_ex, &QRadioButton::clicked, this, &TF_Export::r_txt_exClick);
  connect(r_word_ex, &QRadioButton::clicked, this, &TF_Export::r_word_exClick);
  connect(r_excel_ex, &QRadioButton::clicked, this, &TF_Export::r_excel_exClick);

  // All format pictures share one spot; `showFormat` shows only the one for the checked format.
  img_html = picture(QStringLiteral("img_html"),
                     export_pictures::format(QStringLiteral("HTML"), kPicture), Grupa7, 380, 24);
  Img_XML = picture(QStringLiteral("Img_XML"),
                    export_pictures::format(QStringLiteral("XML"), kPicture), Grupa7, 380, 24);
  img_txt = picture(QStringLiteral("img_txt"),
                    export_pictures::format(QStringLiteral("TXT"), kPicture), Grupa7, 380, 24);
  img_word = picture(QStringLiteral("img_word"),
                     export_pictures::format(QStringLiteral("DOC"), kPicture), Grupa7, 380, 24);
  img_excel = picture(QStringLiteral("img_excel"),
                      export_pictures::format(QStringLiteral("XLS"), kPicture), Grupa7, 380, 24);
  for (QLabel* other : {Img_XML, img_txt, img_word, img_excel})
    other->hide();

  et_format = named(new QLabel(QStringLiteral("Wybierz separator kolumn..."), Grupa7),
                    QStringLiteral("et_format"));
  et_format->setGeometry(14, 137, 170, 18);
  cmb_format = named(new QComboBox(Grupa7), QStringLiteral("cmb_format"));
  cmb_format->setGeometry(186, 134, 150, 22);
  // The items keep their spaces, and the TXT export appends `currentText` as it stands.
  cmb_format->addItems({QStringLiteral(" * "), QStringLiteral(" : "), QStringLiteral(" . "),
                        QStringLiteral(" / "), QStringLiteral(" \\ "), QStringLiteral(" & "),
                        QStringLiteral(" $ "), QStringLiteral(" % "),
                        QStringLiteral("Wybierz kolumnę...")});
  cmb_format->setMaxVisibleItems(15);
  et_format->hide();
  cmb_format->hide();
  // This also fires when code sets the index, but setting it back to 0 never opens the column
  // page.
  connect(cmb_format, &QComboBox::currentIndexChanged, this, &TF_Export::cmb_formatChange);

  czy_kolorowac = named(new QCheckBox(QStringLiteral("Koloruj co drugi wiersz na liście"), Grupa7),
                        QStringLiteral("czy_kolorowac"));
  czy_kolorowac->setGeometry(14, 160, 320, 20);
  connect(czy_kolorowac, &QCheckBox::clicked, this, &TF_Export::czy_kolorowacClick);
}

void TF_Export::buildColumnPage() {
  A_kolumna = named(new QWidget, QStringLiteral("A_kolumna"));
  Pc1->addWidget(A_kolumna);
  Lista_kolumn = named(new QListWidget(A_kolumna), QStringLiteral("Lista_kolumn"));
  Lista_kolumn->setGeometry(0, 0, 480, 225);
  Lista_kolumn->setFont(style::tahoma(11, true));
  // A double click acts like Dalej_export on the column page and exports that column.
  connect(Lista_kolumn, &QListWidget::itemDoubleClicked, this, &TF_Export::Lista_kolumnDblClick);
}

void TF_Export::buildBottom() {
  Label2 = named(new QLabel(QStringLiteral(" Komentarz"), this), QStringLiteral("Label2"));
  Label2->setGeometry(0, 226, 480, 16);
  Komentarz = named(new QPlainTextEdit(this), QStringLiteral("Komentarz"));
  Komentarz->setGeometry(0, 242, 480, 51);
  Komentarz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // Cofnij_export is hidden on the start page, where there is nothing to go back to.
  Cofnij_export =
      named(new QPushButton(QStringLiteral("< Cofnij"), this), QStringLiteral("Cofnij_export"));
  Cofnij_export->setGeometry(8, 296, 90, 26);
  Cofnij_export->hide();

  // Dalej_export and Drukuj_export share the same spot; the start page's choice decides which one
  // shows.
  Dalej_export = named(new QToolButton(this), QStringLiteral("Dalej_export"));
  Dalej_export->setText(QStringLiteral("Dalej >"));
  Dalej_export->setGeometry(190, 296, 100, 26);
  Dalej_export->setFont(style::tahoma(11, true));

  Drukuj_export = named(new QToolButton(this), QStringLiteral("Drukuj_export"));
  Drukuj_export->setText(QStringLiteral("Drukuj"));
  Drukuj_export->setIcon(QIcon(export_pictures::printer(16)));
  Drukuj_export->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Drukuj_export->setGeometry(190, 296, 100, 26);
  Drukuj_export->setFont(style::tahoma(11, true));
  Drukuj_export->hide();

  Anuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), QStringLiteral("Anuluj"));
  Anuluj->setGeometry(382, 296, 90, 26);
  // Enter must not close the dialog through a default button.
  for (QPushButton* button : {Cofnij_export, Anuluj})
    button->setAutoDefault(false);

  connect(Cofnij_export, &QPushButton::clicked, this, &TF_Export::Cofnij_exportClick);
  connect(Dalej_export, &QToolButton::clicked, this, &TF_Export::Dalej_exportClick);
  connect(Drukuj_export, &QToolButton::clicked, this, &TF_Export::Drukuj_exportClick);
  connect(Anuluj, &QPushButton::clicked, this, &TF_Export::AnulujClick);
}

// Exporting, printing and the column list all work on this copy of the table.
void TF_Export::setList(const ListTable& table, const QString& header) {
  naglowek->setText(header);
  tmp_lista_export = table;
}

QString TF_Export::workFolder() const { return WorkFolder(services_.programFolder).path(); }

// Underlines only `chosen` within `group`, so the underline marks the current choice.
void TF_Export::markChoice(const QList<QRadioButton*>& group, QRadioButton* chosen) {
  for (QRadioButton* button : group)
    setUnderlined(button, button == chosen);
}

// Printing needs no format page, so Drukuj_export takes Dalej_export's place.
void TF_Export::r_drukujClick() {
  markChoice({r_drukuj, r_export}, r_drukuj);
  setTextColor(r_drukuj, Qt::blue);
  setTextColor(r_export, Qt::black);
  img_druk->show();
  img_zapisz->hide();
  Drukuj_export->show();
  Dalej_export->hide();
}

void TF_Export::r_exportClick() {
  markChoice({r_drukuj, r_export}, r_export);
  setTextColor(r_export, Qt::blue);
  setTextColor(r_drukuj, Qt::black);
  img_zapisz->show();
  img_druk->hide();
  Dalej_export->show();
  Drukuj_export->hide();
}

// Keeps the two colouring boxes in step from the format page.
void TF_Export::czy_kolorowacClick() { czy_kolorowac2->setChecked(czy_kolorowac->isChecked()); }

void TF_Export::czy_kolorowac2Click() { czy_kolorowac->setChecked(czy_kolorowac2->isChecked()); }

// `withComment` enables the comment field and the colouring box, and `withSeparator` shows the
// separator controls. HTML, DOC and XLS allow a comment; XML allows neither; TXT shows the
// separator.
void TF_Export::showFormat(QRadioButton* chosen, QLabel* shown, bool withComment,
                           bool withSeparator) {
  markChoice({r_html_ex, r_xml_ex, r_txt_ex, r_word_ex, r_excel_ex}, chosen);
  Komentarz->setEnabled(withComment);
  czy_kolorowac->setVisible(withComment);
  for (QLabel* image : {img_html, Img_XML, img_txt, img_word, img_excel})
    image->setVisible(image == shown);
  et_format->setVisible(withSeparator);
  cmb_format->setVisible(withSeparator);
}

void TF_Export::r_html_exClick() { showFormat(r_html_ex, img_html, true, false); }
void TF_Export::r_word_exClick() { showFormat(r_word_ex, img_word, true, false); }
void TF_Export::r_excel_exClick() { showFormat(r_excel_ex, img_excel, true, false); }
void TF_Export::r_xml_exClick() { showFormat(r_xml_ex, Img_XML, false, false); }

// Choosing TXT always resets the separator to the first entry.
void TF_Export::r_txt_exClick() {
  showFormat(r_txt_ex, img_txt, false, true);
  cmb_format->setCurrentIndex(0);
}

// Only the last entry opens the column page. Column 0 is skipped, so list row r stands for column
// r + 1.
void TF_Export::cmb_formatChange() {
  if (cmb_format->currentIndex() != kColumnEntry)
    return;
  Lista_kolumn->clear();
  for (int column = 1; column < tmp_lista_export.columns.size(); ++column)
    Lista_kolumn->addItem(tmp_lista_export.columns.at(column).caption);
  slideTo(Grupa7, A_kolumna);
}

// A failing animation is reported as information, but the page still switches. The control is
// moved back to its starting place so the next slide begins there.
void TF_Export::slideTo(QWidget* control, QWidget* page) {
  const QPoint home = control->pos();
  try {
    TAnimacja animacja(15, frameGeometry().width(), 50);
    animacja.AddObiect(control);
    animacja.Animuj();
  } catch (const std::exception& error) {
    services_.prompts.message(Prompts::Icon::Information, QString(),
                              QString::fromLocal8Bit(error.what()));
  }
  Pc1->setCurrentWidget(page);
  control->move(home);
}

// Office availability is checked each time the format page is entered. DOC also needs the
// converter, and a missing check function counts as unavailable.
void TF_Export::forwardFromStart() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  r_word_ex->setEnabled(office_.converter != nullptr && office_.wordAvailable &&
                        office_.wordAvailable());
  r_excel_ex->setEnabled(office_.spreadsheetAvailable && office_.spreadsheetAvailable());
  // A choice whose program has gone since the last look would only fail later.
  if ((r_word_ex->isChecked() && !r_word_ex->isEnabled()) ||
      (r_excel_ex->isChecked() && !r_excel_ex->isEnabled())) {
    r_html_ex->setChecked(true);
    r_html_exClick();
  }
  slideTo(Grupa5, A_Export);
  // Keeps the forward text for Cofnij_export to restore; "OK" on the button then means export.
  stary_OK = Dalej_export->text();
  Dalej_export->setText(kOk);
  Cofnij_export->show();
  QApplication::restoreOverrideCursor();
}

// The button's text and the current page together decide which of the three actions runs.
void TF_Export::Dalej_exportClick() {
  if (Dalej_export->text() != kOk)
    forwardFromStart();
  else if (Pc1->currentWidget() == A_kolumna)
    exportChosenColumn();
  else
    exportCheckedFormat();
}

// A double click on a column behaves like pressing Dalej_export.
void TF_Export::Lista_kolumnDblClick() { Dalej_exportClick(); }

// From the column page, this goes back to the format page and resets the separator. Index 0 is not
// the column entry, so the column page does not reopen. From the format page, it returns to the
// start page and hides itself.
void TF_Export::Cofnij_exportClick() {
  if (!stary_OK.isEmpty())
    Dalej_export->setText(stary_OK);
  if (Pc1->currentWidget() == A_kolumna) {
    slideTo(Lista_kolumn, A_Export);
    Komentarz->setEnabled(true);
    cmb_format->setCurrentIndex(0);
  } else {
    slideTo(Grupa7, A_Pocz);
    Cofnij_export->hide();
  }
}

void TF_Export::AnulujClick() { reject(); }

// Any note and any file to open are handled whatever the outcome. Only a Failed status shows an
// error and returns false, and the caller closes the dialog only on true.
bool TF_Export::finish(const ExportOutcome& outcome) {
  if (!outcome.note.isEmpty())
    services_.prompts.warning(kErrorTitle, outcome.note);
  if (!outcome.fileToOpen.isEmpty() && !services_.shell.open(outcome.fileToOpen))
    services_.prompts.warning(kErrorTitle, QStringLiteral("Nie można otworzyć pliku %1.")
                                               .arg(QDir::toNativeSeparators(outcome.fileToOpen)));
  if (outcome.status != ExportStatus::Failed)
    return true;
  services_.prompts.error(kErrorTitle, outcome.message);
  return false;
}

// The job's text fields depend on the format: XML replaces the header with "Sample", and TXT
// appends '^' and the separator. A header "Lista" with " : " becomes "Lista^ : ". Every other
// format takes the comment instead.
void TF_Export::exportCheckedFormat() {
  ExportJob job{tmp_lista_export, naglowek->text(), QString(), czy_kolorowac->isChecked()};
  job.regional = services_.regional;
  QString code = QStringLiteral("HTML");
  if (r_word_ex->isChecked())
    code = QStringLiteral("DOC");
  else if (r_excel_ex->isChecked())
    code = QStringLiteral("XLS");
  else if (r_xml_ex->isChecked())
    code = QStringLiteral("XML");
  else if (r_txt_ex->isChecked())
    code = QStringLiteral("TXT");
  if (code == QLatin1StringView("XML"))
    job.header = QStringLiteral("Sample");
  else if (code == QLatin1StringView("TXT"))
    job.header += QLatin1Char('^') + cmb_format->currentText();
  else
    job.comment = Komentarz->toPlainText();

  // The available formats depend on the converter, and `find` looks one up by the code chosen
  // above.
  const ListFormats formats(office_.converter);
  const ListFormat* format = formats.find(code);
  if (format == nullptr) // a Word document without its converter: the choice is disabled
    return;
  // The dialog closes only when `finish` reports no failure.
  if (finish(exportWithProgress(*format, job, workFolder(), this)))
    accept();
}

// Nothing happens without a selected column. The dialog stays open after this export, whatever its
// outcome.
void TF_Export::exportChosenColumn() {
  const QList<QListWidgetItem*> chosen = Lista_kolumn->selectedItems();
  if (chosen.isEmpty())
    return;
  const ExportJob job{tmp_lista_export, chosen.constFirst()->text(), QString(),
                      czy_kolorowac->isChecked()};
  ExportProgressWindow window(this);
  window.begin(false);
  // Adds 1 back for the column 0 that `cmb_formatChange` left out of the list.
  const ExportOutcome outcome = writeSingleColumn(job, Lista_kolumn->row(chosen.constFirst()) + 1,
                                                  workFolder(), window.progress());
  window.end();
  finish(outcome);
}

// With no printer installed, only a warning is shown and nothing is built.
void TF_Export::Drukuj_exportClick() {
  if (services_.prompts.printerCount() == 0) {
    services_.prompts.warning(
        QStringLiteral("Brak drukarki..."),
        QStringLiteral("Nie można wydrukować. nie masz zainstalowanej żadnej drukarki"));
    return;
  }
  const ExportJob job{tmp_lista_export, naglowek->text(), Komentarz->toPlainText(),
                      czy_kolorowac->isChecked()};
  ExportProgressWindow window(this);
  window.begin(true);
  // The page is built behind a progress window; `htmlListPage` gives nothing when it was stopped.
  const std::optional<QString> page = htmlListPage(job, window.progress());
  window.end();
  if (!page) // stopped: nothing goes to the printer
    return;
  QPrinter& printer = services_.printing.printer();
  printHtmlPage(*page, printer);
  // Printing errors show up only in the printer's state after the page is sent.
  if (printer.printerState() == QPrinter::Error)
    services_.prompts.error(kErrorTitle, QStringLiteral("Nie można wydrukować listy."));
}

// Escape pressed in any widget of this window goes to `keyPressEvent` and is consumed, so child
// widgets never see it. An open drop-down list is a separate window and is left alone.
bool TF_Export::eventFilter(QObject* watched, QEvent* event) {
  // An open drop-down list keeps its own Escape.
  const auto* widget = qobject_cast<QWidget*>(watched);
  if (event->type() == QEvent::KeyPress && widget != nullptr && widget->window() == this &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Escape walks back one page at once, without the slide: column to format, format to start, and
// from the start page it closes the dialog. Other keys go to QDialog.
void TF_Export::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  // The separator is reset so the column entry is no longer selected.
  if (Pc1->currentWidget() == A_kolumna) {
    Pc1->setCurrentWidget(A_Export);
    cmb_format->setCurrentIndex(0);
  } else if (Pc1->currentWidget() == A_Export) {
    Pc1->setCurrentWidget(A_Pocz);
  } else {
    reject();
  }
}

// An empty list gets only an information message, and no dialog is built.
void showExportDialog(Services& services, const ListTable& table, const QString& header,
                      QWidget* parent) {
  if (table.rowCount() == 0) {
    services.prompts.information(QStringLiteral("Brak danych..."),
                                 QStringLiteral("Nie ma czego drukować - eksportować. Lista "
                                                "jest pusta"));
    return;
  }
  Office& office = services.office;
  // The lambdas hold `office` by reference. The dialog lives only within this function, so they
  // never outlive it.
  TF_Export dialog(services,
                   {&office, [&office] { return office.wordAvailable(); },
                    [&office] { return office.spreadsheetAvailable(); }},
                   parent);
  dialog.setList(table, header);
  // The dialog is shown through the prompts service, which runs it for as long as it stays open.
  services.prompts.runDialog(dialog);
}

} // namespace vermilo
