// The measurement editor page offscreen: opening, its fields, its mode caption and layout.
#include "tests/entry/editor_page_fixture.h"

class TestEditorPage : public QObject {
  Q_OBJECT

private slots:
  void openingProposesTheNextMeasurement();
  void nightShownStays();
  void openingResetsAnEarlierChange();
  void typingTheResult_data();
  void typingTheResult();
  void clearButtonEmptiesTheResult();
  void insulinOnLeaving_data();
  void insulinOnLeaving();
  void descriptionHoldsAtMost255();
  void modeLabelOpensTheSettings();
  void nothingClipped_data();
  void nothingClipped();
};

void TestEditorPage::openingProposesTheNextMeasurement() {
  Fixture f;
  // Three rows on yesterday with codes 0, 1 and 2 leave that day unfinished, so the editor must
  // stay on that date rather than move to today.
  vermilo::test::addMeasurements(
      f.folder.databasePath(),
      {at(kToday.addDays(-1), 0), at(kToday.addDays(-1), 1), at(kToday.addDays(-1), 2)});
  f.openEditor();
  QCOMPARE(f.date()->date(), kToday.addDays(-1));
  // kToday.addDays(-1) is 2026-12-13, a Sunday, hence the weekday shown in Label6.
  QCOMPARE(f.child<QLabel>("Label6")->text(), QStringLiteral("Data pomiaru (NIEDZIELA)"));
  // Codes 0 to 2 are taken on the proposed day, so the time of day must move on to code 3.
  QCOMPARE(f.timeOfDay()->currentIndex(), 3);
  QCOMPARE(f.hour()->hourText(), QStringLiteral("07:45"));
  // The flag reads "0" right after opening, and again after F2 follows an earlier change.
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(f.child<QLabel>("Panel2_caption")->text(),
           QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"));
  // Opening must leave the focus in the result field.
  QCOMPARE(QApplication::focusWidget(), f.result());
  // No override cursor may remain set once the editor has opened.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The fields a person types into show it by their colour.
  QCOMPARE(f.result()->palette().color(QPalette::Base),
           f.result()->palette().color(QPalette::ToolTipBase));
}

// Code 6 is picked while the main form runs but before the editor opens; that is the code F2
// passes on as the shown one.
void TestEditorPage::nightShownStays() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {at(kToday.addDays(-2), 0), at(kToday.addDays(-2), 1)});
  f.start();
  f.timeOfDay()->setCurrentIndex(6);
  // The latest day, two days back, holds only codes 0 and 1, so the day is unfinished and the
  // shown night code is kept instead of the next code, 2.
  QTest::keyClick(f.form.get(), Qt::Key_F2);
  QCOMPARE(f.date()->date(), kToday.addDays(-2));
  QCOMPARE(f.timeOfDay()->currentText(), QStringLiteral("NOC"));
}

void TestEditorPage::openingResetsAnEarlierChange() {
  Fixture f;
  const auto ids =
      vermilo::test::addMeasurements(f.folder.databasePath(), {at(kToday.addDays(-1), 3)});
  f.start();
  // Puts the editor into change mode for the stored row, with list texts unlike that row.
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-13", "08:00", "Po obiedzie", "150", "4", "x"}));
  // Escape must leave the editor for page 3.
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  QCOMPARE(f.page(), 3);
  // F2 must now open a new entry, not the earlier change: empty id, cleared fields and the caption
  // for a new result.
  QTest::keyClick(f.form.get(), Qt::Key_F2);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QVERIFY(f.child<QLineEdit>("id")->text().isEmpty());
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.insulin()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  // All four controls must be enabled on the new entry, whatever state the change left them in.
  for (const char* name : {"Data_wyn", "godz_wyn", "zapisz2", "Button2"})
    QVERIFY2(f.child<QWidget>(name)->isEnabled(), name);
  QCOMPARE(f.child<QLabel>("Panel2_caption")->text(),
           QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"));
}

// Only 100 is covered by the Dawkowanie row the test inserts; 181, 90 and 125 get built-in doses,
// and 9 is below every band, so the insulin typed before stays.
void TestEditorPage::typingTheResult_data() {
  QTest::addColumn<QString>("before"); // insulin already in the field
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("mmol");
  QTest::addColumn<QString>("insulin");
  QTest::newRow("100 from the dose table") << ""
                                           << "100"
                                           << "5,5"
                                           << "3,5";
  QTest::newRow("181") << ""
                       << "181"
                       << "10,0"
                       << "7";
  QTest::newRow("90") << ""
                      << "90"
                      << "5,0"
                      << "3";
  QTest::newRow("9 keeps the insulin") << "7"
                                       << "9"
                                       << "0,5"
                                       << "7";
  QTest::newRow("125 built in") << ""
                                << "125"
                                << "6,9"
                                << "5";
}

void TestEditorPage::typingTheResult() {
  QFETCH(QString, before);
  QFETCH(QString, typed);
  QFETCH(QString, mmol);
  QFETCH(QString, insulin);
  Fixture f;
  // The one dose row covers 100 to 124 with 3.5, shown with the regional comma as "3,5".
  vermilo::test::execOnFile(f.folder.databasePath(),
                            QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, "
                                           "Liczba_do) VALUES ('x', 3.5, 100, 124)"));
  f.openEditor();
  f.insulin()->setText(before);
  // keyClicks sends one key per character, so the field passes through each prefix; only the
  // values after the last key are checked.
  QTest::keyClicks(f.result(), typed);
  QCOMPARE(f.mmol()->text(), mmol);
  QCOMPARE(f.insulin()->text(), insulin);
  // Letters do not get in.
  QTest::keyClicks(f.result(), QStringLiteral("a,-"));
  // The comma and minus are refused as well, so the text still equals what was typed before.
  QCOMPARE(f.result()->text(), typed);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorPage::clearButtonEmptiesTheResult() {
  Fixture f;
  f.openEditor();
  QTest::keyClicks(f.result(), QStringLiteral("120"));
  // Focus is moved away first, so the check below shows that the clear action itself returns it to
  // the result field.
  f.description()->setFocus();
  // The left action of the result field empties the result and, with it, the derived mmol and
  // insulin.
  f.child<QAction>("edt_wynikLeftButton")->trigger();
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.mmol()->text().isEmpty());
  QVERIFY(f.insulin()->text().isEmpty());
  QCOMPARE(QApplication::focusWidget(), f.result());
}

void TestEditorPage::insulinOnLeaving_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("left");
  QTest::newRow("1.5 becomes 1,5") << "1.5"
                                   << "1,5";
  QTest::newRow("1,5 stays") << "1,5"
                             << "1,5";
}

void TestEditorPage::insulinOnLeaving() {
  QFETCH(QString, typed);
  QFETCH(QString, left);
  Fixture f;
  f.openEditor();
  f.insulin()->setFocus();
  f.typeInsulin(typed);
  // Tab takes the focus out of the insulin field; leaving it is what replaces a typed dot with the
  // comma.
  QTest::keyClick(f.insulin(), Qt::Key_Tab);
  QVERIFY(!f.insulin()->hasFocus());
  QCOMPARE(f.insulin()->text(), left);
}

void TestEditorPage::descriptionHoldsAtMost255() {
  Fixture f;
  f.openEditor();
  f.description()->setFocus();
  // 250 characters fill the field to 5 below its limit of 255.
  QTest::keyClicks(f.description(), QString(250, QLatin1Char('a')));
  // Of these 9 characters only the first 5 fit, so the text stops at 255 characters.
  QTest::keyClicks(f.description(), QStringLiteral("bcdefghij"));
  QCOMPARE(f.description()->toPlainText(),
           QString(250, QLatin1Char('a')) + QStringLiteral("bcdef"));
}

void TestEditorPage::modeLabelOpensTheSettings() {
  Fixture f;
  f.openEditor();
  QString opened;
  // The prompt recorder answers the dialog instead of running it modally; it keeps the title and
  // rejects, so the test does not wait.
  f.prompts.answerDialog([&opened](QDialog& dialog) {
    opened = dialog.windowTitle();
    return static_cast<int>(QDialog::Rejected);
  });
  // A left click on the et_zapis label must open the dialog titled Ustawienia.
  QTest::mouseClick(f.child<QLabel>("et_zapis"), Qt::LeftButton);
  QCOMPARE(opened, QStringLiteral("Ustawienia"));
}

void TestEditorPage::nothingClipped_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("simplified");
  QTest::addColumn<bool>("panelOpen");
  QTest::newRow("1042x668") << QSize(1042, 668) << false << false;
  // 770x530 is checked twice, once with the panel open in simplified mode and once with it closed.
  QTest::newRow("smallest, panel open, simplified") << QSize(770, 530) << true << true;
  QTest::newRow("smallest, panel closed") << QSize(770, 530) << false << false;
}

void TestEditorPage::nothingClipped() {
  QFETCH(QSize, size);
  QFETCH(bool, simplified);
  QFETCH(bool, panelOpen);
  Fixture f;
  // Zapis is 0 for the simplified rows and 1 otherwise, written to the file before the editor
  // opens.
  vermilo::test::execOnFile(
      f.folder.databasePath(),
      QStringLiteral("UPDATE Ustawienia SET auto_zwijanie=0, Zapis=%1").arg(simplified ? 0 : 1));
  f.openEditor();
  if (panelOpen)
    f.form->openNavigation();
  else
    f.form->closeNavigation();
  f.form->resize(size);
  // QTRY_COMPARE polls, because the resize may not take effect at once on the offscreen platform.
  QTRY_COMPARE(f.form->size(), size);
  // Lets pending layout updates run before any geometry is read.
  QApplication::processEvents();
  QWidget* page = f.child<QWidget>("A_Nowy");
  const QRect area = page->rect();
  // Every visible descendant of A_Nowy is checked; Qt's internal children named qt_ are skipped.
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->objectName().startsWith(QLatin1String("qt_")))
      continue;
    // The position is mapped into page coordinates, so nested widgets are measured against the
    // page's own rectangle.
    const QRect r(widget->mapTo(page, QPoint(0, 0)), widget->size());
    // Class and object name go into each failure message to name the clipped widget.
    const QByteArray what =
        widget->metaObject()->className() + QByteArray(" ") + widget->objectName().toUtf8();
    QVERIFY2(area.contains(r), what.constData());
    // Buttons and combo boxes must be at least as wide as their size hint.
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget))
      QVERIFY2(widget->width() >= widget->sizeHint().width(), what.constData());
    // A single-line label needs its full hint width.
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap())
      QVERIFY2(label->width() >= label->sizeHint().width(), what.constData());
    // A word-wrapped label may be narrower than its hint, but must be tall enough for its text
    // wrapped at its actual width.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap())
      QVERIFY2(label->height() >= label->heightForWidth(label->width()), what.constData());
  }
  // The result field must keep a height of at least 58 pixels at every size and mode.
  QVERIFY(f.result()->height() >= 58);
}

QTEST_MAIN(TestEditorPage)
#include "tst_editor_page.moc"
