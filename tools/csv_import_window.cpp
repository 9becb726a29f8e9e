/*
 * Builds the preview window for a CSV import plan without storing anything. A summary label gives
 * the file name and the counts of rows to add, skipped duplicates and bad lines. Below it are a
 * list of the first rows to add and one list of all skipped lines in file order. The dialog only
 * accepts when the import button is pressed and rejects on cancel, so storing the plan's rows is
 * left to whoever ran it.
 */
#include "tools/csv_import_window.h"

#include "app/window_style.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vermilo {

namespace {

// Creates a flat tree widget used as a table: no root decoration, uniform row heights so long
// lists lay out quickly, alternating row colours, the program font for rows and its bold form for
// the header, and one column per caption.
QTreeWidget* list(const char* name, const QStringList& captions, QWidget* parent) {
  auto* made = new QTreeWidget(parent);
  made->setObjectName(QString::fromLatin1(name));
  made->setRootIsDecorated(false);
  made->setUniformRowHeights(true);
  made->setAlternatingRowColors(true);
  made->setFont(style::tahoma(12, false));
  made->header()->setFont(style::tahoma(12, true));
  made->setHeaderLabels(captions);
  return made;
}

// A bold heading placed above one of the two lists.
QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style::tahoma(12, true));
  return label;
}

// Shows a real with at most six significant digits and the regional separator, e.g. 4.5 becomes
// "4,5" with a comma separator; a null value, an empty insulin field, gives an empty cell.
QString realText(const QVariant& value, const RegionalSettings& regional) {
  if (value.isNull())
    return {};
  return QString::number(value.toDouble(), 'g', 6)
      .replace(QLatin1Char('.'), regional.decimalSeparator());
}

} // namespace

TF_Import_CSV::TF_Import_CSV(const CsvImportPlan& plan, const QString& fileName,
                             const RegionalSettings& regional, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("F_Import_CSV"));
  setWindowTitle(QStringLiteral("Import z pliku CSV"));
  style::whiteBackground(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);

  et_podsumowanie = new QLabel(this);
  et_podsumowanie->setObjectName(QStringLiteral("et_podsumowanie"));
  et_podsumowanie->setWordWrap(true);
  et_podsumowanie->setFont(style::tahoma(13, true));
  et_podsumowanie->setText(
      QStringLiteral("Plik: %1\nDo dodania: %2    Pominięte powtórzenia: %3    Błędne wiersze: %4")
          .arg(fileName)
          .arg(plan.rows.size())
          .arg(plan.duplicates.size())
          .arg(plan.badLines.size()));
  column->addWidget(et_podsumowanie);

  // Only the first kPreviewRows rows get items: 1200 rows give 500 items and the caption gains the
  // suffix with 500, while 30 rows give 30 items and no suffix.
  const qsizetype shown = std::min<qsizetype>(plan.rows.size(), kPreviewRows);
  QString added = QStringLiteral("Wyniki do dodania");
  if (shown < plan.rows.size())
    added += QStringLiteral(" (pierwsze %1)").arg(shown);
  column->addWidget(caption(added, this));
  Lista_nowych = list("Lista_nowych",
                      {QStringLiteral("Wiersz"), QStringLiteral("Data"), QStringLiteral("Godz."),
                       QStringLiteral("Wynik"), QStringLiteral("Pora dnia"), QStringLiteral("Opis"),
                       QStringLiteral("Insulina")},
                      this);
  // Items are gathered first and handed to the tree in one addTopLevelItems call after the loop.
  QList<QTreeWidgetItem*> items;
  for (qsizetype i = 0; i < shown; ++i) {
    const CsvMeasurement& row = plan.rows[i];
    // plan.rowLines[i] gives the file line of row i, so rowLines must run parallel to rows. The
    // code becomes a sentence-style time-of-day caption, and simplified() folds line breaks and
    // runs of spaces in the description into single spaces.
    items << new QTreeWidgetItem(
        QStringList{QString::number(plan.rowLines[i]), row.date, row.hour.toString(),
                    QString::number(row.result), timeOfDayCaption(row.code, CaptionStyle::Sentence),
                    row.description.simplified(), realText(row.insulin, regional)});
  }
  Lista_nowych->addTopLevelItems(items);
  // The first six columns get fixed widths; the last (insulin) column is left to the header, which
  // by default stretches the last section.
  Lista_nowych->setColumnWidth(0, 60);
  Lista_nowych->setColumnWidth(1, 95);
  Lista_nowych->setColumnWidth(2, 55);
  Lista_nowych->setColumnWidth(3, 60);
  Lista_nowych->setColumnWidth(4, 110);
  Lista_nowych->setColumnWidth(5, 200);
  // Stretch 2 here against 1 for the skipped list gives the rows to add two thirds of the spare
  // height.
  column->addWidget(Lista_nowych, 2);

  column->addWidget(caption(QStringLiteral("Wiersze pominięte"), this));
  Lista_pominietych =
      list("Lista_pominietych",
           {QStringLiteral("Wiersz"), QStringLiteral("Rodzaj"), QStringLiteral("Powód")}, this);
  // One skipped line with its kind, so bad lines and duplicates can share a single list.
  struct Skipped {
    CsvLineNote note;
    bool bad;
  };
  QList<Skipped> skipped;
  for (const CsvLineNote& note : plan.badLines)
    skipped.append({note, true});
  for (const CsvLineNote& note : plan.duplicates)
    skipped.append({note, false});
  // stable_sort by line merges both kinds into file order; for equal line numbers bad lines stay
  // ahead of duplicates because they were appended first.
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const Skipped& a, const Skipped& b) { return a.note.line < b.note.line; });
  QList<QTreeWidgetItem*> notes;
  for (const Skipped& s : skipped) {
    auto* item = new QTreeWidgetItem(
        QStringList{QString::number(s.note.line),
                    s.bad ? QStringLiteral("błąd") : QStringLiteral("powtórzenie"), s.note.reason});
    // Bad lines are drawn in red in all three columns; duplicates keep the default colour.
    if (s.bad)
      for (int c = 0; c < 3; ++c)
        item->setForeground(c, QColor(192, 0, 0));
    notes << item;
  }
  Lista_pominietych->addTopLevelItems(notes);
  Lista_pominietych->setColumnWidth(0, 60);
  Lista_pominietych->setColumnWidth(1, 100);
  column->addWidget(Lista_pominietych, 1);

  auto* buttons = new QHBoxLayout;
  auto* note = new QLabel(QStringLiteral("Nic nie zostanie zapisane, dopóki nie wybierzesz "
                                         "„Importuj”."),
                          this);
  note->setFont(style::tahoma(12, false));
  buttons->addWidget(note, 1);
  importuj = new QPushButton(QStringLiteral("Importuj"), this);
  importuj->setObjectName(QStringLiteral("importuj"));
  importuj->setFont(style::tahoma(12, true));
  // With no rows to add the import button is disabled, leaving only cancel.
  importuj->setEnabled(!plan.rows.isEmpty());
  anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
  anuluj->setObjectName(QStringLiteral("anuluj"));
  anuluj->setFont(style::tahoma(12, false));
  buttons->addWidget(importuj);
  buttons->addWidget(anuluj);
  column->addLayout(buttons);

  connect(importuj, &QPushButton::clicked, this, &QDialog::accept);
  connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 520);
}

} // namespace vermilo
