// The editor page's fixture: the window of a Monday in December 2026, the editor a click away.
#pragma once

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
  // Every Fixture starts with MainWindowFixture given kToday at 07:45:10, so dates such as
  // kToday.addDays(-1), which is 2026-12-13, line up with the strings that the tests put into list
  // rows.
  Fixture() : MainWindowFixture(QDateTime(kToday, QTime(7, 45, 10))) {}

  // Started, with the editor opened for a new measurement by F2.
  void openEditor() {
    start();
    QTest::keyClick(form.get(), Qt::Key_F2);
    // Page 1 is the editor page; the tests compare page() with 1 after opening the editor and with
    // 3 after going back to the results list.
    QCOMPARE(page(), 1);
  }
  // Takes the first EditorPage found under the form; findChild gives nullptr when there is none.
  EditorPage* editor() const { return form->findChild<EditorPage*>(); }
  QLineEdit* result() const { return child<QLineEdit>("edt_wynik"); }
  QLineEdit* insulin() const { return child<QLineEdit>("Insulina"); }
  QLineEdit* mmol() const { return child<QLineEdit>("mol"); }
  QPlainTextEdit* description() const { return child<QPlainTextEdit>("opis"); }
  vermilo::HourEdit* hour() const { return child<vermilo::HourEdit>("godz_wyn"); }
  QComboBox* timeOfDay() const { return child<QComboBox>("cmb_pora"); }
  vermilo::DatePicker* date() const { return child<vermilo::DatePicker>("Data_wyn"); }
  // Reads the text of the "flaga" field: the tests see "1" while a change is open and an empty
  // text once it is saved.
  QString flag() const { return child<QLineEdit>("flaga")->text(); }
  void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
  void typeResult(const QString& text) {
    // Clearing first makes the typed text replace the field's content instead of being appended to
    // it.
    result()->clear();
    // keyClicks sends one key event per character, so the field receives it as typing rather than
    // as a setText.
    QTest::keyClicks(result(), text);
  }
  void typeInsulin(const QString& text) {
    insulin()->clear();
    QTest::keyClicks(insulin(), text);
  }
  int rows() const {
    // Counts the rows of Dane by reading the database file from the program folder, not through
    // the window's own connection.
    return vermilo::test::rowCount(folder.databasePath(), QStringLiteral("Dane"));
  }
  // One stored column of every row, in id order.
  QVariantList stored(const QString& column) const {
    QVariantList values;
    // Runs the query on the window's own connection, so it sees what the editor has just written.
    QSqlQuery query(diary->Polacz.database());
    // The column name is pasted into the SQL as given; ORDER BY id makes the list match the order
    // of the ids that addMeasurements returned.
    query.exec(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM Dane ORDER BY id"));
    // A failed exec leaves next() false, so a failed query yields an empty list.
    while (query.next())
      values << query.value(0);
    return values;
  }
  QList<ScriptedPrompts::Call> windows() const {
    // MessageWindow calls are kept apart from plain Message calls: the duplicate warning arrives
    // as the first kind and the save error as the second.
    return prompts.callsOf(ScriptedPrompts::Kind::MessageWindow);
  }
  QList<ScriptedPrompts::Call> boxes() const {
    return prompts.callsOf(ScriptedPrompts::Kind::Message);
  }
};

// The code ends up in the Pora column, as stored("Pora") shows; the defaults are 08:00 and a
// result of 100.
Measurement at(const QDate& date, int code, const QString& hour = QStringLiteral("08:00"),
               int result = 100) {
  Measurement m;
  m.date = date;
  m.code = code;
  m.hour = hour;
  m.result = result;
  return m;
}

[[maybe_unused]] QString focusedName() {
  const QWidget* widget = QApplication::focusWidget();
  // Gives a printable name even when no widget has focus.
  return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
}

[[maybe_unused]] ListRow listRow(qint64 id, const QStringList& subItems) {
  ListRow row;
  // Position 2 is carried by openForChange into editingState().listPosition and into the "item"
  // field as "2".
  row.position = 2;
  row.id = QString::number(id);
  // The sub-items are, in order, date, hour, time-of-day caption, result, insulin and description.
  row.subItems = subItems;
  return row;
}

} // namespace
