/*
 * Builds a small always-on-top tool window whose two horizontal scroll bars drive the 3D view of
 * whichever chart the public Chart pointer holds. The first bar sets the rotation (0 to 360,
 * starting at 360) and the second sets the depth percent (1 to 100, starting at 15). The window
 * starts hidden, and Zamknij only hides it again. Each activation or showing resets the caption
 * and moves the window to the left edge, with its bottom at half the screen height.
 */
#include "results/chart_options_window.h"

#include "platform/chart/chart.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vermilo {

TF_Chart_opcje::TF_Chart_opcje(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("F_Chart_opcje"));
  setWindowTitle(QStringLiteral("Modeluj wykres"));
  setFixedSize(153, 130);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setAutoFillBackground(true);
  QPalette green = panel->palette();
  green.setColor(QPalette::Window, QColor(218, 241, 222));
  panel->setPalette(green);
  outer->addWidget(panel);

  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(4, 4, 4, 6);
  column->setSpacing(2);
  // Small enough that the scale's caption, blanks included, fits the 153 pixels.
  QFont bold = font();
  bold.setPixelSize(10);
  bold.setBold(true);
  Rotacja = new QLabel(QStringLiteral("Rotacja..."), panel);
  Rotacja->setObjectName(QStringLiteral("Rotacja"));
  Rotacja->setFont(bold);
  column->addWidget(Rotacja);
  ScrollBar1 = new QScrollBar(Qt::Horizontal, panel);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  // The first bar starts at its maximum; set before any connection, so no chart is touched yet.
  ScrollBar1->setRange(0, 360);
  ScrollBar1->setValue(360);
  column->addWidget(ScrollBar1);
  Label1 = new QLabel(panel);
  Label1->setObjectName(QStringLiteral("Label1"));
  column->addWidget(Label1);
  et_3d = new QLabel(QStringLiteral("2D <-                      -> 3D"), panel);
  et_3d->setObjectName(QStringLiteral("et_3d"));
  et_3d->setFont(bold);
  column->addWidget(et_3d);
  ScrollBar2 = new QScrollBar(Qt::Horizontal, panel);
  ScrollBar2->setObjectName(QStringLiteral("ScrollBar2"));
  ScrollBar2->setRange(1, 100);
  ScrollBar2->setValue(15);
  column->addWidget(ScrollBar2);
  column->addStretch(1);
  Zamknij = new QPushButton(QStringLiteral("Zamknij"), panel);
  Zamknij->setObjectName(QStringLiteral("Zamknij"));
  Zamknij->setFont(bold);
  column->addWidget(Zamknij);

  // Connected only after the initial values are set, so building the window sends nothing to a
  // chart; a chart changes only when a bar moves.
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TF_Chart_opcje::ScrollBar1Change);
  connect(ScrollBar2, &QScrollBar::valueChanged, this, &TF_Chart_opcje::ScrollBar2Change);
  connect(Zamknij, &QPushButton::clicked, this, &TF_Chart_opcje::ZamknijClick);
  hide();
}

void TF_Chart_opcje::ScrollBar1Change() {
  // With no chart set, the bar's position is kept and reaches a chart only on the next move.
  if (Chart == nullptr)
    return;
  // Every rotation change also turns orthogonal projection off before the angle is applied.
  Chart->setOrthogonal(false);
  Chart->setRotation(ScrollBar1->value());
}

void TF_Chart_opcje::ScrollBar2Change() {
  if (Chart != nullptr)
    Chart->setDepthPercent(ScrollBar2->value());
}

void TF_Chart_opcje::FormActivate() {
  Rotacja->setText(QStringLiteral("Rotacja..."));
  // Falls back to the primary screen while the window has no screen of its own; with neither, the
  // position stays as it was.
  const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shown == nullptr)
    return;
  const int windowHeight = frameGeometry().height();
  // For example, a 1080-pixel-high screen and a 160-pixel frame give (1, 380), putting the bottom
  // edge at mid-screen; a window taller than half the screen gets a negative top.
  move(1, shown->geometry().height() / 2 - windowHeight);
}

void TF_Chart_opcje::ZamknijClick() { hide(); }

bool TF_Chart_opcje::event(QEvent* event) {
  // Shown without a window manager (offscreen, a bare X server) the window is never activated;
  // its first showing places it all the same.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
    FormActivate();
  return QWidget::event(event);
}

} // namespace vermilo
