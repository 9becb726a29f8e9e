/*
 * The export wizard: a fixed-size dialog with a title field, six section switches, a BMI
 * calculator and a format chooser, plus two charts that are never shown and are only drawn into
 * pictures. showReportWizard refuses an empty results list, builds the dialog under a wait cursor,
 * asks the Word maker for a problem and passes it to setWordProblem before running the dialog.
 * GenerujClick copies the source content, fills in the title and BMI fields, points the hooks back
 * at the dialog's chart and PDF methods, and hands it all to generateReport; then it opens the
 * file written. An event filter on the children sends Enter to the focused button or to the BMI
 * computation.
 */
#include "export/report_wizard.h"

#include "export/agp_page.h"

#include "analysis/doctor_view_window.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/work_folder.h"
#include "export/export_pictures.h"
#include "export/pdf_document.h"
#include "export/report_pictures.h"
#include "platform/chart/chart.h"
#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "platform/widgets/toggle_switch.h"
#include "ui/guarded_action.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <optional>
#include <utility>

namespace vermilo {

namespace {

// The header line Panel1 shows for each entry of cmb.
const QString kWordPanel = QStringLiteral("Eksportuj wyniki do Microsoft Word (DOC)");
const QString kHtmlPanel = QStringLiteral("Eksportuj wyniki jako stronę internetową (HTML)");
const QString kPdfPanel = QStringLiteral("Eksportuj wyniki jako dokument PDF");
// Positions of the entries in cmb, in the order buildBottom adds them; panelText, setWordChoosable
// and GenerujClick all depend on that order.
constexpr int kWordEntry = 0;
constexpr int kHtmlEntry = 1;
constexpr int kPdfEntry = 2;

// Any index other than the Word or PDF entry, -1 included, gets the web page text.
QString panelText(int entry) {
  return entry == kWordEntry ? kWordPanel : entry == kPdfEntry ? kPdfPanel : kHtmlPanel;
}

// Returns the same pointer, so a widget can be created and named in one expression.
template <typename T> T* named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Only the weight changes; the widget's font family and size stay.
void setBold(QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setBold(bold);
  widget->setFont(font);
}

} // namespace

// The window flags leave only a title bar, the system menu and a close button.
TF_kreator_exp::TF_kreator_exp(Services& services, ReportWizardSource source,
                               WordReportMaker* maker, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(services), source_(std::move(source)), maker_(maker) {
  setObjectName(QStringLiteral("F_kreator_exp"));
  setWindowTitle(QStringLiteral("Kreator eksportu wyników"));
  // Every child below is placed at absolute coordinates inside 657 x 403, so the size is fixed
  // rather than laid out.
  setFixedSize(657, 403);
  setFont(style::tahoma(11, false));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  setAutoFillBackground(true);

  // aPocz is the only page ever made current; a_wykres exists just to parent the two hidden
  // charts.
  PC1 = named(new QStackedWidget(this), QStringLiteral("PC1"));
  PC1->setGeometry(0, 0, 657, 352);
  aPocz = named(new QWidget, QStringLiteral("aPocz"));
  a_wykres = named(new QWidget, QStringLiteral("a_wykres"));
  PC1->addWidget(aPocz);
  PC1->addWidget(a_wykres);
  PC1->setCurrentWidget(aPocz);

  // This first text is replaced by panelText in setWordProblem.
  Panel1 = named(new QLabel(QStringLiteral("Eksport wyników do Microsoft Word (DOC)"), aPocz),
                 QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 657, 40);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFont(style::tahoma(16, false));

  Label1 = named(new QLabel(QStringLiteral("Nagłówek"), aPocz), QStringLiteral("Label1"));
  Label1->setGeometry(0, 46, 657, 16);
  Label1->setAlignment(Qt::AlignCenter);
  naglowek = named(new QLineEdit(aPocz), QStringLiteral("naglowek"));
  naglowek->setGeometry(8, 64, 641, 24);
  naglowek->setAlignment(Qt::AlignHCenter);
  setBold(naglowek, true);

  // buildBmi puts GroupBox1 inside GroupBox2, so buildOptions must run first.
  buildOptions();
  buildBmi();

  // Never shown: the distribution chart is only ever pictured.
  Wykres = named(new chart::Chart(a_wykres), QStringLiteral("Wykres"));
  Wykres->setGeometry(0, 0, 649, 351);
  Wykres->addSeries(chart::SeriesKind::Bar, Qt::blue);
  Wykres->setMarksVisible(0, true);
  Wykres->setTitle(QStringLiteral("Gęstość rozkładu poziomów glukozy"));
  Wykres->setLegendVisible(false);
  // Never shown either: the daily profile for the doctor's section.
  Wykres_profil = named(new chart::Chart(a_wykres), QStringLiteral("Wykres_profil"));
  // Made 700 x 420, the report's profile size, because saveProfileChart pictures it as it is
  // rather than through chartPicture.
  Wykres_profil->setGeometry(0, 0, 700, 420);
  // Only the two norm limits of the content are put into the record the profile chart is filled
  // with.
  SettingsRecord norm;
  norm.Liczba_norma1 = source_.content.Liczba_norma1;
  norm.Liczba_norma2 = source_.content.Liczba_norma2;
  fillDailyProfileChart(*Wykres_profil, source_.profile, norm);

  // Must come before the loop below, which needs Generuj and Anuluj as well as buildBmi's Button1.
  buildBottom();

  // Enter must never close the wizard by way of a default button and lose the title, the BMI
  // and the switches: no button is one; Enter presses only the button that has the focus.
  for (QPushButton* button : {Button1, Generuj, Anuluj}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  // The window hears every key first: Enter in the BMI fields computes it.
  for (QWidget* child : findChildren<QWidget*>())
    child->installEventFilter(this);

  // Centred on the primary screen; with no screen the window stays where Qt places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Generuj->setFocus();
}

TF_kreator_exp::~TF_kreator_exp() = default;

// Adds a label and a TAK/NIE switch, on by default, in row `row` of GroupBox2.
ToggleSwitch* TF_kreator_exp::addSwitch(QLabel*& label, const QString& labelName,
                                        const QString& text, const QString& name, int row) {
  // Rows are 36 px apart from y 22; the last row, 5, sits at y 202 and ends at 228, just above
  // pasek at 232.
  const int y = 22 + row * 36;
  label = named(new QLabel(text, GroupBox2), labelName);
  label->setGeometry(16, y, 270, 26);
  auto* toggle =
      named(new ToggleSwitch(QStringLiteral("TAK"), QStringLiteral("NIE"), GroupBox2), name);
  toggle->setFrameColor(QColor(0, 0, 128));
  toggle->setThumbColors(QColor(0, 160, 0), QColor(160, 160, 160));
  toggle->setChecked(true);
  toggle->setGeometry(290, y, 96, 26);
  return toggle;
}

void TF_kreator_exp::buildOptions() {
  GroupBox2 =
      named(new QGroupBox(QStringLiteral(" Opcje eksportu  "), aPocz), QStringLiteral("GroupBox2"));
  GroupBox2->setGeometry(8, 94, 641, 252);
  ch_lista =
      addSwitch(Label4, QStringLiteral("Label4"),
                QStringLiteral("Eksportuj główną listę z wynikami"), QStringLiteral("ch_lista"), 0);
  ch_wykres =
      addSwitch(Label5, QStringLiteral("Label5"), QStringLiteral("Eksportuj wykres z wynikami"),
                QStringLiteral("ch_wykres"), 1);
  ch_lista2 = addSwitch(Label6, QStringLiteral("Label6"),
                        QStringLiteral("Eksportuj listę gęstości rozkładu glukozy"),
                        QStringLiteral("ch_lista2"), 2);
  ch_wykres2 = addSwitch(Label2, QStringLiteral("Label2"),
                         QStringLiteral("Eksportuj wykres gęstości rozkładu glukozy"),
                         QStringLiteral("ch_wykres2"), 3);
  ch_stat =
      addSwitch(Label7, QStringLiteral("Label7"),
                QStringLiteral("Eksportuj ustawienia i inne wyniki"), QStringLiteral("ch_stat"), 4);
  // ch_stat is the only switch with a handler: it shows or hides the BMI box.
  connect(ch_stat, &ToggleSwitch::clicked, this, &TF_kreator_exp::ch_statClick);
  ch_lekarz = addSwitch(Label8, QStringLiteral("Label8"), QStringLiteral("Statystyki dla lekarza"),
                        QStringLiteral("ch_lekarz"), 5);
  // The doctor's section starts off, like ReportSections::doctor.
  ch_lekarz->setChecked(false);

  pasek = named(new QProgressBar(GroupBox2), QStringLiteral("pasek"));
  pasek->setGeometry(12, 232, 617, 14);
  // Range 0..5 to match the progress hook, which counts to 5.
  pasek->setRange(0, 5);
  pasek->setValue(0);
  pasek->setTextVisible(false);
}

void TF_kreator_exp::buildBmi() {
  GroupBox1 = named(new QGroupBox(QStringLiteral("Body Mass Index (BMI)"), GroupBox2),
                    QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(400, 16, 229, 190);
  // Each field clears wynik when its text changes. A shown BMI therefore belongs to the current
  // height and mass, and GenerujClick never reports a stale value.
  const auto field = [this](const QString& name, const QString& hint, int y) {
    auto* edit = named(new QLineEdit(GroupBox1), name);
    edit->setGeometry(12, y, 205, 24);
    edit->setAlignment(Qt::AlignHCenter);
    edit->setPlaceholderText(hint);
    edit->setToolTip(hint);
    connect(edit, &QLineEdit::textChanged, this, [this] { wynik->clear(); });
    return edit;
  };
  // Created before the fields so that wynik exists before any textChanged lambda can clear it.
  wynik = named(new QLineEdit(GroupBox1), QStringLiteral("wynik"));
  edt_wzrost =
      field(QStringLiteral("edt_wzrost"), QStringLiteral("Wpisz wzrost w metrach np. 1,75"), 26);
  edt_masa = field(QStringLiteral("edt_masa"), QStringLiteral("Wpisz masę w kg np. 72"), 58);
  Button1 = named(new QPushButton(QStringLiteral("Oblicz"), GroupBox1), QStringLiteral("Button1"));
  Button1->setGeometry(12, 92, 205, 30);
  connect(Button1, &QPushButton::clicked, this, &TF_kreator_exp::Button1Click);
  Label3 = named(new QLabel(QStringLiteral("Wynik:"), GroupBox1), QStringLiteral("Label3"));
  Label3->setGeometry(12, 140, 50, 28);
  wynik->setGeometry(64, 138, 153, 30);
  wynik->setReadOnly(true);
  wynik->setAlignment(Qt::AlignHCenter);
  wynik->setFont(style::tahoma(13, true));
  QPalette grey = wynik->palette();
  grey.setColor(QPalette::Base, QColor(229, 229, 229));
  wynik->setPalette(grey);
}

void TF_kreator_exp::buildBottom() {
  // Entries are added Word, HTML, PDF to match kWordEntry, kHtmlEntry and kPdfEntry.
  cmb = named(new QComboBox(this), QStringLiteral("cmb"));
  cmb->setGeometry(8, 362, 330, 30);
  cmb->setIconSize(QSize(20, 20));
  cmb->addItem(QIcon(export_pictures::format(QStringLiteral("DOC"), 20)),
               QStringLiteral("Eksportuj jako Microsoft Word (DOC)"));
  cmb->addItem(QIcon(export_pictures::format(QStringLiteral("HTML"), 20)),
               QStringLiteral("Eksportuj jako strona internetowa (HTML)"));
  cmb->addItem(QIcon(export_pictures::format(QStringLiteral("PDF"), 20)),
               QStringLiteral("Eksportuj jako dokument PDF"));
  connect(cmb, &QComboBox::currentIndexChanged, this, &TF_kreator_exp::cmbChange);

  Generuj = named(new QPushButton(QStringLiteral("Generuj"), this), QStringLiteral("Generuj"));
  Generuj->setGeometry(400, 360, 120, 34);
  Generuj->setIcon(QIcon(export_pictures::save(20)));
  setBold(Generuj, true);
  connect(Generuj, &QPushButton::clicked, this, &TF_kreator_exp::GenerujClick);
  Anuluj = named(new QPushButton(QStringLiteral("Anuluj"), this), QStringLiteral("Anuluj"));
  Anuluj->setGeometry(528, 360, 121, 34);
  connect(Anuluj, &QPushButton::clicked, this, &TF_kreator_exp::AnulujClick);
}

// Word is preselected only when the maker reports no problem and exists; otherwise the web page
// entry is chosen and the Word entry disabled.
void TF_kreator_exp::setWordProblem(const QString& problem) {
  const bool word = problem.isEmpty() && maker_ != nullptr;
  cmb->setCurrentIndex(word ? kWordEntry : kHtmlEntry);
  // The web page and the PDF need no office; only the Word entry goes.
  setWordChoosable(word);
  // The title is prefilled with "Średnia - " and the column view's average.
  naglowek->setText(QStringLiteral("Średnia - ") + source_.columnAverage);
  // Set here as well because setCurrentIndex to the index already current emits no change signal,
  // so cmbChange would not run.
  Panel1->setText(panelText(cmb->currentIndex()));
}

// Only works while cmb's model is a QStandardItemModel; a disabled item cannot be picked from the
// list.
void TF_kreator_exp::setWordChoosable(bool choosable) {
  if (auto* model = qobject_cast<QStandardItemModel*>(cmb->model()))
    if (QStandardItem* item = model->item(kWordEntry))
      item->setEnabled(choosable);
}

void TF_kreator_exp::ch_statClick() { GroupBox1->setVisible(ch_stat->isChecked()); }

void TF_kreator_exp::cmbChange() { Panel1->setText(panelText(cmb->currentIndex())); }

// The normalised texts are written back before wynik is set. Writing them fires textChanged and
// clears wynik, so the reverse order would wipe a new result. On a failure the old result is
// cleared too.
void TF_kreator_exp::Button1Click() {
  const ReportBmi bmi = computeReportBmi(edt_wzrost->text(), edt_masa->text(), services_.regional);
  edt_wzrost->setText(bmi.height);
  edt_masa->setText(bmi.mass);
  switch (bmi.outcome) {
  case ReportBmi::Outcome::HeightEmpty:
    services_.prompts.information(QStringLiteral("Wpisz wzrost"),
                                  QStringLiteral("Pole: Wzrost nie może być puste"));
    edt_wzrost->setFocus();
    return;
  case ReportBmi::Outcome::HeightInvalid:
    services_.prompts.information(
        QStringLiteral("Wpisz wzrost"),
        QStringLiteral("W polu wzrost wpisz liczbę rzeczywistą np. 1,75"));
    edt_wzrost->setFocus();
    return;
  case ReportBmi::Outcome::HeightOutOfRange:
    services_.prompts.information(
        QStringLiteral("Wpisz wzrost"),
        QStringLiteral("Wzrost musi wynosić od %1 do %2 m")
            .arg(services_.regional.formatNumber(kBmiHeightRange.lowest, 2),
                 services_.regional.formatNumber(kBmiHeightRange.highest, 2)));
    edt_wzrost->setFocus();
    return;
  // An empty mass only moves the focus; no message is shown.
  case ReportBmi::Outcome::MassEmpty:
    edt_masa->setFocus();
    return;
  case ReportBmi::Outcome::MassInvalid:
    services_.prompts.information(QStringLiteral("Wpisz masę"),
                                  QStringLiteral("W polu masa wpisz liczbę całkowitą np. 72"));
    edt_masa->setFocus();
    return;
  case ReportBmi::Outcome::MassOutOfRange:
    services_.prompts.information(
        QStringLiteral("Wpisz masę"),
        QStringLiteral("Masa ciała musi wynosić od %1 do %2 kg")
            .arg(services_.regional.formatInteger(qint64(kBmiMassRange.lowest)),
                 services_.regional.formatInteger(qint64(kBmiMassRange.highest))));
    edt_masa->setFocus();
    return;
  case ReportBmi::Outcome::Computed:
    wynik->setText(bmi.value);
    return;
  }
}

// Nothing is exported when every switch is off; the user is told and the dialog stays open.
void TF_kreator_exp::GenerujClick() {
  const ReportSections sections{ch_lista->isChecked(),  ch_wykres->isChecked(),
                                ch_lista2->isChecked(), ch_wykres2->isChecked(),
                                ch_stat->isChecked(),   ch_lekarz->isChecked()};
  if (!sections.any()) {
    services_.prompts.information(QStringLiteral("Wybierz opcję..."),
                                  QStringLiteral("Nie wybrano żadnej opcji do eksportu"));
    return;
  }
  // A copy, so the wizard's source stays untouched and the next Generuj starts from the same
  // content.
  ReportContent content = source_.content;
  content.header = naglowek->text();
  content.bmiHeight = edt_wzrost->text();
  content.bmiMass = edt_masa->text();
  // Empty when no BMI has been computed, or when it was cleared by an edit; then the report gets
  // no BMI row.
  content.bmiValue = wynik->text();
  // The first four hooks are set in order by aggregate initialisation; the optional ones are
  // assigned after.
  ReportHooks hooks{[this](int value) {
                      pasek->setValue(value);
                      // The window repaints between the sections; a second Generuj waits for
                      // this one.
                      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    },
                    [this](const QString& path) { return saveResultsChart(path); },
                    [this](const ReportBins& bins) { showBins(bins); },
                    [this](const QString& path) { return saveDistributionChart(path); }};
  hooks.saveProfileChart = [this](const QString& path) { return saveProfileChart(path); };
  hooks.writePdf = [this](const QString& page, const QString& path) {
    return writePdf(page, path);
  };
  // With no sensor data in the source this returns an empty text, which generateReport takes as no
  // sensor page.
  hooks.agpPage = [this](const QString& folder, QString* error) {
    if (!source_.agp)
      return QString();
    AgpPageFacts facts;
    facts.group = source_.agp->group;
    return agpPageBody(*source_.agp, facts, folder, services_.regional.decimalSeparator(), error);
  };
  const ReportOutput output = cmb->currentIndex() == kWordEntry  ? ReportOutput::Word
                              : cmb->currentIndex() == kPdfEntry ? ReportOutput::Pdf
                                                                 : ReportOutput::Html;
  ReportRun run;
  {
    WaitCursor wait;
    run = generateReport(content, sections, output, WorkFolder(services_.programFolder).path(),
                         services_.regional, hooks, maker_);
    pasek->setValue(0);
  }
  if (!run.ok) {
    services_.prompts.error(kErrorTitle, run.error);
    return;
  }
  // A file that was written but cannot be opened gets only a warning; the run itself succeeded.
  if (!services_.shell.open(run.file))
    services_.prompts.warning(
        kErrorTitle,
        QStringLiteral("Nie można otworzyć pliku %1.").arg(QDir::toNativeSeparators(run.file)));
}

// A missing chart, or one with no size, gives a reason text instead of a blank picture.
QString TF_kreator_exp::saveResultsChart(const QString& path) {
  if (source_.resultsChart == nullptr || source_.resultsChart->size().isEmpty())
    return QStringLiteral("Brak wykresu wyników do zapisania.");
  return saveChartPicture(*source_.resultsChart, kReportResultsChartSize, path);
}

// Replaces the bars with one per bin, labelled by reportBinLabel. saveDistributionChart pictures
// whatever points were last added here.
void TF_kreator_exp::showBins(const ReportBins& bins) {
  Wykres->clearPoints();
  for (int bin = 0; bin < kReportBinCount; ++bin)
    Wykres->addPoint(0, bins[std::size_t(bin)], QColor(), reportBinLabel(bin));
}

QString TF_kreator_exp::saveDistributionChart(const QString& path) {
  return saveChartPicture(*Wykres, kReportDistributionChartSize, path);
}

// Drawn at the chart's own fixed size, without the resize that chartPicture performs.
QString TF_kreator_exp::saveProfileChart(const QString& path) {
  if (!Wykres_profil->toImage().save(path, "BMP"))
    return QStringLiteral("Nie można zapisać pliku %1.").arg(QDir::toNativeSeparators(path));
  return {};
}

// The PDF writer gets the page, the output file's folder (where the chart pictures are), the
// credit line and the title as typed.
QString TF_kreator_exp::writePdf(const QString& page, const QString& path) {
  QString error;
  if (!writePdfDocument({page, QFileInfo(path).absolutePath(), reportCredit(), naglowek->text()},
                        path, &error))
    return error;
  return {};
}

void TF_kreator_exp::AnulujClick() { reject(); }

// Enter on a focused button clicks that button and is consumed, so it never reaches the dialog.
// The BMI fields turn bold while focused, and Enter in either field computes the BMI. Every other
// event goes on to QDialog.
bool TF_kreator_exp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress &&
      (watched == Button1 || watched == Generuj || watched == Anuluj)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      static_cast<QPushButton*>(watched)->click();
      return true;
    }
  }
  if (watched == edt_wzrost || watched == edt_masa) {
    auto* edit = static_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
      setBold(edit, event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Button1Click();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// An empty results list stops here with a message, before any dialog is built.
void showReportWizard(Services& services, ReportWizardSource source, WordReportMaker& maker,
                      QWidget* parent) {
  if (source.content.results.isEmpty()) {
    services.prompts.information(QStringLiteral("Brak danych..."),
                                 QStringLiteral("Nie ma czego eksportować. Lista jest pusta"));
    return;
  }
  // Held in an optional so the wait cursor can end before the error prompt while the wizard stays
  // alive.
  std::optional<WaitCursor> wait(std::in_place);
  TF_kreator_exp wizard(services, std::move(source), &maker, parent);
  // Asked after the wizard is built; an empty text means Word export is available.
  const QString problem = maker.problem();
  wait.reset();
  if (!problem.isEmpty())
    services.prompts.error(kErrorTitle, QStringLiteral("Problem eksportu do MS Word! ") + problem);
  wizard.setWordProblem(problem);
  services.prompts.runDialog(wizard);
}

} // namespace vermilo
