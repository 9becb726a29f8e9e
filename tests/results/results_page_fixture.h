// The results page's fixture: a diary of March 2021 with grouping, colours and levels set.
#pragma once

#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "platform/widgets/date_picker.h"
#include "results/find_group_dialog.h"
#include "results/list_colors.h"
#include "results/results_page.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

namespace {

using vermilo::test::measurement;

// Taken from the shared fixture rather than written out here, so these tests compare against the
// same text that MainWindowFixture itself waits for.
const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
// Kept as the exact literal, diacritics included, so a comparison with the status text matches
// character for character.
const QString kNothing = QStringLiteral("We wskazanym przedziale nie znaleziono żadnych wyników");
// Every date the window treats as today comes from this day, so results that depend on today stay
// the same on every run.
const QDate kToday(2021, 3, 10);

struct Fixture : vermilo::test::MainWindowFixture {
  // The window's clock is set to noon of kToday before any setting or search, so nothing reads a
  // real clock.
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(12, 0))) {
    // The thresholds and norms are the same numbers the other results fixtures write, so expected
    // colours, legend texts and limits agree across these tests.
    setSettings(QStringLiteral("Grupuj_dane=1, Pokazuj_kolory=1, lista_zamknieta=1, "
                               "liczba_za_malo=70, liczba_za_duzo=180, Liczba_norma1=80, "
                               "Liczba_norma2=140"));
  }
  // Only gives the year a default: 2021, the year of kToday and of the dates the tests use.
  void search(int mode, const QString& year = QStringLiteral("2021")) {
    MainWindowFixture::search(mode, year);
  }
  // The view is looked up by object name on every call, never kept in a member.
  QTreeView* list() const { return child<QTreeView>("Lista"); }
  // Read through the view on each call, so it is whatever model the view holds at that moment.
  QAbstractItemModel* model() const { return list()->model(); }
  QString status() const { return child<QLabel>("StatusBar1")->text(); }
  // The top-level entries: day headers with groups, rows without.
  int topLevelCount() const { return model()->rowCount(); }
  // Column 0 of top-level row `i`, under the invalid root parent.
  QModelIndex topLevel(int i) const { return model()->index(i, 0); }
  // Only top-level entries that have children count as headers, so with grouping on a plain row
  // standing at the top level is skipped.
  QStringList groupHeaders() const {
    QStringList headers;
    for (int i = 0; i < topLevelCount(); ++i)
      if (model()->rowCount(topLevel(i)) > 0)
        headers << topLevel(i).data().toString();
    return headers;
  }
  // Takes the last child of each top-level entry as its footer; one text is added per top-level
  // entry, so the result lines up index by index with topLevel(i).
  QStringList footers() const {
    QStringList texts;
    for (int i = 0; i < topLevelCount(); ++i) {
      const QModelIndex top = topLevel(i);
      // For an entry with no children this asks for row -1, so its text depends on what the model
      // gives for that index.
      texts << model()->index(model()->rowCount(top) - 1, 0, top).data().toString();
    }
    return texts;
  }
  // The `index`th entry of day group `group`.
  QModelIndex row(int group, int index) const { return model()->index(index, 0, topLevel(group)); }
  // The text of a list entry's column.
  static QString text(const QModelIndex& entry, int column) {
    // siblingAtColumn keeps the row and the parent, so the same helper reads top-level rows and
    // rows inside a day group.
    return entry.siblingAtColumn(column).data().toString();
  }
};

} // namespace
