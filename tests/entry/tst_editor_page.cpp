// The measurement editor page offscreen: opening, typing, saving, refusals and changes.
#include "app/main_window.h"
#include "data/clock.h"
#include "data/regional_settings.h"
#include "entry/editor_page.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/hour_edit.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/measurements.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/scripted_shell.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using vermilo::EditorPage;
using vermilo::ListRow;
using vermilo::TForm1;
using vermilo::test::Measurement;
using vermilo::test::ScriptedPrompts;

namespace {

const QString kLoaded = vermilo::test::MainWindowFixture::loadedText();
const QDate kToday(2026, 12, 14); // a Monday
const QString kInsulinText = QStringLiteral("Pole: Jednostek insuliny jest błędne. Oczekuje się "
                                            "liczby całkowitej lub rzeczywistej np. 3,5");

struct Fixture : vermilo::test::MainWindowFixture {
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(7, 45, 10))) {}

  // Started, with the editor opened for a new measurement by F2.
  void openEditor() {
    start();
    QTest::keyClick(form.get(), Qt::Key_F2);
    QCOMPARE(page(), 1);
  }
  EditorPage* editor() const { return form->findChild<EditorPage*>(); }
  QLineEdit* result() const { return child<QLineEdit>("edt_wynik"); }
  QLineEdit* insulin() const { return child<QLineEdit>("Insulina"); }
  QLineEdit* mmol() const { return child<QLineEdit>("mol"); }
  QPlainTextEdit* description() const { return child<QPlainTextEdit>("opis"); }
  vermilo::HourEdit* hour() const { return child<vermilo::HourEdit>("godz_wyn"); }
  QComboBox* timeOfDay() const { return child<QComboBox>("cmb_pora"); }
  vermilo::DatePicker* date() const { return child<vermilo::DatePicker>("Data_wyn"); }
  QString flag() const { return child<QLineEdit>("flaga")->text(); }
  void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
  void typeResult(const QString& text) {
    result()->clear();
    QTest::keyClicks(result(), text);
  }
  void typeInsulin(const QString& text) {
    insulin()->clear();
    QTest::keyClicks(insulin(), text);
  }
  int rows() const {
    return vermilo::test::rowCount(folder.databasePath(), QStringLiteral("Dane"));
  }
  // One stored column of every row, in id order.
  QVariantList stored(const QString& column) const {
    QVariantList values;
    QSqlQuery query(diary->Polacz.database());
    query.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Dane ORDER BY id"));
    while (query.next())
      values << query.value(0);
    return values;
  }
  QList<ScriptedPrompts::Call> windows() const {
    return prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
  }
  QList<ScriptedPrompts::Call> boxes() const {
    return prompts.callsOf(ScriptedPrompts::Kind::Message);
  }
};

Measurement at(const QDate& date, int code, const QString& hour = QStringLiteral("08:00"),
               int result = 100) {
  Measurement m;
  m.date = date;
  m.code = code;
  m.hour = hour;
  m.result = result;
  return m;
}

QString focusedName() {
  const QWidget* widget = QApplication::focusWidget();
  return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
}

ListRow listRow(qint64 id, const QStringList& subItems) {
  ListRow row;
  row.position = 2;
  row.id = QString::number(id);
  row.subItems = subItems;
  return row;
}

} // namespace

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
  void changeOfAListedRow();
  void leavingAChangeGoesBackToTheList_data();
  void leavingAChangeGoesBackToTheList();
  void changeOntoAnotherRowsTimeOfDayIsRefused();
  void changeOfADeletedRowIsNoSave_data();
  void changeOfADeletedRowIsNoSave();
  void changeFindsTheCaption_data();
  void changeFindsTheCaption();
  void descriptionHoldsAtMost255();
  void modeLabelOpensTheSettings();
  void nothingClipped_data();
  void nothingClipped();
};

void TestEditorPage::openingProposesTheNextMeasurement() {
  Fixture f;
  vermilo::test::addMeasurements(
      f.folder.databasePath(),
      {at(kToday.addDays(-1), 0), at(kToday.addDays(-1), 1), at(kToday.addDays(-1), 2)});
  f.openEditor();
  QCOMPARE(f.date()->date(), kToday.addDays(-1));
  QCOMPARE(f.child<QLabel>("Label6")->text(), QStringLiteral("Data pomiaru (NIEDZIELA)"));
  QCOMPARE(f.timeOfDay()->currentIndex(), 3);
  QCOMPARE(f.hour()->hourText(), QStringLiteral("07:45"));
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(f.child<QLabel>("Panel2_caption")->text(),
           QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"));
  QCOMPARE(QApplication::focusWidget(), f.result());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  // The fields a person types into show it by their colour.
  QCOMPARE(f.result()->palette().color(QPalette::Base),
           f.result()->palette().color(QPalette::ToolTipBase));
}

void TestEditorPage::nightShownStays() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(),
                                 {at(kToday.addDays(-2), 0), at(kToday.addDays(-2), 1)});
  f.start();
  f.timeOfDay()->setCurrentIndex(6);
  QTest::keyClick(f.form.get(), Qt::Key_F2);
  QCOMPARE(f.date()->date(), kToday.addDays(-2));
  QCOMPARE(f.timeOfDay()->currentText(), QStringLiteral("NOC"));
}

void TestEditorPage::openingResetsAnEarlierChange() {
  Fixture f;
  const auto ids =
      vermilo::test::addMeasurements(f.folder.databasePath(), {at(kToday.addDays(-1), 3)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-13", "08:00", "Po obiedzie", "150", "4", "x"}));
  QTest::keyClick(f.form.get(), Qt::Key_Escape);
  QCOMPARE(f.page(), 3);
  QTest::keyClick(f.form.get(), Qt::Key_F2);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QVERIFY(f.child<QLineEdit>("id")->text().isEmpty());
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.insulin()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  for (const char* name : {"Data_wyn", "godz_wyn", "zapisz2", "Button2"})
    QVERIFY2(f.child<QWidget>(name)->isEnabled(), name);
  QCOMPARE(f.child<QLabel>("Panel2_caption")->text(),
           QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi"));
}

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
  vermilo::test::execOnFile(f.folder.databasePath(),
                            QStringLiteral("INSERT INTO Dawkowanie (Krew, Dawka, Liczba_od, "
                                           "Liczba_do) VALUES ('x', 3.5, 100, 124)"));
  f.openEditor();
  f.insulin()->setText(before);
  QTest::keyClicks(f.result(), typed);
  QCOMPARE(f.mmol()->text(), mmol);
  QCOMPARE(f.insulin()->text(), insulin);
  // Letters do not get in.
  QTest::keyClicks(f.result(), QStringLiteral("a,-"));
  QCOMPARE(f.result()->text(), typed);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorPage::clearButtonEmptiesTheResult() {
  Fixture f;
  f.openEditor();
  QTest::keyClicks(f.result(), QStringLiteral("120"));
  f.description()->setFocus();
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
  QTest::keyClick(f.insulin(), Qt::Key_Tab);
  QVERIFY(!f.insulin()->hasFocus());
  QCOMPARE(f.insulin()->text(), left);
}

void TestEditorPage::saveAndLeave() {
  Fixture f;
  f.openEditor();
  f.typeResult(QStringLiteral("120"));
  f.insulin()->clear(); // an empty field stores 0
  f.description()->setPlainText(QStringLiteral("  po spacerze  "));
  f.click("Zapisz1");
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.stored("Wynik"), QVariantList{120});
  QCOMPARE(f.stored("Wynik_mol"), QVariantList{6.6});
  QCOMPARE(f.stored("Insulina"), QVariantList{0.0});
  QCOMPARE(f.stored("Opis"), QVariantList{"po spacerze"});
  QCOMPARE(f.stored("Data"), QVariantList{"2026-12-14"});
  QCOMPARE(f.stored("Godz"), QVariantList{"07:45"});
  QCOMPARE(f.page(), 0);
  QVERIFY(f.flag().isEmpty());
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  QCOMPARE(f.child<QLabel>("et_wynik")->text(), QStringLiteral("120"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorPage::currentHourWhateverTheLocale_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QTime>("now");
  QTest::addColumn<QString>("hour");
  // en_US writes its long time as "h:mm:ss AP": neither 24 hours nor a leading zero.
  QTest::newRow("en_US evening") << "en_US" << QTime(23, 15, 40) << "23:15";
  QTest::newRow("en_US morning") << "en_US" << QTime(9, 5, 7) << "09:05";
  QTest::newRow("en_US midnight") << "en_US" << QTime(0, 30) << "00:30";
  QTest::newRow("pl_PL evening") << "pl_PL" << QTime(23, 15, 40) << "23:15";
  QTest::newRow("pl_PL morning") << "pl_PL" << QTime(9, 5, 7) << "09:05";
}

void TestEditorPage::currentHourWhateverTheLocale() {
  QFETCH(QString, locale);
  QFETCH(QTime, now);
  QFETCH(QString, hour);
  Fixture f;
  f.regional = vermilo::RegionalSettings::fromLocale(QLocale(locale));
  f.clock.set(QDateTime(kToday, now));
  f.openEditor();
  QCOMPARE(f.hour()->hourText(), hour);
  f.hour()->clear();
  f.click("Button2");
  QCOMPARE(f.hour()->hourText(), hour);
  f.typeResult(QStringLiteral("120"));
  f.click("Zapisz1");
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Godz"), QVariantList{hour});
}

void TestEditorPage::saveAndNextProposesTheNext() {
  Fixture f;
  f.openEditor();
  QCOMPARE(f.timeOfDay()->currentIndex(), 0);
  f.typeResult(QStringLiteral("95"));
  f.description()->setPlainText(QStringLiteral("rano"));
  f.click("zapisz2");
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Pora"), QVariantList{0});
  QCOMPARE(f.stored("Insulina"), QVariantList{3.0});
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(f.timeOfDay()->currentIndex(), 1);
  QCOMPARE(f.date()->date(), kToday);
  QVERIFY(f.result()->text().isEmpty());
  QVERIFY(f.insulin()->text().isEmpty());
  QVERIFY(f.description()->toPlainText().isEmpty());
  QCOMPARE(QApplication::focusWidget(), f.result());
}

void TestEditorPage::enterSavesForTheNextMeasurement() {
  Fixture f;
  f.openEditor();
  QTest::keyClicks(f.result(), QStringLiteral("140"));
  QTest::keyClick(f.result(), Qt::Key_Return);
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.timeOfDay()->currentIndex(), 1);
  // The right button saves the same way.
  QTest::keyClicks(f.result(), QStringLiteral("150"));
  f.child<QAction>("edt_wynikRightButton")->trigger();
  QCOMPARE(f.stored("Pora"), (QVariantList{0, 1}));
  QCOMPARE(f.page(), 1);
}

void TestEditorPage::refusals_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("insulin");
  QTest::addColumn<QString>("hour");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("focus");

  const QString wrong = QStringLiteral("Błędny wynik...");
  QTest::newRow("no result") << "Zapisz1"
                             << ""
                             << "2"
                             << "10:00"
                             << "Wpisz wynik..."
                             << "Wpisz w polu otrzymany wynik pomiaru glukozy we krwi"
                             << "edt_wynik";
  QTest::newRow("5500") << "zapisz2"
                        << "5500"
                        << "2"
                        << "10:00" << wrong
                        << "Wynik pomiaru jest błędny - za wysoki. Sprawdź wpisaną liczbę"
                        << "edt_wynik";
  QTest::newRow("next with empty insulin") << "zapisz2"
                                           << "120"
                                           << ""
                                           << "10:00" << wrong << kInsulinText << "Insulina";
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
  QTest::newRow("hour not filled") << "zapisz2"
                                   << "120"
                                   << "2"
                                   << "1"
                                   << "Wpisz godzinę..."
                                   << "Godzina pomiaru jest błędna. Wpisz poprawną godzinę..."
                                   << "";
}

void TestEditorPage::refusals() {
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
  f.description()->setPlainText(QStringLiteral("opis"));
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
  QCOMPARE(f.windows().size(), 1);
  QCOMPARE(f.windows()[0].title, title);
  QCOMPARE(f.windows()[0].text, text);
  QCOMPARE(f.windows()[0].detail, 1);
  // The hour's refusal leaves the focus where the click put it.
  QCOMPARE(focusedName(), focus.isEmpty() ? button : focus);
  QCOMPARE(f.rows(), 0);
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.result()->text(), result);
  QCOMPARE(f.insulin()->text(), insulin);
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("opis"));
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorPage::noDateChosen() {
  Fixture f;
  f.openEditor();
  f.typeResult(QStringLiteral("120"));
  f.date()->clear();
  f.click("Zapisz1");
  QCOMPARE(f.boxes().size(), 1);
  QCOMPARE(f.boxes()[0].title, QStringLiteral("Wybierz datę"));
  QCOMPARE(f.boxes()[0].text, QStringLiteral("Wybierz Datę pomiaru..."));
  QCOMPARE(f.child<QLabel>("Label6")->text(), QStringLiteral("Data pomiaru (Wybierz datę...)"));
  QVERIFY(f.date()->isAncestorOf(QApplication::focusWidget()) ||
          QApplication::focusWidget() == f.date());
  QCOMPARE(f.rows(), 0);
  QCOMPARE(f.result()->text(), QStringLiteral("120"));
}

void TestEditorPage::duplicateOfANewRow() {
  Fixture f;
  vermilo::test::addMeasurements(f.folder.databasePath(), {at(kToday, 3)});
  f.openEditor();
  QCOMPARE(f.timeOfDay()->currentIndex(), 4);
  f.timeOfDay()->setCurrentIndex(3);
  f.typeResult(QStringLiteral("130"));
  f.click("Zapisz1");
  QCOMPARE(f.windows().size(), 1);
  QCOMPARE(f.windows()[0].title, QStringLiteral("Duplikat wyniku..."));
  QCOMPARE(f.windows()[0].text, QStringLiteral("W bazie danych jest już wpisany wynik dla:\n"
                                               "Pora dnia: PO OBIEDZIE\nData: 2026-12-14"));
  QCOMPARE(f.rows(), 1);
  QCOMPARE(f.result()->text(), QStringLiteral("130"));
  QCOMPARE(f.page(), 1);
}

void TestEditorPage::rowsWithoutTimeOfDayAreNoDuplicates() {
  Fixture f;
  f.openEditor();
  for (const char* result : {"100", "110", "120"}) {
    f.timeOfDay()->setCurrentIndex(7);
    f.typeResult(QString::fromLatin1(result));
    f.click("zapisz2");
  }
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Pora"), (QVariantList{7, 7, 7}));
}

void TestEditorPage::failedWriteKeepsTheValues_data() {
  QTest::addColumn<bool>("locked"); // another program holds the file; else read-only
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("engineSays");
  QTest::newRow("read-only, save and leave") << false << "Zapisz1"
                                             << "readonly";
  QTest::newRow("read-only, save and next") << false << "zapisz2"
                                            << "readonly";
  QTest::newRow("locked by another program") << true << "Zapisz1"
                                             << "locked";
}

void TestEditorPage::failedWriteKeepsTheValues() {
  QFETCH(bool, locked);
  QFETCH(QString, button);
  QFETCH(QString, engineSays);
  Fixture f;
  f.openEditor();
  // Permissions do not stop a privileged user, so the engine itself refuses the write.
  QSqlQuery own(f.diary->Polacz.database());
  const QString other = QStringLiteral("other_program");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
    db.setDatabaseName(f.folder.databasePath());
    QVERIFY(db.open());
    if (locked) {
      QVERIFY(own.exec(QStringLiteral("PRAGMA busy_timeout=50")));
      // Readers may still read, so the checks pass and only the write meets the lock.
      QSqlQuery hold(db);
      QVERIFY2(hold.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(hold.lastError().text()));
    } else {
      QVERIFY(own.exec(QStringLiteral("PRAGMA query_only=1")));
    }
    own.finish();
  }
  f.typeResult(QStringLiteral("120"));
  f.typeInsulin(QStringLiteral("3,5"));
  f.description()->setPlainText(QStringLiteral("po obiedzie"));
  f.timeOfDay()->setCurrentIndex(2);
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);

  QCOMPARE(f.boxes().size(), 1);
  QCOMPARE(f.boxes()[0].title, QStringLiteral("Błąd zapisu edycji rekordu"));
  QVERIFY2(f.boxes()[0].text.startsWith(QStringLiteral("Błąd zapisu!\n")),
           qPrintable(f.boxes()[0].text));
  QVERIFY2(f.boxes()[0].text.contains(engineSays), qPrintable(f.boxes()[0].text));
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("0"));
  QCOMPARE(f.result()->text(), QStringLiteral("120"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("3,5"));
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("po obiedzie"));
  QCOMPARE(f.timeOfDay()->currentIndex(), 2);
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  QSqlDatabase::database(other).close();
  QSqlDatabase::removeDatabase(other);
  QVERIFY(own.exec(QStringLiteral("PRAGMA query_only=0")));
  QCOMPARE(f.rows(), 0);
  // Once the file takes writes again, the same values are saved.
  f.prompts.clear();
  QTest::mouseClick(f.child<QPushButton>(qPrintable(button)), Qt::LeftButton);
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.stored("Opis"), QVariantList{"po obiedzie"});
}

void TestEditorPage::changeOfAListedRow() {
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {at(kToday.addDays(-1), 3, "13:00", 150), at(kToday, 0)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-13", "13:00", "Po obiedzie", "150", "4,5", "  obiad "}));
  QCOMPARE(f.page(), 1);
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
  QCOMPARE(f.mmol()->text(), QStringLiteral("8,3"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("4,5")); // the row's, not the suggestion
  for (const char* name : {"Data_wyn", "godz_wyn", "zapisz2", "Button2"})
    QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
  QCOMPARE(QApplication::focusWidget(), f.result());

  // Keeping the time of day is no duplicate; Enter saves and goes back to the list.
  f.typeResult(QStringLiteral("160"));
  f.typeInsulin(QStringLiteral("5"));
  QTest::keyClick(f.result(), Qt::Key_Return);
  QVERIFY(f.prompts.calls().isEmpty());
  QCOMPARE(f.page(), 3);
  QCOMPARE(f.stored("Wynik"), (QVariantList{160, 100}));
  QCOMPARE(f.stored("Insulina"), (QVariantList{5.0, 0.0}));
  QCOMPARE(f.stored("Opis"), (QVariantList{"obiad", ""}));
  QCOMPARE(f.stored("Data"), (QVariantList{"2026-12-13", "2026-12-14"}));
  QCOMPARE(f.rows(), 2);
  QVERIFY(f.flag().isEmpty());
  QCOMPARE(f.child<QLineEdit>("cofnij_do")->text(), QStringLiteral("3"));
  QCOMPARE(f.editor()->editingState().mode, EditorPage::EditingState::Mode::None);
  QCOMPARE(f.editor()->editingState().returnPage, int(TForm1::PageResults));
}

void TestEditorPage::leavingAChangeGoesBackToTheList_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("Anuluj") << "Anuluj_nowy";
  QTest::newRow("back image") << "Image8";
}

void TestEditorPage::leavingAChangeGoesBackToTheList() {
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
  QCOMPARE(f.rows(), 1);
  QVERIFY(f.prompts.calls().isEmpty());
}

void TestEditorPage::changeOntoAnotherRowsTimeOfDayIsRefused() {
  Fixture f;
  const auto ids = vermilo::test::addMeasurements(
      f.folder.databasePath(), {at(kToday, 3, "13:00", 150), at(kToday, 1, "09:00", 180)});
  f.start();
  f.editor()->openForChange(
      listRow(ids[0], {"2026-12-14", "13:00", "Po obiedzie", "150", "4", ""}));
  f.timeOfDay()->setCurrentIndex(1);
  f.click("Zapisz1");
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
  QCOMPARE(f.stored("Pora"), (QVariantList{2, 1}));
}

void TestEditorPage::changeOfADeletedRowIsNoSave_data() {
  QTest::addColumn<bool>("enter"); // Enter in the result field, else "Zapisz i wyjdź"
  QTest::newRow("Zapisz i wyjdź") << false;
  QTest::newRow("Enter") << true;
}

// A row opened from an older list may have been deleted since; its UPDATE changes no row.
void TestEditorPage::changeOfADeletedRowIsNoSave() {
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
  QVERIFY2(f.boxes()[0].text.startsWith(QStringLiteral("Błąd zapisu!\n")),
           qPrintable(f.boxes()[0].text));
  QCOMPARE(f.page(), 1);
  QCOMPARE(f.flag(), QStringLiteral("1"));
  QCOMPARE(f.result()->text(), QStringLiteral("160"));
  QCOMPARE(f.insulin()->text(), QStringLiteral("5"));
  QCOMPARE(f.description()->toPlainText(), QStringLiteral("obiad"));
  QCOMPARE(f.stored("Wynik"), QVariantList{100});
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestEditorPage::changeFindsTheCaption_data() {
  QTest::addColumn<bool>("extended");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("code");
  QTest::newRow("Po śniadaniu") << true << "Po śniadaniu" << 1;
  QTest::newRow("Przed kolacją") << true << "Przed kolacją" << 4;
  QTest::newRow("Na czczo") << true << "Na czczo" << 0;
  QTest::newRow("Bez pory dnia keeps the choice") << true << "Bez pory dnia" << 5;
  QTest::newRow("simplified Na czczo keeps the choice") << false << "Na czczo" << 5;
}

void TestEditorPage::changeFindsTheCaption() {
  QFETCH(bool, extended);
  QFETCH(QString, caption);
  QFETCH(int, code);
  Fixture f;
  if (!extended)
    vermilo::test::execOnFile(f.folder.databasePath(),
                              QStringLiteral("UPDATE Ustawienia SET Zapis=0"));
  f.start();
  f.timeOfDay()->setCurrentIndex(5);
  f.editor()->openForChange(listRow(1, {"2026-12-14", "13:00", caption, "150", "4", ""}));
  QCOMPARE(f.timeOfDay()->currentIndex(), code);
}

void TestEditorPage::descriptionHoldsAtMost255() {
  Fixture f;
  f.openEditor();
  f.description()->setFocus();
  QTest::keyClicks(f.description(), QString(250, QLatin1Char('a')));
  QTest::keyClicks(f.description(), QStringLiteral("bcdefghij"));
  QCOMPARE(f.description()->toPlainText(),
           QString(250, QLatin1Char('a')) + QStringLiteral("bcdef"));
}

void TestEditorPage::modeLabelOpensTheSettings() {
  Fixture f;
  f.openEditor();
  QString opened;
  f.prompts.answerDialog([&opened](QDialog& dialog) {
    opened = dialog.windowTitle();
    return static_cast<int>(QDialog::Rejected);
  });
  QTest::mouseClick(f.child<QLabel>("et_zapis"), Qt::LeftButton);
  QCOMPARE(opened, QStringLiteral("Ustawienia"));
}

void TestEditorPage::nothingClipped_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("simplified");
  QTest::addColumn<bool>("panelOpen");
  QTest::newRow("1042x668") << QSize(1042, 668) << false << false;
  QTest::newRow("smallest, panel open, simplified") << QSize(770, 530) << true << true;
  QTest::newRow("smallest, panel closed") << QSize(770, 530) << false << false;
}

void TestEditorPage::nothingClipped() {
  QFETCH(QSize, size);
  QFETCH(bool, simplified);
  QFETCH(bool, panelOpen);
  Fixture f;
  vermilo::test::execOnFile(
      f.folder.databasePath(),
      QStringLiteral("UPDATE Ustawienia SET auto_zwijanie=0, Zapis=%1").arg(simplified ? 0 : 1));
  f.openEditor();
  if (panelOpen)
    f.form->openNavigation();
  else
    f.form->closeNavigation();
  f.form->resize(size);
  QTRY_COMPARE(f.form->size(), size);
  QApplication::processEvents();
  QWidget* page = f.child<QWidget>("A_Nowy");
  const QRect area = page->rect();
  for (QWidget* widget : page->findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->objectName().startsWith(QLatin1String("qt_")))
      continue;
    const QRect r(widget->mapTo(page, QPoint(0, 0)), widget->size());
    const QByteArray what =
        widget->metaObject()->className() + QByteArray(" ") + widget->objectName().toUtf8();
    QVERIFY2(area.contains(r), what.constData());
    if (qobject_cast<QPushButton*>(widget) || qobject_cast<QComboBox*>(widget))
      QVERIFY2(widget->width() >= widget->sizeHint().width(), what.constData());
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap())
      QVERIFY2(label->width() >= label->sizeHint().width(), what.constData());
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap())
      QVERIFY2(label->height() >= label->heightForWidth(label->width()), what.constData());
  }
  QVERIFY(f.result()->height() >= 58);
}

QTEST_MAIN(TestEditorPage)
#include "tst_editor_page.moc"
