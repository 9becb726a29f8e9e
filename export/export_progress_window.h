// The small window shown while a list is exported: a label, a bar and a stop button.
#pragma once

#include "data/progress.h"
#include "export/list_export.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vermilo {

class ExportProgressWindow : public QWidget {
  Q_OBJECT
public:
  explicit ExportProgressWindow(QWidget* parent = nullptr);

  // Shows the window; the stop button works only for an export that can be stopped.
  void begin(bool canStop);
  // What the writer reports to: moves the bar, lets the window repaint and hear the button,
  // and says stop once it was pressed. Passes at most one call per 30 ms.
  Progress progress();
  // Empties the bar and hides the window.
  void end();

  QLabel* et;
  QProgressBar* pasek;
  QPushButton* przycisk;

private:
  void Przycisk_Klik();

  bool zatrzymaj = false;
};

// Writes the list in `format` with the progress window showing, and returns what happened.
ExportOutcome exportWithProgress(const ListFormat& format, const ExportJob& job,
                                 const QString& workFolder, QWidget* parent = nullptr);

} // namespace vermilo
