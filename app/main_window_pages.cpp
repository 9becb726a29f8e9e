// The layout of the main window: header, navigation panel and the six pages.
#include "analysis/agp_diary.h"
#include "analysis/deletion_page.h"
#include "analysis/doctor_stats.h"
#include "app/main_window.h"
#include "app/picture_view.h"
#include "data/current_results.h"
#include "data/diary.h"
#include "entry/editor_page.h"
#include "export/export_dialog.h"
#include "export/report_wizard.h"
#include "platform/chart/chart.h"
#include "platform/widgets/category_buttons.h"
#include "results/column_view_page.h"
#include "results/results_page.h"
#include "results/search_page.h"
#include "ui/artwork.h"
#include "ui/window_style.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vermilo {

namespace {

// What the report wizard reads of the results and the results page, at the moment it opens.
ReportWizardSource reportWizardSource(const CurrentResults& current, const ResultsPage& resultsPage,
                                      const SettingsRecord& ust) {
  ReportWizardSource source;
  ReportContent& content = source.content;
  const ResultsSnapshot& results = current.snapshot();
  content.description = results.description;
  for (const ResultRow& row : results.rows)
    content.results.append(row.result);
  const ColumnViewSnapshot& columns = current.columnView();
  // The rows were laid out in the mode of their build; a later change of the setting waits for
  // the next one.
  content.zapis = columns.table.rows.isEmpty() ? ust.Zapis : columns.zapis;
  // The table is taken whole from the column view snapshot, together with the mode chosen just
  // above, so the two always describe the same build.
  content.columnTable = columns.table;
  // The four limits come from the settings as they are now, not from the time of the last search.
  content.liczba_za_malo = ust.liczba_za_malo;
  content.liczba_za_duzo = ust.liczba_za_duzo;
  content.Liczba_norma1 = ust.Liczba_norma1;
  content.Liczba_norma2 = ust.Liczba_norma2;
  content.globalAverage = current.globalAverageText();
  // Doctor statistics are worked out again from the snapshot each time the wizard opens; nothing
  // is cached between openings.
  content.doctorStatistics = periodStatistics(results, ust);
  source.profile = dailyProfile(results);
  // The report includes the daily profile only when there is something to draw, so an empty
  // profile leaves the flag false.
  content.dailyProfile = !source.profile.empty();
  // AGP figures are computed only when the results hold sensor readings, with default options and
  // the system time zone. Otherwise source.agp keeps its default.
  if (const std::vector<SensorReading> sensor = sensorReadingsOf(results); !sensor.empty())
    source.agp = agpFigures(sensor, AgpOptions{}, QTimeZone::systemTimeZone());
  // The chart comes from the results page as it stands when the wizard opens, not from the
  // snapshot.
  source.resultsChart = resultsPage.resultsChart();
  // The column view repeats the list's average line.
  source.columnAverage = results.average.caption;
  return source;
}

} // namespace

// The header strip has a fixed height of 65. Mouse tracking lets pointer moves reach the window
// without a button held, which the pointer hook relies on.
void TForm1::buildHeader() {
  Panel1 = new QFrame;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(65);
  style::whiteBackground(Panel1);
  Panel1->setMouseTracking(true);

  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(13, 4, 8, 4);
  row->setSpacing(13);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(32, 32);
  // The menu glyph is drawn at 32 px to match the label's fixed 32 by 32 size, so the picture is
  // not clipped or scaled.
  Image1->setPixmap(artwork::glyph(artwork::Glyph::Menu, 32, style::titleBlue()));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("Pokaż / Ukryj opcję"));
  row->addWidget(Image1, 0, Qt::AlignVCenter);

  Panel_naglowek = new QFrame(Panel1);
  Panel_naglowek->setObjectName(QStringLiteral("Panel_naglowek"));
  Panel_naglowek->setFrameShape(QFrame::StyledPanel);
  Panel_naglowek->setFrameShadow(QFrame::Sunken);
  style::whiteBackground(Panel_naglowek);
  auto* grid = new QGridLayout(Panel_naglowek);
  grid->setContentsMargins(8, 2, 8, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  const QStringList captions = {QStringLiteral("Ostatnie badanie: "),
                                QStringLiteral("Wynik pomiaru:"),
                                QStringLiteral("Średnia z ostatniego tygodnia:")};
  // The loop stores each value label it builds through these pointers into its member. Entry i of
  // captions, values, names and sizes belong together, so i = 1 gives et_wynik, named "et_wynik",
  // bold at size 15.
  QLabel** values[] = {&et_data, &et_wynik, &et_srednia};
  const char* names[] = {"et_data", "et_wynik", "et_srednia"};
  const int sizes[] = {12, 15, 15};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(captions[i], Panel_naglowek);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFont(style::tahoma(12, false));
    grid->addWidget(caption, i, 0);
    auto* value = new QLabel(QStringLiteral("-"), Panel_naglowek);
    value->setObjectName(QString::fromLatin1(names[i]));
    value->setFont(style::tahoma(sizes[i], true));
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(value, i, 1);
    *values[i] = value;
  }
  // Only the value column stretches, so the captions keep their width and the values take the
  // spare room.
  grid->setColumnStretch(1, 1);
  // This must come after the loop, because et_wynik is still null until the loop assigns it.
  QPalette black = et_wynik->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  et_wynik->setPalette(black);
  row->addWidget(Panel_naglowek, 1);

  // The line edit is created hidden and the code here never shows it; it only holds the text.
  global_srednia = new QLineEdit(Panel1);
  global_srednia->setObjectName(QStringLiteral("global_srednia"));
  global_srednia->hide();
}

// The panel paints itself in the palette's Dark colour, so the strip behind the buttons reads as a
// shadow.
void TForm1::buildNavigation() {
  Listwa = new QFrame;
  Listwa->setObjectName(QStringLiteral("Listwa"));
  Listwa->setAutoFillBackground(true);
  QPalette shadow = Listwa->palette();
  shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
  Listwa->setPalette(shadow);
  auto* column = new QVBoxLayout(Listwa);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Pnel_przyciskow = new CategoryButtons(Listwa);
  Pnel_przyciskow->setObjectName(QStringLiteral("Pnel_przyciskow"));
  Pnel_przyciskow->setToolTip(QStringLiteral("Zamknij aplikację"));
  Pnel_przyciskow->setFont(style::tahoma(13, true));
  // The button list gets stretch 1, so it takes all height left over by the busy label and bar
  // added below it.
  column->addWidget(Pnel_przyciskow, 1);

  struct Entry {
    QAction* action;
    const char* name;
    const char* caption;
    const char* hint;
    artwork::Glyph glyph;
    QColor badge;
  };
  const QColor blue(30, 110, 190);
  const QColor red(211, 47, 47);
  const QColor teal(0, 137, 123);
  const QColor slate(84, 110, 122);
  // Each entry carries the action pointer itself, and add calls isEnabled on it and connects to
  // it. The actions must therefore already exist when this runs.
  const Entry first[] = {
      {Nowe_badanie, "Nowe_badanie", "    Nowy pomiar [F2]", "Nowy pomiar glukozy we krwi ",
       artwork::Glyph::NewMeasurement, red},
      {Wyniki_pocz, "Wyniki_pocz", "    Pokaż wyniki [F3]", "Pokaż - szukaj wyników",
       artwork::Glyph::Search, blue},
      {Usun_wyniki, "Usun_wyniki", "    Usuwanie [F4]", "Usuń wyniki", artwork::Glyph::Delete,
       slate},
  };
  const Entry second[] = {
      {ustawienia, "ustawienia", "    Ustawienia", "Ustawienia aplikacji", artwork::Glyph::Settings,
       teal},
      {Obliczanie_WW, "Obliczanie_WW", "    Kalkulatory", "Obliczanie masy ciała",
       artwork::Glyph::Calculator, teal},
      {Dawkowanie, "Dawkowanie", "    Dawkowanie", "", artwork::Glyph::Dose, teal},
      {Wyslij_baze, "Wyslij_baze", "    Wyślij bazę", "Wyślij bazę do analizy",
       artwork::Glyph::SendDatabase, teal},
      {Save_Test, "Save_Test", "   Test zapisu", "Przeprowadź testy zapisu",
       artwork::Glyph::WriteTest, teal},
      {backupsAction, "backupsAction", "    Kopie zapasowe", "Kopie zapasowe i eksport dziennika",
       artwork::Glyph::Backups, teal},
      {O_programie, "O_programie", "    O programie", "", artwork::Glyph::About, teal},
      {Zamknij, "Zamknij", "    Zamknij", "Zamknij aplikację", artwork::Glyph::Close, slate},
  };
  // Each button is named "btn_" plus the action's name, for example "btn_Zamknij". A click
  // triggers the action, so the keyboard, the button and any other trigger share one handler.
  const auto add = [this](const Entry& e) {
    auto* button = Pnel_przyciskow->addButton(
        QStringLiteral("btn_") + QString::fromLatin1(e.name), QString::fromUtf8(e.caption),
        QString::fromUtf8(e.hint), artwork::badgeIcon(e.glyph, e.badge));
    connect(button, &QAbstractButton::clicked, e.action, &QAction::trigger);
    // A button is usable when its action is.
    button->setEnabled(e.action->isEnabled());
    // Later enable changes of the action follow the button too, so disabling Usun_wyniki also
    // greys out "btn_Usun_wyniki".
    connect(e.action, &QAction::enabledChanged, button, &QWidget::setEnabled);
  };
  // Each group is added right after its own category: the first three entries under the grey one
  // and the other eight under the green one.
  Pnel_przyciskow->addCategory(QColor(244, 244, 244));
  for (const Entry& e : first)
    add(e);
  Pnel_przyciskow->addCategory(QColor(234, 255, 235));
  for (const Entry& e : second)
    add(e);

  // The busy label starts hidden and sits between the buttons and the bar; word wrap keeps longer
  // texts inside the panel's width.
  et_odswiez = new QLabel(QStringLiteral("Ładowanie. Czekaj..."), Listwa);
  et_odswiez->setObjectName(QStringLiteral("et_odswiez"));
  et_odswiez->setAlignment(Qt::AlignCenter);
  et_odswiez->setAutoFillBackground(true);
  QPalette silver = et_odswiez->palette();
  silver.setColor(QPalette::Window, QColor(192, 192, 192));
  et_odswiez->setPalette(silver);
  et_odswiez->setWordWrap(true);
  et_odswiez->hide();
  column->addWidget(et_odswiez);

  pasek = new QProgressBar(Listwa);
  pasek->setObjectName(QStringLiteral("pasek"));
  pasek->setFixedHeight(17);
  pasek->setTextVisible(false);
  // The bar starts empty on a 0 to 100 scale; the text is hidden, so only the fill shows progress.
  pasek->setRange(0, 100);
  pasek->setValue(0);
  // At rest the bar's groove takes the button list's colour, so an idle bar is not a white box.
  QPalette groove = pasek->palette();
  groove.setColor(QPalette::Base, QColor(228, 228, 228));
  pasek->setPalette(groove);
  column->addWidget(pasek);
}

// The picture and the overlay both go into grid cell 0,0, so they share the whole page.
QWidget* TForm1::buildStartPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Pocz"));
  auto* stack = new QGridLayout(page);
  stack->setContentsMargins(0, 0, 0, 0);

  Image2 = new PictureView(artwork::startPicture(), page);
  Image2->setObjectName(QStringLiteral("Image2"));
  // Tracking on the picture reports moves even with no button pressed.
  Image2->setMouseTracking(true);
  stack->addWidget(Image2, 0, 0);

  // The logo, the credit line and the status line lie over the picture.
  auto* overlay = new QWidget(page);
  auto* column = new QVBoxLayout(overlay);
  column->setContentsMargins(12, 10, 14, 14);
  auto* top = new QHBoxLayout;
  Image4 = new QLabel(overlay);
  Image4->setObjectName(QStringLiteral("Image4"));
  // The fixed 71 by 73 size keeps the logo from stretching with the window.
  Image4->setFixedSize(71, 73);
  Image4->setPixmap(artwork::logo());
  Image4->setMouseTracking(true);
  top->addWidget(Image4, 0, Qt::AlignTop);
  top->addStretch(1);
  Label8 = new QLabel(QStringLiteral("Vermilo — dziennik glukozy, wersja 2.5"), overlay);
  Label8->setObjectName(QStringLiteral("Label8"));
  // The What's This cursor and the tooltip mark the credit line as leading to the About
  // information.
  Label8->setCursor(Qt::WhatsThisCursor);
  Label8->setToolTip(QStringLiteral("O programie..."));
  QFont italic = Label8->font();
  italic.setItalic(true);
  Label8->setFont(italic);
  QPalette grey = Label8->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  Label8->setPalette(grey);
  Label8->setAlignment(Qt::AlignRight | Qt::AlignTop);
  top->addWidget(Label8, 0, Qt::AlignTop);
  column->addLayout(top);
  column->addStretch(1);

  // The status line starts at "Łączenie..." and sits under the stretch, so it stays at the bottom
  // of the picture.
  et_laczenie = new QLabel(QStringLiteral("Łączenie..."), overlay);
  et_laczenie->setObjectName(QStringLiteral("et_laczenie"));
  et_laczenie->setAlignment(Qt::AlignCenter);
  et_laczenie->setWordWrap(true);
  et_laczenie->setFont(style::narrow(17));
  QPalette blue = et_laczenie->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  et_laczenie->setPalette(blue);
  column->addWidget(et_laczenie);

  connectionProblem = new QLabel(overlay);
  connectionProblem->setObjectName(QStringLiteral("connectionProblem"));
  connectionProblem->setAlignment(Qt::AlignCenter);
  connectionProblem->setWordWrap(true);
  // With plain text the reason string is shown exactly as given and is never read as rich text.
  connectionProblem->setTextFormat(Qt::PlainText);
  connectionProblem->setFont(style::tahoma(12, false));
  QPalette dark = connectionProblem->palette();
  dark.setColor(QPalette::WindowText, QColor(128, 0, 0));
  connectionProblem->setPalette(dark);
  connectionProblem->hide();
  column->addWidget(connectionProblem);
  restoreFromBackup =
      new QPushButton(QStringLiteral("Przywróć dziennik z kopii zapasowej..."), overlay);
  restoreFromBackup->setObjectName(QStringLiteral("restoreFromBackup"));
  restoreFromBackup->setFont(style::tahoma(12, true));
  restoreFromBackup->hide();
  // The navigation panel is gone while the diary cannot be used; its backups entry is not.
  connect(restoreFromBackup, &QPushButton::clicked, backupsAction, &QAction::trigger);
  column->addWidget(restoreFromBackup, 0, Qt::AlignHCenter);
  // The overlay was created after the picture, so it stacks above it in the same cell.
  stack->addWidget(overlay, 0, 0);
  // Mouse moves over the empty parts of the overlay belong to the picture beneath.
  overlay->setMouseTracking(true);
  return page;
}

// The order of the addWidget calls fixes each page's index in the stack: start 0, editor 1, search
// 2, results 3, column view 4, deletion 5.
void TForm1::buildPages() {
  PC1 = new QStackedWidget;
  PC1->setObjectName(QStringLiteral("PC1"));
  PC1->addWidget(buildStartPage());
  // The title bar helper gets &Image8 and fills in the member with the back image it creates.
  editorPage_ = new EditorPage(
      services_, diary_, *this,
      style::titleBar(QStringLiteral("Panel2"), QString(), QStringLiteral("Image8"), &Image8));
  PC1->addWidget(editorPage_);
  // The search fills the results page; the column view is built from it.
  resultsPage_ = new ResultsPage(services_, diary_, results_, *this);
  searchPage_ = new SearchPage(services_, diary_, results_, *this, *resultsPage_);
  columnViewPage_ = new ColumnViewPage(services_, diary_, results_, *this);
  // A refresh request from the results page runs the search again; a column view request builds
  // the column view from the same results.
  connect(resultsPage_, &ResultsPage::refreshRequested, searchPage_,
          &SearchPage::pokaz_wynikiClick);
  connect(resultsPage_, &ResultsPage::columnViewRequested, columnViewPage_,
          &ColumnViewPage::wykres2Click);
  connect(resultsPage_, &ResultsPage::exportRequested, this, &TForm1::export_wynikiClick);
  connect(columnViewPage_, &ColumnViewPage::exportRequested, this, &TForm1::export_wynikiClick);
  connect(columnViewPage_, &ColumnViewPage::eksport_l2Requested, this, &TForm1::eksport_l2Click);
  // The wizard source is built inside the lambda, so each request reads the results and settings
  // as they are at that moment.
  connect(columnViewPage_, &ColumnViewPage::reportWizardRequested, this, [this] {
    showReportWizard(services_, reportWizardSource(results_, *resultsPage_, diary_.Ust),
                     services_.reportMaker, this);
  });
  // Pages are added in this order rather than in the order they were created, because this order
  // decides their indices.
  PC1->addWidget(searchPage_);
  PC1->addWidget(resultsPage_);
  PC1->addWidget(columnViewPage_);
  deletePage_ = new DeletePage(services_, diary_, *this);
  PC1->addWidget(deletePage_);
}

// This is shared by both pages' export requests. It picks the table by the page on screen, and on
// any other page it does nothing.
void TForm1::export_wynikiClick() {
  if (currentPage() == PageResults)
    showExportDialog(services_, resultsPage_->resultsListTable(), results_.exportHeader(), this);
  else if (currentPage() == PageColumns)
    eksport_l2Click();
}

// This always exports the column view's list, whatever page is showing, with the same header as
// the results export.
void TForm1::eksport_l2Click() {
  showExportDialog(services_, columnViewPage_->columnViewListTable(), results_.exportHeader(),
                   this);
}

} // namespace vermilo
