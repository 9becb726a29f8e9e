// Changing a listed row in the editor offscreen: the save, the way back and the refusals.
#include "tests/entry/editor_page_fixture.h"

class TestEditorChanges : public QObject {
  Q_OBJECT

private slots:
  // Each slot builds its own Fixture, so no database state passes from one test to the next.
  void changeOfAListedRow();
  void leavingAChangeGoesBackToTheList_data();
  void leavingAChangeGoesBackToTheList();
  void changeOntoAnotherRowsTimeOfDayIsRefused();
  void changeOfADeletedRowIsNoSave_data();
  void changeOfADeletedRowIsNoSave();
  void changeFindsTheCaption_data();
  void changeFindsTheCaption();
};

void TestEditorChanges::changeOfAListedRow() {
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {at(kToday.addDays(-1), 3, "13:00", 150), at(kToday, 0)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-13", "13:00", "Po obiedzie", "150", "4,5", "  obiad "}));
  QCOMPARE(f.page(), 1);
  // "1" in flaga marks a change, and "3" in cofnij_do names the results page to go back to.
  QCOMPARE(f.flag(), QStringLiteral("1"));
  QCOMPARE(f.child<QLineEdit>("cofnij_do")->text(), QStringLiteral("3"));
  QCOMPARE(f.child<QLineEdit>("item")->text(), QStringLiteral("2"));
  QCOMPARE(f.editor()->editingState().mode, EditorPage::EditingState::Mode::Change);
  QCOMPARE(f.editor()->editingState().id, std::optional<qint64>(ids[0]));
  QCOMPARE(f.editor()->editingState().listPosition, 2);
  QCOMPARE(f.editor()->editingState().returnPage, int(TForm1::PageResults));
  QCOMPARE(f.child<QLabel>("Panel2_caption")->text(),
           QStringLiteral("Edycja istniejącego wyniku pomiaru glukozy we krwi"));
  QCOMPARE(f.timeOfDay()->currentIndex(), 3);
  QCOMPARE(f.date()->date(), kToday.addDays(-1));
  QCOMPARE(f.hour()->hourText(), QStringLiteral("13:00"));
  QCOMPARE(f.result()->text(), QStringLiteral("150"));
  // "8,3" is the converted value of the result 150, written with a decimal comma.
  QCOMPARE(f.mmol()->text(), QStringLiteral("8,3"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("4,5")); // the row's, not the suggestion
  // While a change is open, the date, the hour and these two buttons stay disabled, so only the
  // result, time of day, insulin and description can be edited.
  for (const char* name : {"Data_wyn", "godz_wyn", "zapisz2", "Button2"})
    QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
  QCOMPARE(QApplication::focusWidget(), f.result());

  // Keeping the time of day is no duplicate; Enter saves and goes back to the list.
  f.typeResult(QStringLiteral("160"));
  f.typeInsulin(QStringLiteral("5"));
  // Enter in the result field saves, just as the save button does.
  QTest::keyClick(f.result(), Qt::Key_Return);
  // No prompt at all: keeping the row's own time of day must not count as a duplicate of itself.
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.stored("Wynik"), (QVariantList{160, 100}));
  // Insulin is stored as a real number, so the typed "5" reads back as 5.0; the untouched second
  // row holds 0.0.
  QCOMPARE(f.stored("Insulina"), (QVariantList{5.0, 0.0}));
  // The description "  obiad " was never retyped, yet it is stored trimmed.
  QCOMPARE(f.stored("Opis"), (QVariantList{"obiad", ""}));
  QCOMPARE(f.stored("Data"), (QVariantList{"2026-12-13", "2026-12-14"}));
  QCOMPARE(f.rows(), 2);
  QVERIFY(f.flag().isEmpty());
  // After a save the list stays the place to go back to, unlike after leaving without a save,
  // where cofnij_do is emptied.
  QCOMPARE(f.child<QLineEdit>("cofnij_do")->text(), QStringLiteral("3"));
  QCOMPARE(f.editor()->editingState().mode, EditorPage::EditingState::Mode::None);
  QCOMPARE(f.editor()->editingState().returnPage, int(TForm1::PageResults));
}

void TestEditorChanges::leavingAChangeGoesBackToTheList_data() {
  // Each way names how the editor is left: the Escape key, the button with this object name, or a
  // click on the QLabel Image8.
  QTest::addColumn<QString>("way");
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("Anuluj") << "Anuluj_nowy";
  QTest::newRow("back image") << "Image8";
}

void TestEditorChanges::leavingAChangeGoesBackToTheList() {
  QFETCH(QString, way);
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(f.folder.databasePath(), {at(kToday, 3)});
  f.start();
  f.editor()->openForChange(listRow(ids[0], {"2026-12-14", "08:00", "Po obiedzie", "100", "", ""}));
  QCOMPARE(f.page(), 1);
  if (way == QLatin1String("Esc"))
    QTest::keyClick(f.result(), Qt::Key_Escape);
  else if (way == QLatin1String("Anuluj_nowy"))
    f.click("Anuluj_nowy");
  else
    QTest::mouseClick(f.child<QLabel>("Image8"), Qt::LeftButton);
  QCOMPARE(f.page(), 3);
  // Once back, nothing more is owed to the list: a later leaving goes to the start page.
  QCOMPARE(f.editor()->editingState().returnPage, int(TForm1::PageStart));
  QVERIFY(f.child<QLineEdit>("cofnij_do")->text().isEmpty());
  // Leaving neither saves nor deletes anything: the single row is still there.
  QCOMPARE(f.rows(), 1);
  QVERIFY(f.prompts.calls().isEmpty());
}

void TestEditorChanges::changeOntoAnotherRowsTimeOfDayIsRefused() {
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {at(kToday, 3, "13:00", 150), at(kToday, 1, "09:00", 180)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-14", "13:00", "Po obiedzie", "150", "4", ""}));
  f.timeOfDay()->setCurrentIndex(1);
  f.click("Zapisz1");
  // The duplicate window appears once; the database keeps both times of day, and the editor stays
  // open with the change flag set.
  QCOMPARE(f.windows().size(), 1);
  QCOMPARE(f.windows()[0].title, QStringLiteral("Duplikat wyniku..."));
  QCOMPARE(f.stored("Pora"), (QVariantList{3, 1}));
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("1"));
  // Another free time of day is taken.
  f.prompts.clear();
  f.timeOfDay()->setCurrentIndex(2);
  f.click("Zapisz1");
  QVERIFY(f.prompts.calls().isEmpty());
  // Index 2 is free on that day, so the first row is saved with it.
  QCOMPARE(f.stored("Pora"), (QVariantList{2, 1}));
}

void TestEditorChanges::changeOfADeletedRowIsNoSave_data() {
  QTest::addColumn<bool>("enter"); // Enter in the result field, else "Zapisz i wyjdź"
  QTest::newRow("Zapisz i wyjdź") << false;
  QTest::newRow("Enter") << true;
}

// A row opened from an older list may have been deleted since; its UPDATE changes no row.
void TestEditorChanges::changeOfADeletedRowIsNoSave() {
  QFETCH(bool, enter);
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {at(kToday.addDays(-1), 3, "13:00", 150), at(kToday, 0)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-13", "13:00", "Po obiedzie", "150", "4,5", "obiad"}));
  vermilo::test::execOnFile(f.folder.databasePath(),
                            QStringLiteral("DELETE FROM Dane WHERE id=%1").arg(ids[0]));
  f.typeResult(QStringLiteral("160"));
  f.typeInsulin(QStringLiteral("5"));
  if (enter)
    QTest::keyClick(f.result(), Qt::Key_Return);
  else
    f.click("Zapisz1");

  QCOMPARE(f.boxes().size(), 1);
  QCOMPARE(f.boxes()[0].title, QStringLiteral("Błąd zapisu edycji rekordu"));
  // On failure QVERIFY2 prints the whole text; only its first line is fixed.
  QVERIFY2(f.boxes()[0].text.startsWith(QStringLiteral("Błąd zapisu!\n")),
           qPrintable(f.boxes()[0].text));
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("1"));
  // The editor keeps what was typed, so a failed save loses none of the input.
  QCOMPARE(f.result()->text(), QStringLiteral("160"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("5"));
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("obiad"));
  // Only today's untouched row is left, with its result of 100.
  QCOMPARE(f.stored("Wynik"), QVariantList{100});
  // No override cursor may be left behind after the failed save.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorChanges::changeFindsTheCaption_data() {
  QTest::addColumn<bool>("extended");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("code");
  QTest::newRow("Po śniadaniu") << true << "Po śniadaniu" << 1;
  QTest::newRow("Przed kolacją") << true << "Przed kolacją" << 4;
  QTest::newRow("Na czczo") << true << "Na czczo" << 0;
  QTest::newRow("Bez pory dnia keeps the choice") << true << "Bez pory dnia" << 5;
  // Each row gives a list caption and the index it should select; a caption that finds no entry
  // leaves the preset index 5 in place, and in simplified mode "Na czczo" is not found.
  QTest::newRow("simplified Na czczo keeps the choice") << false << "Na czczo" << 5;
}

void TestEditorChanges::changeFindsTheCaption() {
  QFETCH(bool, extended);
  QFETCH(QString, caption);
  QFETCH(int, code);
  Fixture f;
  if (!extended)
    vermilo::test::execOnFile(f.folder.databasePath(),
                              QStringLiteral("UPDATE Ustawienia SET Zapis=0"));
  f.start();
  // Presetting index 5 makes a failed caption lookup visible as the index staying at 5.
  f.timeOfDay()->setCurrentIndex(5);
  f.editor()->openForChange(listRow(1, {"2026-12-14", "13:00", caption, "150", "4", ""}));
  QCOMPARE(f.timeOfDay()->currentIndex(), code);
}

// QTEST_MAIN supplies main(), creating the QApplication and running every private slot; the moc
// include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestEditorChanges)
#include "tst_editor_changes.moc"
