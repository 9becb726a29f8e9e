// The search wizard offscreen: its modes, the search, its refresh and its failures.
#include "results/search_page.h"
#include "tests/results/results_page_fixture.h"

class TestSearchPage : public QObject {
  Q_OBJECT

private slots:
  void modeShowsItsPickers_data();
  void modeShowsItsPickers();
  void yearSearchFillsGroupsAverageAndChart();
  void emptyResultStaysOnTheWizard_data();
  void emptyResultStaysOnTheWizard();
  void missingDateStopsTheSearch();
  void highestOfAYearIsOneRowWithoutGroups();
  void refreshRepeatsTheLastChoices();
  void refreshAfterAReloadKeepsTheYear_data();
  void refreshAfterAReloadKeepsTheYear();
  void failingStatementCleansUp();
  void rowsWithEmptyFields_data();
  void rowsWithEmptyFields();
  void timersWaitForTheSearch();
};

// For each mode: the picker widgets that must be visible, the year picker's x position (-1 skips
// that check), the prompt text (empty skips it) and whether the column view and the chart button
// stay enabled. The month mode puts the year picker at x 512, and the year-only modes put it at
// 184.
void TestSearchPage::modeShowsItsPickers_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<int>("yearX");
  QTest::addColumn<QString>("prompt");
  QTest::addColumn<bool>("columnView");
  QTest::newRow("today") << 0 << QStringList() << -1 << QString() << true;
  QTest::newRow("other date") << 2 << QStringList({"ET_szukanie", "Data1"}) << -1
                              << "Wybierz datę: " << true;
  QTest::newRow("month") << 4 << QStringList({"ET_szukanie", "cmb_miesiac", "cmb_rok"}) << 512
                         << "Wybierz miesiąc: " << true;
  QTest::newRow("range") << 5 << QStringList({"ET_szukanie", "Data1", "et_do", "Data2"}) << -1
                         << "Przedział dat: " << true;
  QTest::newRow("year") << 6 << QStringList({"ET_szukanie", "cmb_rok"}) << 184
                        << "Wybierz rok: " << true;
  QTest::newRow("lowest") << 8 << QStringList({"ET_szukanie", "cmb_rok"}) << 184
                          << "Wybierz rok: " << true;
  // Only the time-of-day mode disables the column view and the chart button.
  QTest::newRow("time of day") << 9
                               << QStringList({"ET_szukanie", "cmb_rok", "et_pora", "cmb_pora2"})
                               << 184 << "Wybierz rok: " << false;
}

void TestSearchPage::modeShowsItsPickers() {
  QFETCH(int, mode);
  QFETCH(QStringList, shown);
  QFETCH(int, yearX);
  QFETCH(QString, prompt);
  QFETCH(bool, columnView);
  Fixture f;
  f.start();
  // From the search by time of day, so that every mode has to enable the column view again.
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(9);
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(4);
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(mode);
  // isHidden is used because an offscreen form may never be shown, and it reports only what the
  // mode hid or revealed.
  for (const char* name :
       {"ET_szukanie", "Data1", "Data2", "et_do", "cmb_miesiac", "cmb_rok", "et_pora", "cmb_pora2"})
    QCOMPARE(!f.child<QWidget>(name)->isHidden(), shown.contains(QLatin1String(name)));
  if (yearX >= 0)
    QCOMPARE(f.child<QWidget>("cmb_rok")->x(), yearX);
  if (!prompt.isEmpty())
    QCOMPARE(f.child<QLabel>("ET_szukanie")->text(), prompt);
  QCOMPARE(f.child<QAction>("Widoklisty1")->isEnabled(), columnView);
  QCOMPARE(f.child<QToolButton>("wykres2")->isEnabled(), columnView);
  // The month picker keeps the same month whichever mode was picked last.
  QCOMPARE(f.child<QComboBox>("cmb_miesiac")->currentText(), QStringLiteral("MARZEC"));
  if (mode == 9)
    QCOMPARE(f.child<QComboBox>("cmb_pora2")->currentText(), QStringLiteral("Na czczo"));
}

// Three 2021 rows over two days, and one 2020 row that the year search must leave out.
void TestSearchPage::yearSearchFillsGroupsAverageAndChart() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 100),
                                  measurement({2021, 1, 5}, 205, 2, "12:00"),
                                  measurement({2021, 2, 7}, 70), measurement({2020, 5, 5}, 90)});
  f.start();
  f.search(6);
  // Page 3 of the stack holds the results and page 2 the wizard.
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.groupHeaders(), QStringList({"2021-01-05", "2021-02-07"}));
  QCOMPARE(f.footers(), QStringList({"Średnia: 152", "Średnia: 70"})); // 152.5 to even
  // The 205 row is the second child of the first day, and column 4 holds the result.
  QCOMPARE(f.text(f.row(0, 1), 4), QStringLiteral("205"));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [3]"));
  auto* average = f.child<QLabel>("panel_srednia");
  // 100, 205 and 70 sum to 375, so the average over three rows is 125. It is shown with the
  // largest and smallest result and drawn navy, as averageLine gives for 125.
  QCOMPARE(average->text(), QStringLiteral("Średnia: [125]; Max wart: [205]; Min wart: [70]"));
  QCOMPARE(average->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  QCOMPARE(f.child<QLineEdit>("global_srednia")->text(), QStringLiteral("125"));
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(),
           QStringLiteral("Poziom glukozy we krwi - 2021"));
  QCOMPARE(f.form->resultsPage()->chartFeed().title,
           QStringLiteral("Poziom glukozy we krwi: 2021 - Średnia: [125]; Max wart: [205]; Min "
                          "wart: [70]"));
  // There is one chart point per listed row; the first day's group is left expanded and the wait
  // cursor is restored.
  QCOMPARE(f.form->resultsPage()->chartFeed().series[1].size(), std::size_t(3));
  QVERIFY(f.list()->isExpanded(f.topLevel(0)));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
}

void TestSearchPage::emptyResultStaysOnTheWizard_data() {
  QTest::addColumn<int>("mode");
  // The list mode and both extremes share the no-data path.
  QTest::newRow("list mode") << 6;
  QTest::newRow("highest") << 7;
  QTest::newRow("lowest") << 8;
}

void TestSearchPage::emptyResultStaysOnTheWizard() {
  QFETCH(int, mode);
  // An empty diary offers the current year alone.
  Fixture f;
  f.start();
  // The wizard page is set first, so staying on page 2 shows that the search did not move to the
  // results.
  f.child<QStackedWidget>("PC1")->setCurrentIndex(2);
  f.search(mode, QStringLiteral("2021"));
  QCOMPARE(f.page(), 2);
  // Exactly one message reports the empty result.
  QCOMPARE(f.prompts.callsOf(ScriptedPrompts::Kind::Message).size(), 1);
  QCOMPARE(f.prompts.last().title, QStringLiteral("Brak danych..."));
  QCOMPARE(f.prompts.last().text, kNothing);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [0]"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestSearchPage::missingDateStopsTheSearch() {
  Fixture f;
  f.start();
  // In range mode, an empty end date stops the search with a prompt naming that date, before any
  // caption is written or the refresh shows.
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(5);
  f.child<vermilo::DatePicker>("Data2")->clear();
  QTest::mouseClick(f.child<QPushButton>("pokaz_wyniki"), Qt::LeftButton);
  QCOMPARE(f.prompts.last().title, QStringLiteral("Wybierz datę"));
  QCOMPARE(f.prompts.last().text, QStringLiteral("Wybierz parameter Data do..."));
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(), QString());
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
}

// Two results tie at 250, yet the extreme gives a single top-level item with no children.
void TestSearchPage::highestOfAYearIsOneRowWithoutGroups() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2021, 1, 5}, 250), measurement({2021, 2, 5}, 250),
                                  measurement({2021, 3, 5}, 99)});
  f.start();
  f.search(7);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.topLevelCount(), 1);
  QCOMPARE(f.model()->rowCount(f.topLevel(0)), 0);
  QCOMPARE(f.text(f.topLevel(0), 4), QStringLiteral("250"));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
  // An extreme result leaves both average fields empty.
  QCOMPARE(f.child<QLabel>("panel_srednia")->text(), QString());
  QCOMPARE(f.child<QLineEdit>("global_srednia")->text(), QString());
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(),
           QStringLiteral("Maksymalny wynik pomiaru glukozy -2021"));
  QCOMPARE(f.form->resultsPage()->chartFeed().title,
           QStringLiteral("Maksymalny wynik pomiaru glukozy - 2021"));
  // The next list search shows the groups again.
  f.search(6);
  // The three rows fall on three days, hence three headers.
  QCOMPARE(f.groupHeaders().size(), 3);
}

// The first search looks up one date. The refresh runs after two more rows reach the file, one on
// that date and one on the day after.
void TestSearchPage::refreshRepeatsTheLastChoices() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 2, 1}, 100)});
  f.start();
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(2);
  f.child<vermilo::DatePicker>("Data1")->setDate(QDate(2021, 2, 1));
  QTest::mouseClick(f.child<QPushButton>("pokaz_wyniki"), Qt::LeftButton);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [1]"));
  vermilo::test::addMeasurements(
      f.folder.databasePath(), {measurement({2021, 2, 1}, 120, 1), measurement({2021, 2, 2}, 130)});
  QTest::mouseClick(f.child<QToolButton>("odswiez_liste"), Qt::LeftButton);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [2]"));
  // The refresh repeats the other-date choice, so only the new row of 2021-02-01 joins and the
  // next day stays out.
  QCOMPARE(f.groupHeaders(), QStringList({"2021-02-01"}));
}

void TestSearchPage::refreshAfterAReloadKeepsTheYear_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("month") << 4;
  QTest::newRow("year") << 6;
  QTest::newRow("highest") << 7;
  QTest::newRow("lowest") << 8;
  QTest::newRow("time of day") << 9;
}

// Closing any window of the program runs the deferred load again, which reads the year list
// anew; the refresh must still search the year the caption names.

void TestSearchPage::refreshAfterAReloadKeepsTheYear() {
  // Both years hold a row, so a refresh that searched the other year would list the wrong one.
  QFETCH(int, mode);
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {measurement({2020, 3, 5}, 150), measurement({2021, 3, 5}, 100)});
  f.start();
  f.search(mode, QStringLiteral("2020"));
  QCOMPARE(f.page(), 3);
  const QString caption = f.child<QLabel>("et_wyniki_gora")->text();
  QVERIFY2(caption.contains(QStringLiteral("2020")), qPrintable(caption));

  // Cleared, so that kLoaded appearing again proves Timer1Timer ran the load.
  f.child<QLabel>("et_laczenie")->clear();
  f.form->Timer1Timer();
  QCOMPARE(f.child<QLabel>("et_laczenie")->text(), kLoaded);
  // The reload kept 2020 selected in the year picker.
  QCOMPARE(f.child<QComboBox>("cmb_rok")->currentText(), QStringLiteral("2020"));

  QTest::mouseClick(f.child<QToolButton>("odswiez_liste"), Qt::LeftButton);
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.child<QLabel>("et_wyniki_gora")->text(), caption);
  const vermilo::ListTable table = f.form->resultsPage()->resultsListTable();
  QCOMPARE(table.rowCount(), 1);
  // Column 1 of the exported table is the date.
  QCOMPARE(table.row(0).at(1), QStringLiteral("2020-03-05"));
}

// The first search succeeds, so the later one starts from a filled list. The wizard page is then
// set and the table is dropped from the file under the open connection.
void TestSearchPage::failingStatementCleansUp() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {measurement({2021, 1, 5}, 100)});
  f.start();
  f.search(6);
  QCOMPARE(f.page(), 3);
  f.child<QStackedWidget>("PC1")->setCurrentIndex(2);
  vermilo::test::execOnFile(f.folder.databasePath(), QStringLiteral("DROP TABLE Dane"));
  f.search(6);
  // After the failure nothing of the search is left behind: the page, the cursor, the refresh
  // label and the list's updates all read as they did before it, and the count drops to zero.
  QCOMPARE(f.page(), 2);
  QCOMPARE(f.prompts.last().detail, int(vermilo::Prompts::Icon::Error));
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [0]"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(f.child<QWidget>("et_odswiez")->isHidden());
  QVERIFY(f.list()->updatesEnabled());
}

// Files written by other programs may leave a measurement's fields empty (null).

void TestSearchPage::rowsWithEmptyFields_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("field"); // emptied in the odd row (12:00, result 250)
  QTest::addColumn<int>("column");    // of the list where it shows
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("average"); // the average line
  QTest::addColumn<int>("points");      // on the chart's result line
  QTest::addColumn<QString>("footer");  // of the first day; none without groups
  // With the odd row counted, (100+200+250)/3 = 183.33 gives 183; without its result, (100+200)/2
  // = 150. The first day's footer is (100+250)/2 = 175 with the odd row and 100 without it.
  const QString withOdd = QStringLiteral("Średnia: [183]; Max wart: [250]; Min wart: [100]");
  const QString withoutOdd = QStringLiteral("Średnia: [150]; Max wart: [200]; Min wart: [100]");
  QTest::newRow("Insulina") << 6 << "Insulina" << 5 << "0,0" << withOdd << 3 << "Średnia: 175";
  QTest::newRow("Opis") << 6 << "Opis" << 6 << "" << withOdd << 3 << "Średnia: 175";
  // An empty time of day shows as an empty text, unlike code 7, which shows the no-time-of-day
  // caption.
  QTest::newRow("Pora") << 6 << "Pora" << 3 << "" << withOdd << 3 << "Średnia: 175";
  // An empty result drops the row from the averages and the chart, yet the row stays listed with
  // an empty result text.
  QTest::newRow("Wynik") << 6 << "Wynik" << 4 << "" << withoutOdd << 2 << "Średnia: 100";
  QTest::newRow("Wynik, by time of day")
      << 9 << "Wynik" << 4 << "" << withoutOdd << 2 << "Średnia: 100";
  // The highest result is the odd row itself, so its empty field shows while the average and the
  // footers stay blank.
  QTest::newRow("Insulina, highest") << 7 << "Insulina" << 5 << "0,0"
                                     << "" << 1 << "";
  QTest::newRow("Pora, highest") << 7 << "Pora" << 3 << ""
                                 << "" << 1 << "";
}

void TestSearchPage::rowsWithEmptyFields() {
  QFETCH(int, mode);
  QFETCH(QString, field);
  QFETCH(int, column);
  QFETCH(QString, shown);
  QFETCH(QString, average);
  QFETCH(int, points);
  QFETCH(QString, footer);
  Fixture f;
  const QString path = f.folder.databasePath();
  vermilo::test::addMeasurements(path,
                                 {measurement({2021, 1, 5}, 100), measurement({2021, 1, 6}, 200)});
  // The odd row is inserted whole with an SQL statement, then the one field this test row names is
  // set to NULL.
  vermilo::test::execOnFile(
      path, QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina) "
                           "VALUES ('2021-01-05', '12:00', 250, 13.8, 0, 'obiad', 1.5)"));
  vermilo::test::execOnFile(path, QStringLiteral("UPDATE Dane SET ") + field +
                                      QStringLiteral("=NULL WHERE Godz='12:00'"));
  f.start();
  f.search(mode);
  // Empty fields raise no message.
  QVERIFY(f.prompts.callsOf(ScriptedPrompts::Kind::Message).isEmpty());
  QCOMPARE(f.page(), 3);
  const vermilo::ListTable table = f.form->resultsPage()->resultsListTable();
  QCOMPARE(table.rowCount(), mode == 7 ? 1 : 3);
  QStringList odd;
  // The odd row is found by its 12:00 hour in column 2.
  for (int r = 0; r < table.rowCount(); ++r)
    if (table.row(r).at(2) == QLatin1String("12:00"))
      odd = table.row(r);
  QCOMPARE(odd.value(column), shown);
  QCOMPARE(f.status(), QStringLiteral("W sumie wyników: [%1]").arg(table.rowCount()));
  QCOMPARE(f.child<QLabel>("panel_srednia")->text(), average);
  QCOMPARE(f.form->resultsPage()->chartFeed().series[1].size(), std::size_t(points));
  if (!footer.isEmpty())
    QCOMPARE(f.footers().at(0), footer);
  QVERIFY(f.list()->updatesEnabled());
  // The last point still selects the last row, with or without a point for the odd row.
  f.form->resultsPage()->wykresClickSeries(1, points - 1);
  const auto selected = f.form->resultsPage()->selectedListRow();
  QVERIFY(selected);
  QCOMPARE(selected->subItems.at(3), mode == 7 ? QStringLiteral("250") : QStringLiteral("200"));
}

// A long search lets the window repaint, but a timer due meanwhile (the deferred load is one)
// runs only after it: the shared data sets it reads stay its own until it ends.
void TestSearchPage::timersWaitForTheSearch() {
  Fixture f;
  QList<Measurement> rows;
  // 3000 rows over 300 days give the year search many rows to read.
  for (int i = 0; i < 3000; ++i)
    rows << measurement(QDate(2021, 1, 1).addDays(i % 300), 80 + i % 120, i % 7);
  vermilo::test::addMeasurements(f.folder.databasePath(), rows);
  f.start();
  f.child<QComboBox>("cmb_wyniki")->setCurrentIndex(6);
  f.child<QComboBox>("cmb_rok")->setCurrentText(QStringLiteral("2021"));
  bool searching = false;
  bool firedDuringSearch = false;
  int fired = 0;
  // A real timer: a zero interval would be a posted call, which runs like a repaint.
  QTimer::singleShot(1, f.form.get(), [&] {
    ++fired;
    firedDuringSearch = searching;
  });
  QTest::qSleep(5); // due before the search starts
  // The click runs the whole search before returning, so the flag is true exactly while the search
  // runs.
  searching = true;
  f.form->searchPage()->pokaz_wynikiClick();
  searching = false;
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.form->resultsSnapshot().rows.size(), 3000);
  // QTRY_COMPARE spins the event loop until the overdue timer fires, which must be after the
  // search.
  QTRY_COMPARE(fired, 1);
  QVERIFY(!firedDuringSearch);
}

// QTEST_MAIN builds a full application, which the widgets need, unlike the GUI-less main of the
// data tests.
QTEST_MAIN(TestSearchPage)
#include "tst_search_page.moc"
