// The layout of the main window: header, navigation panel and the six pages.
#include "app/artwork.h"
#include "app/main_window.h"
#include "app/picture_view.h"
#include "platform/widgets/category_buttons.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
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

const QColor kTitleBlue(21, 87, 160);

// Tahoma is asked for first; where it is missing, DejaVu Sans stands in explicitly rather than
// whatever the font configuration would pick.
QFont tahoma(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QFont narrow(int pixelSize) {
  QFont font;
  font.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
  font.setPixelSize(pixelSize);
  return font;
}

QDateEdit* datePicker(const QString& name, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setCalendarPopup(true);
  edit->setToolTip(QStringLiteral("Wybierz datę"));
  edit->setMinimumWidth(130);
  return edit;
}

QLabel* backImage(const QString& name, QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setObjectName(name);
  image->setPixmap(artwork::glyph(artwork::Glyph::Back, 28, Qt::white));
  image->setFixedSize(32, 32);
  image->setAlignment(Qt::AlignCenter);
  image->setCursor(Qt::PointingHandCursor);
  image->setToolTip(QStringLiteral("Cofnij..."));
  return image;
}

} // namespace

void TForm1::buildHeader() {
  Panel1 = new QFrame;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(65);
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  Panel1->setMouseTracking(true);

  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(13, 4, 8, 4);
  row->setSpacing(13);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(32, 32);
  Image1->setPixmap(artwork::glyph(artwork::Glyph::Menu, 32, kTitleBlue));
  Image1->setCursor(Qt::PointingHandCursor);
  Image1->setToolTip(QStringLiteral("Pokaż / Ukryj opcję"));
  row->addWidget(Image1, 0, Qt::AlignVCenter);

  Panel_naglowek = new QFrame(Panel1);
  Panel_naglowek->setObjectName(QStringLiteral("Panel_naglowek"));
  Panel_naglowek->setFrameShape(QFrame::StyledPanel);
  Panel_naglowek->setFrameShadow(QFrame::Sunken);
  Panel_naglowek->setAutoFillBackground(true);
  Panel_naglowek->setPalette(white);
  auto* grid = new QGridLayout(Panel_naglowek);
  grid->setContentsMargins(8, 2, 8, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  const QStringList captions = {QStringLiteral("Ostatnie badanie: "),
                                QStringLiteral("Wynik pomiaru:"),
                                QStringLiteral("Średnia z ostatniego tygodnia:")};
  QLabel** values[] = {&et_data, &et_wynik, &et_srednia};
  const char* names[] = {"et_data", "et_wynik", "et_srednia"};
  const int sizes[] = {12, 15, 15};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(captions[i], Panel_naglowek);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setFont(tahoma(12, false));
    grid->addWidget(caption, i, 0);
    auto* value = new QLabel(QStringLiteral("-"), Panel_naglowek);
    value->setObjectName(QString::fromLatin1(names[i]));
    value->setFont(tahoma(sizes[i], true));
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(value, i, 1);
    *values[i] = value;
  }
  grid->setColumnStretch(1, 1);
  QPalette black = et_wynik->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  et_wynik->setPalette(black);
  row->addWidget(Panel_naglowek, 1);

  global_srednia = new QLineEdit(Panel1);
  global_srednia->setObjectName(QStringLiteral("global_srednia"));
  global_srednia->hide();
}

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
  Pnel_przyciskow->setFont(tahoma(13, true));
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
      {O_programie, "O_programie", "    O programie", "", artwork::Glyph::About, teal},
      {Zamknij, "Zamknij", "    Zamknij", "Zamknij aplikację", artwork::Glyph::Close, slate},
  };
  const auto add = [this](const Entry& e) {
    auto* button = Pnel_przyciskow->addButton(
        QStringLiteral("btn_") + QString::fromLatin1(e.name), QString::fromUtf8(e.caption),
        QString::fromUtf8(e.hint), artwork::badgeIcon(e.glyph, e.badge));
    connect(button, &QAbstractButton::clicked, e.action, &QAction::trigger);
  };
  Pnel_przyciskow->addCategory(QColor(244, 244, 244));
  for (const Entry& e : first)
    add(e);
  Pnel_przyciskow->addCategory(QColor(234, 255, 235));
  for (const Entry& e : second)
    add(e);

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
  pasek->setRange(0, 100);
  pasek->setValue(0);
  column->addWidget(pasek);
}

QFrame* TForm1::titleBar(const QString& objectName, const QString& caption, QLabel** back) {
  auto* bar = new QFrame;
  bar->setObjectName(objectName);
  bar->setFixedHeight(44);
  bar->setAutoFillBackground(true);
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Window, kTitleBlue);
  palette.setColor(QPalette::WindowText, Qt::white);
  bar->setPalette(palette);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 4, 12, 4);
  row->setSpacing(10);
  if (back != nullptr) {
    *back = backImage(objectName == QLatin1String("Panel2")   ? QStringLiteral("Image8")
                      : objectName == QLatin1String("Panel4") ? QStringLiteral("Image9")
                                                              : QStringLiteral("Image7"),
                      bar);
    row->addWidget(*back);
  }
  auto* text = new QLabel(caption, bar);
  text->setObjectName(objectName + QStringLiteral("_caption"));
  text->setFont(tahoma(15, true));
  row->addWidget(text, 1);
  return bar;
}

QWidget* TForm1::buildStartPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Pocz"));
  auto* stack = new QGridLayout(page);
  stack->setContentsMargins(0, 0, 0, 0);

  Image2 = new PictureView(artwork::startPicture(), page);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setMouseTracking(true);
  stack->addWidget(Image2, 0, 0);

  // The logo, the credit line and the status line lie over the picture.
  auto* overlay = new QWidget(page);
  auto* column = new QVBoxLayout(overlay);
  column->setContentsMargins(12, 10, 14, 14);
  auto* top = new QHBoxLayout;
  Image4 = new QLabel(overlay);
  Image4->setObjectName(QStringLiteral("Image4"));
  Image4->setFixedSize(71, 73);
  Image4->setPixmap(artwork::logo());
  Image4->setMouseTracking(true);
  top->addWidget(Image4, 0, Qt::AlignTop);
  top->addStretch(1);
  Label8 = new QLabel(QStringLiteral("Vermilo — dziennik glukozy, wersja 2.5"), overlay);
  Label8->setObjectName(QStringLiteral("Label8"));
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

  et_laczenie = new QLabel(QStringLiteral("Łączenie..."), overlay);
  et_laczenie->setObjectName(QStringLiteral("et_laczenie"));
  et_laczenie->setAlignment(Qt::AlignCenter);
  et_laczenie->setWordWrap(true);
  et_laczenie->setFont(narrow(17));
  QPalette blue = et_laczenie->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  et_laczenie->setPalette(blue);
  column->addWidget(et_laczenie);
  stack->addWidget(overlay, 0, 0);
  // Mouse moves over the empty parts of the overlay belong to the picture beneath.
  overlay->setMouseTracking(true);
  return page;
}

QWidget* TForm1::buildEditorPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Nowy"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleBar(QStringLiteral("Panel2"),
                             QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"),
                             &Image8));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  et_zapis = new QLabel(QStringLiteral("Tryb zapisu: Rozszerzony - Pełny"), page);
  et_zapis->setObjectName(QStringLiteral("et_zapis"));
  et_zapis->setAlignment(Qt::AlignCenter);
  et_zapis->setCursor(Qt::PointingHandCursor);
  et_zapis->setToolTip(QStringLiteral("Zmień tryb zapisu wyników"));
  QFont bold = et_zapis->font();
  bold.setBold(true);
  et_zapis->setFont(bold);
  body->addWidget(et_zapis, 0, 0, 1, 2);

  body->addWidget(new QLabel(QStringLiteral("Pora dnia:"), page), 1, 0);
  cmb_pora = new QComboBox(page);
  cmb_pora->setObjectName(QStringLiteral("cmb_pora"));
  cmb_pora->setFont(bold);
  for (const char* caption : {"NA CZCZO", "PO ŚNIADANIU", "PRZED OBIADEM", "PO OBIEDZIE",
                              "PRZED KOLACJĄ", "PO KOLACJI", "NOC", "BRAK PORY DNIA"})
    cmb_pora->addItem(QString::fromUtf8(caption));
  body->addWidget(cmb_pora, 1, 1);

  body->addWidget(new QLabel(QStringLiteral("Data pomiaru (DZIEŃ)"), page), 2, 0);
  Data_wyn = datePicker(QStringLiteral("Data_wyn"), page);
  body->addWidget(Data_wyn, 2, 1);

  body->addWidget(new QLabel(QStringLiteral("Godzina pomiaru"), page), 3, 0);
  godz_wyn = new QLineEdit(page);
  godz_wyn->setObjectName(QStringLiteral("godz_wyn"));
  godz_wyn->setInputMask(QStringLiteral("99:99;_"));
  godz_wyn->setMaximumWidth(80);
  body->addWidget(godz_wyn, 3, 1, Qt::AlignLeft);
  body->setColumnStretch(2, 1);
  column->addLayout(body);
  column->addStretch(1);

  cofnij_do = new QLineEdit(page);
  cofnij_do->setObjectName(QStringLiteral("cofnij_do"));
  cofnij_do->hide();

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  Anuluj_nowy = new QPushButton(QStringLiteral("Anuluj"), page);
  Anuluj_nowy->setObjectName(QStringLiteral("Anuluj_nowy"));
  bottom->addWidget(Anuluj_nowy);
  column->addLayout(bottom);
  connect(Anuluj_nowy, &QPushButton::clicked, this, &TForm1::Anuluj_nowyClick);
  return page;
}

QWidget* TForm1::buildSearchPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wyniki_pocz"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(
      titleBar(QStringLiteral("Panel4"), QStringLiteral("Kreator wyszukiwania wyników"), &Image9));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  body->addWidget(new QLabel(QStringLiteral("Pokaż wyniki..."), page), 0, 0);
  cmb_wyniki = new QComboBox(page);
  cmb_wyniki->setObjectName(QStringLiteral("cmb_wyniki"));
  cmb_wyniki->setMaxVisibleItems(15);
  QFont bold = cmb_wyniki->font();
  bold.setBold(true);
  cmb_wyniki->setFont(bold);
  body->addWidget(cmb_wyniki, 0, 1, 1, 3);
  Data1 = datePicker(QStringLiteral("Data1"), page);
  Data2 = datePicker(QStringLiteral("Data2"), page);
  Data1->hide();
  Data2->hide();
  body->addWidget(Data1, 1, 1);
  body->addWidget(Data2, 1, 2);
  cmb_rok = new QComboBox(page);
  cmb_rok->setObjectName(QStringLiteral("cmb_rok"));
  cmb_rok->hide();
  body->addWidget(cmb_rok, 2, 1);
  body->setColumnStretch(4, 1);
  column->addLayout(body);
  column->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  Button4 = new QPushButton(QStringLiteral("Anuluj"), page);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setToolTip(QStringLiteral("Wyjdź z wprowadzania"));
  bottom->addWidget(Button4);
  column->addLayout(bottom);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Anuluj_nowyClick);
  return page;
}

QWidget* TForm1::buildResultsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wyniki"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, page);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(9);
  Splitter1->setOpaqueResize(true);

  listShownIcon_ = artwork::glyphIcon(artwork::Glyph::Up, 20, kTitleBlue);
  chartShownIcon_ = artwork::glyphIcon(artwork::Glyph::Down, 20, kTitleBlue);

  Panel_gora = new QWidget(Splitter1);
  Panel_gora->setObjectName(QStringLiteral("Panel_gora"));
  auto* upper = new QVBoxLayout(Panel_gora);
  upper->setContentsMargins(0, 0, 0, 0);
  auto* toolBar1 = new QToolBar(Panel_gora);
  toolBar1->setObjectName(QStringLiteral("ToolBar1"));
  gora_dol = new QToolButton(toolBar1);
  gora_dol->setObjectName(QStringLiteral("gora_dol"));
  gora_dol->setIcon(listShownIcon_);
  gora_dol->setToolTip(QStringLiteral("Ukryj listę"));
  toolBar1->addWidget(gora_dol);
  toolBar1->addSeparator();
  et_wyniki_gora = new QLabel(QStringLiteral("Wyniki..."), toolBar1);
  et_wyniki_gora->setObjectName(QStringLiteral("et_wyniki_gora"));
  QFont bold = et_wyniki_gora->font();
  bold.setBold(true);
  et_wyniki_gora->setFont(bold);
  toolBar1->addWidget(et_wyniki_gora);
  upper->addWidget(toolBar1);
  upper->addStretch(1);

  auto* lower = new QWidget(Splitter1);
  lower->setObjectName(QStringLiteral("Panel_dol"));
  auto* lowerColumn = new QVBoxLayout(lower);
  lowerColumn->setContentsMargins(0, 0, 0, 0);
  auto* toolBar2 = new QToolBar(lower);
  toolBar2->setObjectName(QStringLiteral("ToolBar2"));
  gora_dol2 = new QToolButton(toolBar2);
  gora_dol2->setObjectName(QStringLiteral("gora_dol2"));
  gora_dol2->setIcon(chartShownIcon_);
  gora_dol2->setToolTip(QStringLiteral("Ukryj wykres"));
  toolBar2->addWidget(gora_dol2);
  lowerColumn->addWidget(toolBar2);
  lowerColumn->addStretch(1);
  column->addWidget(Splitter1);

  listMenu_ = new QMenu(this);
  listMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  Grupowanie1 = listMenu_->addAction(QStringLiteral("Grupowanie"));
  Grupowanie1->setObjectName(QStringLiteral("Grupowanie1"));
  return page;
}

QWidget* TForm1::buildColumnsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wykres"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addStretch(1);
  return page;
}

QWidget* TForm1::buildDeletePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Usun"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(titleBar(QStringLiteral("Panel5"),
                             QStringLiteral("Kreator usuwania nie istotnych - starych wyników"),
                             &Image7));
  auto* body = new QGridLayout;
  body->setContentsMargins(24, 16, 24, 16);
  Data_usun1 = datePicker(QStringLiteral("Data_usun1"), page);
  Data_usun2 = datePicker(QStringLiteral("Data_usun2"), page);
  cmb_rok2 = new QComboBox(page);
  cmb_rok2->setObjectName(QStringLiteral("cmb_rok2"));
  Data_usun1->hide();
  Data_usun2->hide();
  cmb_rok2->hide();
  body->addWidget(Data_usun1, 0, 0);
  body->addWidget(Data_usun2, 0, 1);
  body->addWidget(cmb_rok2, 1, 0);
  body->setColumnStretch(2, 1);
  column->addLayout(body);
  column->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(24, 8, 24, 16);
  bottom->addStretch(1);
  anuluj_usun = new QPushButton(QStringLiteral("Anuluj"), page);
  anuluj_usun->setObjectName(QStringLiteral("anuluj_usun"));
  bottom->addWidget(anuluj_usun);
  column->addLayout(bottom);
  // Until the wizard itself arrives, its cancel goes back like the back image.
  connect(anuluj_usun, &QPushButton::clicked, this, &TForm1::Img_cofnijClick);
  return page;
}

void TForm1::buildPages() {
  PC1 = new QStackedWidget;
  PC1->setObjectName(QStringLiteral("PC1"));
  PC1->addWidget(buildStartPage());
  PC1->addWidget(buildEditorPage());
  PC1->addWidget(buildSearchPage());
  PC1->addWidget(buildResultsPage());
  PC1->addWidget(buildColumnsPage());
  PC1->addWidget(buildDeletePage());
}

} // namespace vermilo
