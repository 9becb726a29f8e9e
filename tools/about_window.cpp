/*
 * Builds the fixed-size About dialog and makes its producer links react to the mouse. build lays
 * out the title column beside the logo, then the description and platform lines, the download
 * link, the producer group and the OK button, and makes the dialog the event filter of each
 * mouse-sensitive part. eventFilter and mouseMoveEvent turn moves, enters, leaves and left-button
 * releases into the named handlers. Those handlers recolour the links (red under the pointer, blue
 * or navy otherwise) or open a page or mail address through services_.shell. open shows a dialog
 * that lives only for the runDialog call.
 */
#include "tools/about_window.h"

#include "platform/prompts/prompts.h"
#include "platform/shell/shell.h"
#include "tools/about_texts.h"
#include "tools/producer_contacts.h"
#include "ui/artwork.h"
#include "ui/services.h"
#include "ui/window_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vermilo {

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xff);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);

// Each label gets an object name, so the dialog's parts can be found with findChild under these
// names.
QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Every flag is set whether passed or not, so the ones left out are cleared rather than inherited;
// pixelSize 0 keeps the widget's current size.
void setFontStyle(QWidget* widget, bool bold, bool italic = false, bool underline = false,
                  int pixelSize = 0) {
  QFont font = widget->font();
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  if (pixelSize > 0)
    font.setPixelSize(pixelSize);
  widget->setFont(font);
}

// The text is coloured through the palette's WindowText role, the role labels paint their text
// with.
void setColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

} // namespace

TF_About::TF_About(Services& services, QWidget* parent) : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("F_About"));
  setWindowTitle(QStringLiteral("O programie"));
  build();
}

// The dialog is a local that is destroyed when open returns, so runDialog has to be finished with
// it before then.
void TF_About::open(Services& services, QWidget* parent) {
  TF_About window(services, parent);
  services.prompts.runDialog(window);
}

// Contacts are read afresh on each call. toPercentEncoding keeps '@' in the address as it is, and
// a space in the subject becomes %20, so "a b" is sent as a%20b.
QString TF_About::contactMailto() {
  const ProducerContacts contacts = producerContacts();
  // Both parts encoded, so that the subject's spaces and letters reach the mail program whole.
  return QStringLiteral("mailto:") +
         QString::fromLatin1(QUrl::toPercentEncoding(contacts.contactAddress, "@")) +
         QStringLiteral("?subject=") +
         QString::fromLatin1(QUrl::toPercentEncoding(contacts.contactSubject));
}

void TF_About::build() {
  const ProducerContacts contacts = producerContacts();
  style::whiteBackground(this);
  // Mouse tracking on the dialog makes mouseMoveEvent fire without a button held, which is what
  // lets the bare background reset the links.
  setMouseTracking(true);

  Image1 = makeLabel("Image1", QString(), this);
  Image1->setPixmap(artwork::logo());
  Label9 = makeLabel("Label9", QStringLiteral("Elektroniczny"), this);
  setFontStyle(Label9, true);
  setColor(Label9, kMaroon);
  Label1 = makeLabel("Label1", QStringLiteral("GLIKARO"), this);
  Label1->setWordWrap(true);
  // The title is bold at 28 pixels; word wrap lets it break when it is wider than the column.
  setFontStyle(Label1, true, false, false, 28);
  setColor(Label1, kMaroon);
  Label2 = makeLabel("Label2", QStringLiteral("Wersja: 2.5"), this);
  setFontStyle(Label2, true);
  et_wersja = makeLabel("et_wersja", QStringLiteral("Kompilacja (build): 318"), this);
  setFontStyle(et_wersja, true);
  // The engine and platform lines are read from the running system each time the dialog is built.
  Label8 = makeLabel("Label8", engineLine(), this);
  setFontStyle(Label8, true, true);
  setColor(Label8, kGrey);

  auto* title = new QVBoxLayout;
  title->setSpacing(0);
  title->addWidget(Label9);
  title->addWidget(Label1);
  title->addWidget(Label2);
  title->addWidget(et_wersja);
  title->addWidget(Label8);
  auto* top = new QHBoxLayout;
  // The logo stays at the top of its row while the title column takes all the spare width.
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addSpacing(10);
  top->addLayout(title, 1);

  Label3 = makeLabel("Label3",
                     QStringLiteral("Aplikacja w łatwy sposób pozwala zapisywać wyniki pomiaru "
                                    "stężenia glukozy we krwi."),
                     this);
  Label4 = makeLabel(
      "Label4",
      QStringLiteral("W szybki i przyjazny sposób potrafi prezentować wyniki w postaci listy, "
                     "raportu jak i wykresu. Możliwość eksportu wyników do róznych formatów: "
                     "(TXT, HTML, XML, MS Word, MS Excel)."),
      this);
  for (QLabel* wrapped : {Label3, Label4})
    wrapped->setWordWrap(true);
  Label5 = makeLabel("Label5", platformLine(), this);
  Label5->setWordWrap(true);

  Label11 = makeLabel("Label11", QStringLiteral("Pobierz program: Glikaro"), this);
  Label11->setAlignment(Qt::AlignCenter);
  Label11->setCursor(Qt::PointingHandCursor);
  Label11->setToolTip(contacts.downloadPage);
  setFontStyle(Label11, true, false, true);
  setColor(Label11, kNavy);

  // Bold on the group box reaches its title and is inherited by its children, which is why the
  // labels below clear it.
  GroupBox2 = new QGroupBox(QStringLiteral(" Producent "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  setFontStyle(GroupBox2, true);
  Image3 = makeLabel("Image3", QString(), GroupBox2);
  Image3->setPixmap(artwork::badgeIcon(artwork::Glyph::About, kNavy).pixmap(48, 48));
  Image3->setCursor(Qt::PointingHandCursor);
  Image3->setToolTip(contacts.webSite);
  Label6 = makeLabel("Label6", QStringLiteral("Kontakt..."), GroupBox2);
  setFontStyle(Label6, true, true);
  Label7 = makeLabel("Label7", contacts.authorLine, GroupBox2);
  et_www = makeLabel("et_www", contacts.webSite, GroupBox2);
  et_mail = makeLabel("et_mail", QStringLiteral("e-mail: ") + contacts.contactAddress, GroupBox2);
  // All three labels lose the group's bold; the web and mail links are underlined and the author
  // line is not.
  for (QLabel* normal : {Label7, et_www, et_mail})
    setFontStyle(normal, false, false, normal != Label7);
  for (QLabel* link : {et_www, et_mail}) {
    setColor(link, kBlue);
    link->setCursor(Qt::PointingHandCursor);
  }
  auto* group = new QGridLayout(GroupBox2);
  // The badge spans all four rows of column 0, and column 1 takes the remaining width.
  group->addWidget(Image3, 0, 0, 4, 1, Qt::AlignTop);
  group->addWidget(Label6, 0, 1);
  group->addWidget(Label7, 1, 1);
  group->addWidget(et_www, 2, 1);
  group->addWidget(et_mail, 3, 1);
  group->setColumnStretch(1, 1);

  Label10 = makeLabel("Label10", contacts.creditLine, this);
  Label10->setAlignment(Qt::AlignCenter);
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  setFontStyle(OK, true);
  OK->setDefault(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 12);
  column->addLayout(top);
  column->addSpacing(8);
  column->addWidget(Label3);
  column->addWidget(Label4);
  column->addWidget(Label5);
  column->addSpacing(6);
  column->addWidget(Label11);
  column->addSpacing(6);
  column->addWidget(GroupBox2);
  column->addStretch(1);
  column->addWidget(Label10);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OK);
  buttons->addStretch(1);
  column->addLayout(buttons);

  // Every part that reacts to the mouse reports its moves, not only while a button is down.
  for (QWidget* watched :
       std::initializer_list<QWidget*>{Label11, GroupBox2, Image3, Label7, et_www, et_mail}) {
    // The dialog filters their events, so eventFilter sees their moves, enters, leaves and
    // releases before the widgets themselves do.
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }
  connect(OK, &QPushButton::clicked, this, &TF_About::OKClick);
  // The size is fixed at 440 by 480 pixels, so the layout has to fit within it.
  setFixedSize(440, 480);
}

void TF_About::OKClick() { accept(); }

// Each click handler reads the producer's contacts again and opens the page or address through the
// shell service.
void TF_About::Label11Click() { services_.shell.open(producerContacts().downloadPage); }
void TF_About::Label11MouseEnter() { setColor(Label11, kRed); }
void TF_About::Label11MouseLeave() { setColor(Label11, kNavy); }
void TF_About::Image3Click() { services_.shell.open(producerContacts().webSite); }
void TF_About::et_wwwClick() { services_.shell.open(producerContacts().webSite); }
void TF_About::et_mailClick() { services_.shell.open(contactMailto()); }

// Only one link is red at a time: hovering one turns the other back to blue.
void TF_About::et_wwwMouseMove() {
  setColor(et_www, kRed);
  setColor(et_mail, kBlue);
}

void TF_About::et_mailMouseMove() {
  setColor(et_mail, kRed);
  setColor(et_www, kBlue);
}

void TF_About::FormMouseMove() {
  setColor(et_www, kBlue);
  setColor(et_mail, kBlue);
}

void TF_About::mouseMoveEvent(QMouseEvent* event) {
  // Labels pass their moves on to the window; only its bare background resets the links.
  if (childAt(event->position().toPoint()) == nullptr)
    FormMouseMove();
  QDialog::mouseMoveEvent(event);
}

bool TF_About::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseMove:
    // Taken here: a label passes the move on to the group, which would reset the links again.
    if (watched == et_www) {
      et_wwwMouseMove();
      return true;
    }
    if (watched == et_mail) {
      et_mailMouseMove();
      return true;
    }
    if (watched == GroupBox2 || watched == Image3 || watched == Label7) {
      FormMouseMove();
      return true;
    }
    // Moves over Label11 or any other watched part are not taken here and travel on as usual.
    break;
  case QEvent::Enter:
    // Label11 turns red while the pointer is over it and goes back to navy when it leaves.
    if (watched == Label11)
      Label11MouseEnter();
    break;
  case QEvent::Leave:
    if (watched == Label11)
      Label11MouseLeave();
    break;
  case QEvent::MouseButtonRelease:
    // Clicks act on the release of the left button only; other buttons do nothing.
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      if (watched == Label11)
        Label11Click();
      else if (watched == Image3)
        Image3Click();
      else if (watched == et_www)
        et_wwwClick();
      else if (watched == et_mail)
        et_mailClick();
    }
    break;
  default:
    break;
  }
  // Events not taken above are passed to QDialog's filter rather than marked as handled here.
  return QDialog::eventFilter(watched, event);
}

} // namespace vermilo
