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
#include <QTreeWidget>

#include <memory>

using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

namespace {

using vermilo::test::measurement;

const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
const QString kNothing = QStringLiteral("We wskazanym przedziale nie znaleziono żadnych wyników");
const QDate kToday(2021, 3, 10);

struct Fixture : vermilo::test::MainWindowFixture {
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(12, 0))) {
    setSettings(QStringLiteral("Grupuj_dane=1, Pokazuj_kolory=1, lista_zamknieta=1, "
                               "liczba_za_malo=70, liczba_za_duzo=180, Liczba_norma1=80, "
                               "Liczba_norma2=140"));
  }
  void search(int mode, const QString& year = QStringLiteral("2021")) {
    MainWindowFixture::search(mode, year);
  }
  QTreeWidget* list() const { return child<QTreeWidget>("Lista"); }
  QString status() const { return child<QLabel>("StatusBar1")->text(); }
  QStringList groupHeaders() const {
    QStringList headers;
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
      if (list()->topLevelItem(i)->childCount() > 0)
        headers << list()->topLevelItem(i)->text(0);
    return headers;
  }
  QStringList footers() const {
    QStringList texts;
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = list()->topLevelItem(i);
      texts << top->child(top->childCount() - 1)->text(0);
    }
    return texts;
  }
  QTreeWidgetItem* row(int group, int index) const {
    return list()->topLevelItem(group)->child(index);
  }
};

} // namespace
