// The results page of the main window: the list above, the chart below.
#include "app/artwork.h"
#include "app/main_window.h"
#include "app/window_style.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vermilo {

QWidget* TForm1::buildResultsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("A_Wyniki"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  Splitter1 = new QSplitter(Qt::Vertical, page);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(9);
  Splitter1->setOpaqueResize(true);

  listShownIcon_ = artwork::glyphIcon(artwork::Glyph::Up, 20, style::titleBlue());
  chartShownIcon_ = artwork::glyphIcon(artwork::Glyph::Down, 20, style::titleBlue());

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

std::optional<ListRow> TForm1::selectedListRow() const {
  // The list arrives with the results search.
  return std::nullopt;
}

void TForm1::rewriteListRow(const ListRow& row) { Q_UNUSED(row); }

} // namespace vermilo
