/*
 * Builds the windows of a CSV import. ImportPreview fills a summary and two tree lists from a
 * CsvImportPlan, and CsvImportWindow places it above the shared note, import and cancel buttons.
 * CsvImportProgress shows a stage text, a per-mille bar and a stop button. runWithProgress drives
 * that window: it starts an ImportController, forwards its progress to the bar and the window's
 * stop to the controller, and spins a local event loop until the controller reports that it has
 * finished. checkCsvWithProgress uses it to check a CSV file against the diary and turns a stop
 * into an empty plan marked stopped.
 */
#include "import/csv_import_window.h"

#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "import/import_controller.h"
#include "ui/window_style.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace vermilo {

namespace {

// A flat list with rows of uniform height, alternating colours, Tahoma 12 text and a bold header;
// the object name lets it be found by name.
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

QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(style::tahoma(12, true));
  return label;
}

// A null value shows as an empty cell. Otherwise it shows up to six significant digits with the
// regional separator, e.g. 12.5 becomes "12,5" where the separator is a comma.
QString realText(const QVariant& value, const RegionalSettings& regional) {
  if (value.isNull())
    return {};
  return QString::number(value.toDouble(), 'g', 6)
      .replace(QLatin1Char('.'), regional.decimalSeparator());
}

} // namespace

// regional is held by reference, so it must outlive every later call of showPlan.
ImportPreview::ImportPreview(const RegionalSettings& regional, QWidget* parent)
    : QWidget(parent), regional_(regional) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  summaryLabel = new QLabel(this);
  summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
  summaryLabel->setWordWrap(true);
  summaryLabel->setFont(style::tahoma(13, true));
  column->addWidget(summaryLabel);

  addedCaption = caption(QString(), this);
  column->addWidget(addedCaption);
  // Seven columns; the last, insulin, gets no fixed width and takes the room that remains.
  addedList = list("addedList",
                   {QStringLiteral("Wiersz"), QStringLiteral("Data"), QStringLiteral("Godz."),
                    QStringLiteral("Wynik"), QStringLiteral("Pora dnia"), QStringLiteral("Opis"),
                    QStringLiteral("Insulina")},
                   this);
  addedList->setColumnWidth(0, 60);
  addedList->setColumnWidth(1, 95);
  addedList->setColumnWidth(2, 55);
  addedList->setColumnWidth(3, 60);
  addedList->setColumnWidth(4, 110);
  addedList->setColumnWidth(5, 200);
  // The stretch factors give the rows to add twice the height of the skipped lines.
  column->addWidget(addedList, 2);

  skippedCaption = caption(QString(), this);
  column->addWidget(skippedCaption);
  skippedList =
      list("skippedList",
           {QStringLiteral("Wiersz"), QStringLiteral("Rodzaj"), QStringLiteral("Powód")}, this);
  skippedList->setColumnWidth(0, 60);
  skippedList->setColumnWidth(1, 100);
  column->addWidget(skippedList, 1);
}

void ImportPreview::showPlan(const CsvImportPlan& plan, const QString& fileName) {
  summaryLabel->setText(
      QStringLiteral("%1: %2\nDo dodania: %3    Pominięte powtórzenia: %4    Błędne wiersze: %5")
          .arg(sourceCaption_, fileName)
          .arg(plan.rows.size())
          .arg(plan.duplicateCount)
          .arg(plan.badLineCount));

  // Only the first kPreviewRows rows become items. For example, 1200 rows show 500 and the caption
  // adds "(pierwsze 500)", while the summary still counts 1200.
  const qsizetype shown = std::min<qsizetype>(plan.rows.size(), kPreviewRows);
  QString added = QStringLiteral("Wyniki do dodania");
  if (shown < plan.rows.size())
    added += QStringLiteral(" (pierwsze %1)").arg(shown);
  addedCaption->setText(added);
  // Clearing first lets showPlan be called again to replace an earlier plan.
  addedList->clear();
  QList<QTreeWidgetItem*> items;
  for (qsizetype i = 0; i < shown; ++i) {
    // rowLines[i] is the file line of row i, so rowLines must be at least as long as the rows
    // shown.
    const CsvMeasurement row = plan.rows[i];
    auto* item = new QTreeWidgetItem(
        QStringList{QString::number(plan.rowLines[i]), regional_.formatDate(plan.rows.day(i)),
                    row.hour.toString(), QString::number(row.result),
                    timeOfDayCaption(row.code, CaptionStyle::Sentence),
                    row.description.simplified(), realText(row.insulin, regional_)});
    // A long description is cut by its column; the whole of it, line breaks too, on hover.
    if (!row.description.isEmpty())
      item->setToolTip(5, row.description);
    items << item;
  }
  addedList->addTopLevelItems(items);

  // Each kind of skipped line lists its first lines only; where one list ends, the merged list
  // ends too, so that no line of the other kind seems missing.
  int listedUpTo = std::numeric_limits<int>::max();
  if (plan.badLines.size() < plan.badLineCount && !plan.badLines.isEmpty())
    listedUpTo = std::min(listedUpTo, plan.badLines.last().line);
  if (plan.duplicates.size() < plan.duplicateCount && !plan.duplicates.isEmpty())
    listedUpTo = std::min(listedUpTo, plan.duplicates.last().line);
  QString skippedText = QStringLiteral("Wiersze pominięte");
  // When neither kind was cut off, listedUpTo keeps its maximum and the caption names no limit.
  if (listedUpTo != std::numeric_limits<int>::max())
    skippedText += QStringLiteral(" (do wiersza %1)").arg(listedUpTo);
  skippedCaption->setText(skippedText);
  struct Skipped {
    CsvLineNote note;
    bool bad;
  };
  QList<Skipped> skipped;
  for (const CsvLineNote& note : plan.badLines)
    if (note.line <= listedUpTo)
      skipped.append({note, true});
  for (const CsvLineNote& note : plan.duplicates)
    if (note.line <= listedUpTo)
      skipped.append({note, false});
  // The stable sort keeps a bad note ahead of a duplicate on the same line, because bad notes are
  // appended first.
  std::stable_sort(skipped.begin(), skipped.end(),
                   [](const Skipped& a, const Skipped& b) { return a.note.line < b.note.line; });
  skippedList->clear();
  QList<QTreeWidgetItem*> notes;
  for (const Skipped& s : skipped) {
    auto* item = new QTreeWidgetItem(
        QStringList{QString::number(s.note.line),
                    s.bad ? QStringLiteral("błąd") : QStringLiteral("powtórzenie"), s.note.reason});
    // Reasons run long (every fault of a line is named); the column cuts them.
    item->setToolTip(2, s.note.reason);
    // Bad lines are drawn in red in all three columns; repeats keep the normal colour.
    if (s.bad)
      for (int c = 0; c < 3; ++c)
        item->setForeground(c, QColor(192, 0, 0));
    notes << item;
  }
  skippedList->addTopLevelItems(notes);
}

// The note takes the stretch so the buttons sit at the right. Import accepts the dialog and cancel
// rejects it.
QPushButton* addImportButtons(QDialog& window, QBoxLayout& column) {
  auto* buttons = new QHBoxLayout;
  auto* note = new QLabel(QStringLiteral("Nic nie zostanie zapisane, dopóki nie wybierzesz "
                                         "„Importuj”."),
                          &window);
  note->setFont(style::tahoma(12, false));
  buttons->addWidget(note, 1);
  auto* importButton = new QPushButton(QStringLiteral("Importuj"), &window);
  // These object names are how CsvImportWindow finds the cancel button again.
  importButton->setObjectName(QStringLiteral("importButton"));
  importButton->setFont(style::tahoma(12, true));
  auto* cancelButton = new QPushButton(QStringLiteral("Anuluj"), &window);
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  cancelButton->setFont(style::tahoma(12, false));
  buttons->addWidget(importButton);
  buttons->addWidget(cancelButton);
  column.addLayout(buttons);
  QObject::connect(importButton, &QPushButton::clicked, &window, &QDialog::accept);
  QObject::connect(cancelButton, &QPushButton::clicked, &window, &QDialog::reject);
  return importButton;
}

CsvImportWindow::CsvImportWindow(const CsvImportPlan& plan, const QString& fileName,
                                 const RegionalSettings& regional, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("CsvImportWindow"));
  setWindowTitle(QStringLiteral("Import z pliku CSV"));
  style::whiteBackground(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(6);
  preview = new ImportPreview(regional, this);
  preview->showPlan(plan, fileName);
  column->addWidget(preview, 1);
  importButton = addImportButtons(*this, *column);
  // With no rows to add the import button is disabled, so the window cannot be accepted.
  importButton->setEnabled(!plan.rows.isEmpty());
  // Found by the object name set in addImportButtons, so this must follow that call.
  cancelButton = findChild<QPushButton*>(QStringLiteral("cancelButton"));
  resize(760, 520);
}

CsvImportProgress::CsvImportProgress(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CsvImportProgress"));
  setWindowTitle(QStringLiteral("Import z pliku CSV"));
  // Nothing else may change the diary or close a window while the file is worked on.
  setWindowModality(Qt::ApplicationModal);
  style::whiteBackground(this);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  stageLabel = new QLabel(this);
  stageLabel->setObjectName(QStringLiteral("stageLabel"));
  stageLabel->setFont(style::tahoma(12, false));
  column->addWidget(stageLabel);
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  // The range is in per mille, matching setDone and the factor of 1000 in runWithProgress.
  progressBar->setRange(0, 1000);
  progressBar->setTextVisible(false);
  column->addWidget(progressBar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  stopButton = new QPushButton(QStringLiteral("Zatrzymaj"), this);
  stopButton->setObjectName(QStringLiteral("stopButton"));
  stopButton->setFont(style::tahoma(12, false));
  // Not an auto-default button, so pressing Enter in the dialog does not press stop.
  stopButton->setAutoDefault(false);
  buttons->addWidget(stopButton);
  buttons->addStretch(1);
  column->addLayout(buttons);
  connect(stopButton, &QPushButton::clicked, this, &CsvImportProgress::stopClicked);
  setFixedSize(400, 130);
}

void CsvImportProgress::begin(const QString& text, bool canStop) {
  // begin clears the stop flag, so one window can serve several runs in turn.
  stop_ = false;
  stageLabel->setText(text);
  progressBar->setValue(0);
  stopButton->setEnabled(canStop);
  show();
}

void CsvImportProgress::setDone(int perMille) {
  // Out-of-range values are clamped into 0–1000.
  progressBar->setValue(std::clamp(perMille, 0, 1000));
}

// Because reject is overridden, Escape and the close button never hide the window; only
// runWithProgress hides it once the work ends.
void CsvImportProgress::reject() {
  // Closing the window stops what can be stopped; what cannot is waited for.
  if (stopButton->isEnabled())
    stopClicked();
}

// Disabling the button makes a second press, or closing the window, a no-op until begin enables it
// again. stopAsked reaches a controller only while runWithProgress holds its connection.
void CsvImportProgress::stopClicked() {
  stop_ = true;
  stopButton->setEnabled(false);
  stageLabel->setText(QStringLiteral("Zatrzymywanie..."));
  emit stopAsked();
}

bool runWithProgress(CsvImportProgress& window, const QString& text,
                     const std::function<void(const Progress&)>& work) {
  // Stop is always offered here, and begin shows the window before the work starts.
  window.begin(text, true);
  ImportController controller;
  QEventLoop loop;
  QObject::connect(&controller, &ImportController::finished, &loop, &QEventLoop::quit);
  QObject::connect(&controller, &ImportController::progressed, &window,
                   [&window](qsizetype done, qsizetype total) {
                     // Maps done of total to per mille, e.g. 512 of 2048 gives 250; a total of 0
                     // shows 0.
                     window.setDone(total > 0 ? int(done * 1000 / total) : 0);
                   });
  // The window's own stop, and closing it, reach the work at its next step.
  const QMetaObject::Connection stopped =
      QObject::connect(&window, &CsvImportProgress::stopAsked, &controller, &ImportController::stop);
  controller.start([&work](const ImportTask& task) { work(task.asProgress()); });
  // The stop may have been pressed before the work started.
  if (window.stopRequested())
    controller.stop();
  // The local loop keeps the windows painting and the stop button answering until finished quits
  // it; socket notifiers are left out while it runs.
  loop.exec(QEventLoop::ExcludeSocketNotifiers);
  // The window outlives this call, so its stop signal is cut from this call's controller before
  // that controller is destroyed.
  QObject::disconnect(stopped);
  window.hide();
  // A stop pressed at any point before the loop returned counts, even one pressed after the work
  // had ended.
  return !window.stopRequested();
}

CsvImportPlan checkCsvWithProgress(CsvImportProgress& window, const QString& csvPath,
                                   const QString& diaryPath, const QDate& today) {
  CsvImportPlan plan;
  const bool finished =
      runWithProgress(window, QStringLiteral("Sprawdzanie pliku..."), [&](const Progress& progress) {
        // plan is captured by reference and assigned by the work itself.
        plan = checkDiaryCsvFile(csvPath, diaryPath, today, progress);
      });
  if (!finished) {
    // Whatever the work left in plan is dropped, so a stopped result carries no rows or notes.
    CsvImportPlan nothing;
    nothing.stopped = true;
    return nothing;
  }
  return plan;
}

} // namespace vermilo
