// Saving from the editor offscreen: the two save buttons, the refusals and failed writes.
#include "tests/entry/editor_page_fixture.h"

// Each slot constructs its own Fixture; f.rows() and f.stored() read back what reached the diary
// file.
class TestEditorSaving : public QObject {
  Q_OBJECT

private slots:
  void saveAndLeave();
  void currentHourWhateverTheLocale_data();
  void currentHourWhateverTheLocale();
  void saveAndNextProposesTheNext();
  void enterSavesForTheNextMeasurement();
  void refusals_data();
  void refusals();
  void noDateChosen();
  void duplicateOfANewRow();
  void rowsWithoutTimeOfDayAreNoDuplicates();
  void failedWriteKeepsTheValues_data();
  void failedWriteKeepsTheValues();
};

void TestEditorSaving::saveAndLeave() {
  Fixture f;
  f.openEditor();
  f.typeResult(QStringLiteral("120"));
  f.insulin()->clear(); // an empty field stores 0
  // Blanks at both ends must be trimmed when the description is stored.
  f.description()->setPlainText(QStringLiteral("  po spacerze  "));
  // Zapisz1 saves and leaves the editor.
  f.click("Zapisz1");
  // Valid input must raise no prompt of any kind.
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.stored("Wynik"), QVariantList{120});
  // The mmol value is stored as the number 6.6, the value the editor shows as "6,6" for 120.
  QCOMPARE(f.stored("Wynik_mol"), QVariantList{6.6});
  QCOMPARE(f.stored("Insulina"), QVariantList{0.0});
  QCOMPARE(f.stored("Opis"), QVariantList{"po spacerze"});
  // Date and hour are stored as ISO-style text.
  QCOMPARE(f.stored("Data"), QVariantList{"2026-12-14"});
  QCOMPARE(f.stored("Godz"), QVariantList{"07:45"});
  // Leaving goes to page 0 and empties the flag and the fields.
  QCOMPARE(f.page(), 0);
  QVERIFY(f.flag().isEmpty());
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  // et_wynik keeps showing the result just saved.
  QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("120"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorSaving::currentHourWhateverTheLocale_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QTime>("now");
  QTest::addColumn<QString>("hour");
  // en_US writes its long time as "h:mm:ss AP": neither 24 hours nor a leading zero.
  QTest::newRow("en_US evening") << "en_US" << QTime(23, 15, 40) << "23:15";
  // A morning hour must get its leading zero: 9:05:07 becomes "09:05".
  QTest::newRow("en_US morning") << "en_US" << QTime(9, 5, 7) << "09:05";
  // Hour 0 must read "00", not 12 as a 12-hour clock writes it.
  QTest::newRow("en_US midnight") << "en_US" << QTime(0, 30) << "00:30";
  QTest::newRow("pl_PL evening") << "pl_PL" << QTime(23, 15, 40) << "23:15";
  QTest::newRow("pl_PL morning") << "pl_PL" << QTime(9, 5, 7) << "09:05";
}

void TestEditorSaving::currentHourWhateverTheLocale() {
  QFETCH(QString, locale);
  QFETCH(QTime, now);
  QFETCH(QString, hour);
  Fixture f;
  // The fixture's regional settings are replaced before the editor opens, so the proposal formats
  // the clock's time under that locale.
  f.regional = vermilo::RegionalSettings::fromLocale(QLocale(locale));
  // A fixed clock makes the expected hour known.
  f.clock.set(QDateTime(kToday, now));
  f.openEditor();
  QCOMPARE(f.hour()->hourText(), hour);
  f.hour()->clear();
  // After the hour is cleared, Button2 must fill it in again from the same clock.
  f.click("Button2");
  QCOMPARE(f.hour()->hourText(), hour);
  f.typeResult(QStringLiteral("120"));
  f.click("Zapisz1");
  QVERIFY(f.prompts.calls().isEmpty());
  // The stored hour must be the same 24-hour HH:mm text, whatever the locale.
  QCOMPARE(f.stored("Godz"), QVariantList{hour});
}

void TestEditorSaving::saveAndNextProposesTheNext() {
  Fixture f;
  f.openEditor();
  // The diary is empty, so the proposal starts at code 0.
  QCOMPARE(f.timeOfDay()->currentIndex(), 0);
  f.typeResult(QStringLiteral("95"));
  f.description()->setPlainText(QStringLiteral("rano"));
  // zapisz2 saves and stays in the editor for the next measurement.
  f.click("zapisz2");
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Pora"), QVariantList{0});
  // The stored 3.0 equals the built-in units for results 80 to 99 (see doseBands), filled in as 95
  // was typed.
  QCOMPARE(f.stored("Insulina"), QVariantList{3.0});
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  // The next proposal is code 1 on the same date, read after the row just written.
  QCOMPARE(f.timeOfDay()->currentIndex(), 1);
  QCOMPARE(f.date()->date(), kToday);
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.insulin()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  // The cleared form hands the focus back to the result field for the next value.
  QCOMPARE(QApplication::focusWidget(), f.result());
}

void TestEditorSaving::enterSavesForTheNextMeasurement() {
  Fixture f;
  f.openEditor();
  QTest::keyClicks(f.result(), QStringLiteral("140"));
  // Return in the result field saves like zapisz2: the page stays 1 and the code moves on to 1.
  QTest::keyClick(f.result(), Qt::Key_Return);
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.timeOfDay()->currentIndex(), 1);
  // The right button saves the same way.
  QTest::keyClicks(f.result(), QStringLiteral("150"));
  f.child<QAction>("edt_wynikRightButton")->trigger();
  // The two rows, with codes 0 and 1, show that the second save used the proposal made after the
  // first.
  QCOMPARE(f.stored("Pora"), (QVariantList{0, 1}));
  QCOMPARE(f.page(), 1);
}

// Each row breaks one field and gives the expected window title and text and the widget that
// should hold focus; an empty focus means the clicked button keeps it.
void TestEditorSaving::refusals_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("insulin");
  QTest::addColumn<QString>("hour");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("focus");

  // Title shared by the too-high result and both insulin refusals.
  const QString wrong = QStringLiteral("Błędny wynik...");
  QTest::newRow("no result") << "Zapisz1"
                             << ""
                             << "2"
                             << "10:00"
                             << "Wpisz wynik..."
                             << "Wpisz w polu otrzymany wynik pomiaru glukozy we krwi"
                             << "edt_wynik";
  // 5500 is refused as too high, while 5499 is accepted (see the logic checks).
  QTest::newRow("5500") << "zapisz2"
                        << "5500"
                        << "2"
                        << "10:00" << wrong
                        << "Wynik pomiaru jest błędny - za wysoki. Sprawdź wpisaną liczbę"
                        << "edt_wynik";
  // Empty insulin is refused only by zapisz2; Zapisz1 accepts it and stores 0.
  QTest::newRow("next with empty insulin") << "zapisz2"
                                           << "120"
                                           << ""
                                           << "10:00" << wrong << kInsulinText << "Insulina";
  // Zapisz1 still refuses insulin text that is not a number.
  QTest::newRow("leave with insulin not a number")
      << "Zapisz1"
      << "120"
      << "dwie"
      << "10:00" << wrong << kInsulinText << "Insulina";
  QTest::newRow("invalid hour") << "Zapisz1"
                                << "120"
                                << "2"
                                << "25:10"
                                << "Wpisz godzinę..."
                                << "Godzina pomiaru jest błędna. Wpisz poprawną godzinę..."
                                << "";
  // The partly filled hour "1" is refused just like an invalid one.
  QTest::newRow("hour not filled") << "zapisz2"
                                   << "120"
                                   << "2"
                                   << "1"
                                   << "Wpisz godzinę..."
                                   << "Godzina pomiaru jest błędna. Wpisz poprawną godzinę..."
                                   << "";
}

void TestEditorSaving::refusals() {
  QFETCH(QString, button);
  QFETCH(QString, result);
  QFETCH(QString, insulin);
  QFETCH(QString, hour);
  QFETCH(QString, title);
  QFETCH(QString, text);
  QFETCH(QString, focus);
  Fixture f;
  f.openEditor();
  f.typeResult(result);
  f.typeInsulin(insulin);
  f.hour()->setHourText(hour);
  // A description is set so the test can show it survives the refusal.
  f.description()->setPlainText(QStringLiteral("opis"));
  // A mouse click also gives the button focus, which the empty focus column relies on.
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
  QCOMPARE(f.windows().size(), 1);
  QCOMPARE(f.windows()[0].title, title);
  QCOMPARE(f.windows()[0].text, text);
  // Every refusal row expects exactly one window with detail 1.
  QCOMPARE(f.windows()[0].detail, 1);
  // The hour's refusal leaves the focus where the click put it.
  QCOMPARE(focusedName(), focus.isEmpty() ? button : focus);
  // Nothing is written, and the typed values, the page and the flag stay as they were.
  QCOMPARE(f.rows(), 0);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.result()->text(), result);
  QCOMPARE(f.insulin()->text(), insulin);
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("opis"));
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorSaving::noDateChosen() {
  Fixture f;
  f.openEditor();
  f.typeResult(QStringLiteral("120"));
  // With no date, the date check fails before any other.
  f.date()->clear();
  f.click("Zapisz1");
  // This refusal comes as a box, recorded apart from the windows the other refusals use.
  QCOMPARE(f.boxes().size(), 1);
  QCOMPARE(f.boxes()[0].title, QStringLiteral("Wybierz datę"));
  QCOMPARE(f.boxes()[0].text, QStringLiteral("Wybierz Datę pomiaru..."));
  // Label6 switches to its prompt text when no date is set.
  QCOMPARE(f.child<QLabel>("Label6")->text(), QStringLiteral("Data pomiaru (Wybierz datę...)"));
  // The focus may sit on the date widget itself or on a child of it.
  QVERIFY(f.date()->isAncestorOf(QApplication::focusWidget()) ||
          QApplication::focusWidget() == f.date());
  QCOMPARE(f.rows(), 0);
  QCOMPARE(f.result()->text(), QStringLiteral("120"));
}

void TestEditorSaving::duplicateOfANewRow() {
  Fixture f;
  // A row already stands today with code 3, so the proposal is code 4.
  vermilo::test::addMeasurements(f.folder.databasePath(), {at(kToday, 3)});
  f.openEditor();
  QCOMPARE(f.timeOfDay()->currentIndex(), 4);
  // Choosing 3 again collides with that row.
  f.timeOfDay()->setCurrentIndex(3);
  f.typeResult(QStringLiteral("130"));
  f.click("Zapisz1");
  QCOMPARE(f.windows().size(), 1);
  QCOMPARE(f.windows()[0].title, QStringLiteral("Duplikat wyniku..."));
  // The message gives the chosen time of day's caption and the date in the default regional
  // format.
  QCOMPARE(f.windows()[0].text, QStringLiteral("W bazie danych jest już wpisany wynik dla:\n"
                                               "Pora dnia: PO OBIEDZIE\nData: 2026-12-14"));
  // Only the earlier row is stored, and the typed result stays in the field.
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.result()->text(), QStringLiteral("130"));
  QCOMPARE(f.page(), 1);
}

void TestEditorSaving::rowsWithoutTimeOfDayAreNoDuplicates() {
  Fixture f;
  f.openEditor();
  for (const char* result : {"100", "110", "120"}) {
    // Set on every pass, because zapisz2 moves the combo on to the next proposal.
    f.timeOfDay()->setCurrentIndex(7);
    f.typeResult(QString::fromLatin1(result));
    f.click("zapisz2");
  }
  // Three rows with code 7 on one date raise no duplicate refusal.
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Pora"), (QVariantList{7, 7, 7}));
}

void TestEditorSaving::failedWriteKeepsTheValues_data() {
  QTest::addColumn<bool>("locked"); // another program holds the file; else read-only
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("engineSays");
  // engineSays is a word the box text must contain from the engine's own error message.
  QTest::newRow("read-only, save and leave") << false << "Zapisz1"
                                             << "readonly";
  QTest::newRow("read-only, save and next") << false << "zapisz2"
                                            << "readonly";
  QTest::newRow("locked by another program") << true << "Zapisz1"
                                             << "locked";
}

void TestEditorSaving::failedWriteKeepsTheValues() {
  QFETCH(bool, locked);
  QFETCH(QString, button);
  QFETCH(QString, engineSays);
  Fixture f;
  f.openEditor();
  // Permissions do not stop a privileged user, so the engine itself refuses the write.
  QSqlQuery own(f.diary->Polacz.database());
  const QString other = QStringLiteral("other_program");
  {
    // The local handles end with this block; the connection itself stays open under its name until
    // it is closed below.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
    db.setDatabaseName(f.folder.databasePath());
    QVERIFY(db.open());
    if (locked) {
      // A 50 ms busy timeout makes the write fail soon instead of waiting long for the lock.
      QVERIFY(own.exec(QStringLiteral("PRAGMA busy_timeout=50")));
      // Readers may still read, so the checks pass and only the write meets the lock.
      QSqlQuery hold(db);
      // BEGIN IMMEDIATE takes SQLite's reserved lock on the other connection; the transaction
      // outlives the hold object and lasts until that connection is closed.
      QVERIFY2(hold.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(hold.lastError().text()));
    } else {
      // query_only makes SQLite refuse every write on the program's connection, so its error text
      // contains "readonly".
      QVERIFY(own.exec(QStringLiteral("PRAGMA query_only=1")));
    }
    own.finish();
  }
  f.typeResult(QStringLiteral("120"));
  f.typeInsulin(QStringLiteral("3,5"));
  f.description()->setPlainText(QStringLiteral("po obiedzie"));
  f.timeOfDay()->setCurrentIndex(2);
  // The checks read the file and pass; only the write is refused.
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);

  // The failure comes as one box whose text starts with a fixed line and carries the engine's
  // message.
  QCOMPARE(f.boxes().size(), 1);
  QCOMPARE(f.boxes()[0].title, QStringLiteral("Błąd zapisu edycji rekordu"));
  QVERIFY2(f.boxes()[0].text.startsWith(QStringLiteral("Błąd zapisu!\n")),
           qPrintable(f.boxes()[0].text));
  QVERIFY2(f.boxes()[0].text.contains(engineSays), qPrintable(f.boxes()[0].text));
  // All typed values and the chosen code 2 remain, so the save can be tried again.
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(f.result()->text(), QStringLiteral("120"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("3,5"));
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("po obiedzie"));
  QCOMPARE(f.timeOfDay()->currentIndex(), 2);
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  // Closing the other connection ends its open transaction and frees the lock; removeDatabase then
  // drops the name.
  QSqlDatabase::database(other).close();
  QSqlDatabase::removeDatabase(other);
  // Turns query_only off; in the locked row it was never on, and this changes nothing.
  QVERIFY(own.exec(QStringLiteral("PRAGMA query_only=0")));
  // The failed click left no row.
  QCOMPARE(f.rows(), 0);
  // Once the file takes writes again, the same values are saved.
  f.prompts.clear();
  // The same values, clicked again, are now saved with no prompt.
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Opis"), QVariantList{"po obiedzie"});
}

QTEST_MAIN(TestEditorSaving)
#include "tst_editor_saving.moc"
