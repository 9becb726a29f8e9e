// CsvImportWindow: what a CSV file would add to the diary, shown before anything is stored; and the
// small window that shows the file being checked and stored.
#pragma once

#include "import/diary_csv.h"

#include <functional>

#include <QDialog>

class QLabel;
class QBoxLayout;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace vermilo {

class RegionalSettings;

// What a file would add and what it skips, and why: a summary and two lists. Shared by the
// import windows.
class ImportPreview : public QWidget {
  Q_OBJECT
public:
  // The preview shows at most this many of the rows to add; the count covers all of them.
  static constexpr int kPreviewRows = 500;

  // Numbers are shown with the decimal separator of `regional` and dates in its short date
  // format, as everywhere in the program.
  ImportPreview(const RegionalSettings& regional, QWidget* parent = nullptr);
  // Shows `plan` (of the file `fileName`) in place of what was shown.
  void showPlan(const CsvImportPlan& plan, const QString& fileName);
  // What the summary calls the source: "Plik" unless told otherwise ("Glukometr").
  void setSourceCaption(const QString& caption) { sourceCaption_ = caption; }

private:
  const RegionalSettings& regional_;
  QString sourceCaption_ = QStringLiteral("Plik");
  QLabel* summaryLabel = nullptr;
  QLabel* addedCaption = nullptr;
  QLabel* skippedCaption = nullptr;
  QTreeWidget* addedList = nullptr;
  QTreeWidget* skippedList = nullptr;
};

class CsvImportWindow : public QDialog {
  Q_OBJECT
public:
  static constexpr int kPreviewRows = ImportPreview::kPreviewRows;

  CsvImportWindow(const CsvImportPlan& plan, const QString& fileName,
                  const RegionalSettings& regional, QWidget* parent = nullptr);

private:
  ImportPreview* preview = nullptr;
  QPushButton* importButton = nullptr;
  QPushButton* cancelButton = nullptr;
};

// The note and the two buttons at the foot of an import window; returns the import button.
QPushButton* addImportButtons(QDialog& window, QBoxLayout& column);

// What is being done with the file, how far it has come, and a stop. Other windows wait while
// it shows; closing it is a stop too.
class CsvImportProgress : public QDialog {
  Q_OBJECT
public:
  explicit CsvImportProgress(QWidget* parent = nullptr);

  // Shows the window with `text` and an empty bar; the stop button works when `canStop`.
  void begin(const QString& text, bool canStop);
  // Per mille of the work done.
  void setDone(int perMille);
  bool stopRequested() const { return stop_; }

  void reject() override;

signals:
  // The stop was pressed, or the window closed while the work could stop.
  void stopAsked();

public:

  QLabel* stageLabel = nullptr;
  QProgressBar* progressBar = nullptr;
  QPushButton* stopButton = nullptr;

private:
  void stopClicked();

  bool stop_ = false;
};

// Runs `work` on a thread of its own while `window` shows `text`, how far the work has come and
// a stop; the window answers meanwhile. Returns once the work has ended: false when the stop was
// pressed (the work has then heard it through its Progress).
bool runWithProgress(CsvImportProgress& window, const QString& text,
                     const std::function<void(const Progress&)>& work);

// Checks the file on a thread of its own, against the diary file `diaryPath` read there through
// a connection of its own, while `window` shows how far it has come. A stop pressed at any time
// before the plan is handed over gives a `stopped` plan that holds nothing.
CsvImportPlan checkCsvWithProgress(CsvImportProgress& window, const QString& csvPath,
                                   const QString& diaryPath, const QDate& today);

} // namespace vermilo
