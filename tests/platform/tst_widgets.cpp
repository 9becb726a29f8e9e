// The program's own widgets: toggle switch, date picker, hour field and the focus highlight.
#include "platform/widgets/date_picker.h"
#include "platform/widgets/focus_highlight.h"
#include "platform/widgets/hour_edit.h"
#include "platform/widgets/toggle_switch.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using vermilo::DatePicker;
using vermilo::FocusHighlight;
using vermilo::HourEdit;
using vermilo::ToggleSwitch;

namespace {

// Count of pixels painted exactly in the given colour (the inside of the thumb).
int pixelsOf(const QImage& image, const QColor& color) {
  // Converting to RGB32 drops alpha, so QColor equality compares opaque RGB only. Exact matching
  // leaves out antialiased edge pixels of blended colour.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x)
      count += QColor(rgb.pixel(x, y)) == color;
  return count;
}

QImage shot(QWidget& widget) {
  // Renders the widget through grab and normalises the format, so two shots of equal widgets
  // compare equal with ==.
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A switch built directly in a state: what any switch in that state must look like.
QImage settledLook(bool checked) {
  ToggleSwitch reference;
  reference.setChecked(checked);
  // Sized to its hint just like the switches under test, so images are the same size and compare
  // pixel for pixel.
  reference.resize(reference.sizeHint());
  return shot(reference);
}

} // namespace

class TestWidgets : public QObject {
  Q_OBJECT

private slots:
  // ---- ToggleSwitch ----

  void toggleByClickAndSpace_data() {
    // One row clicks with the mouse and one presses Space, so both ways of toggling must give the
    // same states and signals.
    QTest::addColumn<bool>("byKey");
    QTest::newRow("mouse click") << false;
    QTest::newRow("space") << true;
  }
  void toggleByClickAndSpace() {
    QFETCH(bool, byKey);
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    // Space acts on the focused widget, hence setFocus before the first press.
    toggle.setFocus();
    QSignalSpy spy(&toggle, &QAbstractButton::toggled);
    auto press = [&] {
      if (byKey)
        QTest::keyClick(&toggle, Qt::Key_Space);
      else
        QTest::mouseClick(&toggle, Qt::LeftButton);
    };

    QVERIFY(!toggle.isChecked());
    // The default captions are NIE when unchecked and TAK when checked, and the text follows each
    // change.
    QCOMPARE(toggle.text(), QStringLiteral("NIE"));
    press();
    QVERIFY(toggle.isChecked());
    QCOMPARE(toggle.text(), QStringLiteral("TAK"));
    press();
    QVERIFY(!toggle.isChecked());
    // The spy records one toggled signal per press with the new state: first true, then false.
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
  }

  void thumbIsGreenWhenOnAndGreyWhenOff() {
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    const QImage off = shot(toggle);
    toggle.setChecked(true);
    const QImage on = shot(toggle);

    // In each state the other state's thumb colour must be entirely absent, while its own colour
    // must cover more than 20 pixels.
    QCOMPARE(pixelsOf(off, toggle.thumbOnColor()), 0);
    QVERIFY(pixelsOf(off, toggle.thumbOffColor()) > 20);
    QCOMPARE(pixelsOf(on, toggle.thumbOffColor()), 0);
    QVERIFY(pixelsOf(on, toggle.thumbOnColor()) > 20);
    // The on colour must have more green than red.
    QVERIFY(toggle.thumbOnColor().green() > toggle.thumbOnColor().red());
  }

  // A change from code, or a user's change while hidden, shows the end state at once.
  void settlesWithoutAnimation_data() {
    // target is the state to end in. byUserThenHide chooses between setChecked from code and a
    // user click followed at once by hiding.
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("byUserThenHide");
    QTest::newRow("setChecked on") << true << false;
    QTest::newRow("setChecked off after on") << false << false;
    QTest::newRow("click then hide") << true << true;
  }
  void settlesWithoutAnimation() {
    QFETCH(bool, target);
    QFETCH(bool, byUserThenHide);
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    // Starting from the opposite state makes every row a real change.
    toggle.setChecked(!target);
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    if (byUserThenHide) {
      QTest::mouseClick(&toggle, Qt::LeftButton);
      // Hiding straight after the click must still leave the end state drawn, not an in-between
      // frame.
      toggle.hide();
    } else {
      toggle.setChecked(target);
    }
    QCOMPARE(toggle.isChecked(), target);
    toggle.clearFocus(); // the reference has no focus ring
    // An exact match with a freshly built switch shows that no animation frame is left on screen.
    QVERIFY(shot(toggle) == settledLook(target));
  }

  void userClickSlidesToTheEnd() {
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    // A click while shown may animate, so the shot is polled with QTRY_VERIFY until it matches the
    // settled on look.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    toggle.clearFocus();
    const QImage onLook = settledLook(true);
    QTRY_VERIFY(shot(toggle) == onLook);
  }

  void focusIsVisible() {
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    // Waiting for an active window, not just an exposed one, lets setFocus really give the switch
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&toggle));
    toggle.clearFocus();
    const QImage unfocused = shot(toggle);
    toggle.setFocus();
    QTRY_VERIFY(toggle.hasFocus());
    // The focused image must differ from the unfocused one, so focus is drawn.
    QVERIFY(shot(toggle) != unfocused);
  }

  void disabledIgnoresClickAndSpace() {
    ToggleSwitch toggle;
    toggle.resize(toggle.sizeHint());
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));
    // Disabled after showing, so the click and the key reach a shown widget that must ignore them.
    toggle.setEnabled(false);
    QSignalSpy spy(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::keyClick(&toggle, Qt::Key_Space);
    QVERIFY(!toggle.isChecked());
    QCOMPARE(spy.size(), 0);
    // A disabled switch must not look like an enabled one in the same unchecked state.
    QVERIFY(shot(toggle) != settledLook(false));
  }

  void captionsFollowTheStateAndFit() {
    // Custom captions replace TAK and NIE.
    ToggleSwitch toggle(QStringLiteral("Pokazuj kolory - TAK"),
                        QStringLiteral("Pokazuj kolory - NIE"));
    const QSize hint = toggle.sizeHint();
    QCOMPARE(toggle.text(), QStringLiteral("Pokazuj kolory - NIE"));
    toggle.setChecked(true);
    QCOMPARE(toggle.text(), QStringLiteral("Pokazuj kolory - TAK"));
    // The size hint must not change when the state switches, so a layout does not jump. It must
    // also be wider than the caption text.
    QCOMPARE(toggle.sizeHint(), hint);
    QVERIFY(hint.width() > toggle.fontMetrics().horizontalAdvance(toggle.text()));

    // Switching to shorter captions narrows the size hint.
    toggle.setCaptions(QStringLiteral("TAK"), QStringLiteral("NIE"));
    QCOMPARE(toggle.text(), QStringLiteral("TAK"));
    QVERIFY(toggle.sizeHint().width() < hint.width());
  }

  // ---- DatePicker ----

  void datePickerStartsEmptyWithGreyHint() {
    DatePicker picker;
    // A new picker holds no date and shows the hint text.
    QVERIFY(picker.isEmpty());
    QVERIFY(!picker.date().isValid());
    QCOMPARE(picker.dateEdit()->text(), QStringLiteral("Wybierz datę"));
    QCOMPARE(picker.displayText(), QStringLiteral("Wybierz datę"));
    const QColor hint = picker.dateEdit()->palette().color(QPalette::Text);
    // The hint is drawn in the palette's placeholder colour, set as the edit's text colour.
    QCOMPARE(hint, picker.palette().color(QPalette::PlaceholderText));

    // Setting a date brings the edit's text colour back to the normal text colour.
    picker.setDate(QDate(2026, 3, 5));
    QCOMPARE(picker.dateEdit()->palette().color(QPalette::Text),
             picker.palette().color(QPalette::Text));
    QVERIFY(picker.dateEdit()->palette().color(QPalette::Text) != hint);
  }

  void dateRoundTrips_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");
    // Rows cover two display formats, a leap day and a date before 2000, each with the exact text
    // expected in the edit.
    QTest::newRow("dotted") << "dd.MM.yyyy" << QDate(2026, 3, 5) << "05.03.2026";
    QTest::newRow("iso") << "yyyy-MM-dd" << QDate(2026, 3, 5) << "2026-03-05";
    QTest::newRow("leap day") << "dd.MM.yyyy" << QDate(2024, 2, 29) << "29.02.2024";
    QTest::newRow("old diary") << "yyyy-MM-dd" << QDate(1999, 12, 31) << "1999-12-31";
  }
  void dateRoundTrips() {
    QFETCH(QString, format);
    QFETCH(QDate, date);
    QFETCH(QString, shown);
    DatePicker picker;
    picker.setDisplayFormat(format);
    QSignalSpy spy(&picker, &DatePicker::dateChanged);

    picker.setDate(date);
    QCOMPARE(picker.date(), date);
    QVERIFY(!picker.isEmpty());
    QCOMPARE(picker.dateEdit()->text(), shown);
    QCOMPARE(picker.displayText(), shown);
    // Setting the same date again must not emit a second dateChanged.
    picker.setDate(date); // the same date again is no change
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toDate(), date);

    picker.clear();
    QVERIFY(picker.isEmpty());
    QVERIFY(!picker.date().isValid());
    QCOMPARE(picker.dateEdit()->text(), QStringLiteral("Wybierz datę"));
    picker.setDate(QDate()); // already empty
    // So far: one signal from the first setDate and one from clear, which carries an invalid date.
    // Setting an empty date while already empty adds nothing.
    QCOMPARE(spy.size(), 2);
    QVERIFY(!spy.at(1).at(0).toDate().isValid());

    picker.setDate(date);
    QCOMPARE(picker.date(), date);
    // A date after clear is a change again, bringing the count to 3.
    QCOMPARE(spy.size(), 3);
  }

  // Leaving the empty state from the keyboard starts from the reference date (today, as the
  // window knows it), not from the far past the empty state stands on.
  void keyboardLeavesTheEmptyState_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("expected");
    // For key rows typed is empty; for the typed row key is 0, and the if below sends no key.
    // Arrow up and page down both land on the reference date itself.
    QTest::newRow("arrow up") << QString() << int(Qt::Key_Up) << QDate(2026, 12, 16);
    QTest::newRow("page down") << QString() << int(Qt::Key_PageDown) << QDate(2026, 12, 16);
    // Typing 24 replaces only the day of the reference date, giving 24 December 2026.
    QTest::newRow("typed day") << "24" << 0 << QDate(2026, 12, 24);
  }
  void keyboardLeavesTheEmptyState() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QDate, expected);
    DatePicker picker;
    // A fixed reference date keeps the expectations independent of today's date.
    picker.setReferenceDate(QDate(2026, 12, 16));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.setFocus();
    QSignalSpy spy(&picker, &DatePicker::dateChanged);
    if (key)
      QTest::keyClick(picker.dateEdit(), Qt::Key(key));
    QTest::keyClicks(picker.dateEdit(), typed);
    QCOMPARE(picker.date(), expected);
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toDate(), expected);
  }

  void popupOfAnEmptyPickerOpensOnTheReferenceMonth() {
    DatePicker picker;
    picker.setReferenceDate(QDate(2026, 12, 16));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QDateEdit* edit = picker.dateEdit();
    // Clicks 6 pixels from the edit's right edge, where the drop-down arrow of a QDateEdit with a
    // calendar popup sits, to open the calendar.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
    QCalendarWidget* calendar = picker.calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), 2026);
    QCOMPARE(calendar->monthShown(), 12);
    QVERIFY(picker.isEmpty()); // opening chooses nothing

    QSignalSpy spy(&picker, &DatePicker::dateChanged);
    // Picking a day in the calendar sets the picker's date and emits dateChanged once.
    calendar->setSelectedDate(QDate(2026, 12, 24));
    QCOMPARE(picker.date(), QDate(2026, 12, 24));
    QCOMPARE(spy.size(), 1);
  }

  // Weeks start on Monday and names are Polish whatever the locale of the machine.
  void calendarIsPolishAndStartsOnMonday() {
    // US English is the default locale only while the picker is built, and is restored at once so
    // later tests are unaffected. The checks below then show that the calendar does not take its
    // settings from that locale.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DatePicker picker;
    QLocale::setDefault(saved);
    QCalendarWidget* calendar = picker.calendarWidget();
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
    // March 2026 is paged in so the month button's text can be compared with the expected Polish
    // month name.
    calendar->setCurrentPage(2026, 3);
    // qt_calendar_monthbutton is QCalendarWidget's object name for its month button.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), QStringLiteral("marzec"));
  }

  // ---- HourEdit ----

  void typedHours_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The field always shows five places: underscores for blanks and a fixed colon in the middle.
    QTest::newRow("nothing") << ""
                             << "__:__";
    QTest::newRow("full") << "0730"
                          << "07:30";
    // A single digit fills only the first place.
    QTest::newRow("one digit") << "7"
                               << "7_:__";
    QTest::newRow("three digits") << "073"
                                  << "07:3_";
    // A typed colon is taken up by the fixed separator, so the result matches typing 0730.
    QTest::newRow("with colon") << "07:30"
                                << "07:30";
    // Once four digits fill the field, further digits are dropped.
    QTest::newRow("too many") << "123456"
                              << "12:34";
    // Letters are refused, leaving every place blank.
    QTest::newRow("letters refused") << "ab"
                                     << "__:__";
  }
  void typedHours() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    HourEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    // Cursor at position 0 so typing starts in the first place.
    edit.setCursorPosition(0);
    QSignalSpy spy(&edit, &HourEdit::hourTextChanged);
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.hourText(), shown);
    // The length stays 5 in every row, empty and overflowing input included.
    QCOMPARE(edit.text().size(), 5);
    // Every typed digit is signalled with the blanks, as the field shows it.
    QCOMPARE(spy.isEmpty(), shown == QStringLiteral("__:__"));
    // The last signal carries the whole field text, blanks included.
    if (!spy.isEmpty())
      QCOMPARE(spy.last().at(0).toString(), shown);
  }

  void setHours_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QTime>("time");
    // setHourText keeps blanks as given. time() is valid only for a full, real hour, so the
    // partial, empty and 25:00 rows give an invalid QTime while their text is still shown.
    QTest::newRow("blanks kept") << "0_:3_"
                                 << "0_:3_" << QTime();
    QTest::newRow("digits only") << "0730"
                                 << "07:30" << QTime(7, 30);
    QTest::newRow("with colon") << "09:05"
                                << "09:05" << QTime(9, 5);
    QTest::newRow("empty") << ""
                           << "__:__" << QTime();
    QTest::newRow("no such hour") << "25:00"
                                  << "25:00" << QTime();
    QTest::newRow("end of day") << "23:59"
                                << "23:59" << QTime(23, 59);
  }
  void setHours() {
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QFETCH(QTime, time);
    HourEdit edit;
    edit.setHourText(given);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.time(), time);
  }

  void setTimeWritesTwoDigits_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shown");
    QTest::newRow("morning") << QTime(9, 5) << "09:05";
    QTest::newRow("midnight") << QTime(0, 0) << "00:00";
    // Seconds are dropped, not rounded: 23:59:59 shows as 23:59.
    QTest::newRow("seconds dropped") << QTime(23, 59, 59) << "23:59";
    // An invalid time empties the field back to blanks.
    QTest::newRow("invalid empties") << QTime() << "__:__";
  }
  void setTimeWritesTwoDigits() {
    QFETCH(QTime, time);
    QFETCH(QString, shown);
    HourEdit edit;
    // Starting from a filled field shows that setTime replaces the old text rather than merging
    // with it.
    edit.setHourText(QStringLiteral("12:34"));
    edit.setTime(time);
    QCOMPARE(edit.text(), shown);
  }

  void enterIsSignalledEvenWhenIncomplete_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    // enterPressed must fire once for Return and for keypad Enter, whether the field holds a
    // complete hour, a partial one or nothing.
    QTest::newRow("complete, Return") << "0730" << int(Qt::Key_Return);
    QTest::newRow("incomplete, Return") << "7" << int(Qt::Key_Return);
    QTest::newRow("empty, keypad Enter") << "" << int(Qt::Key_Enter);
  }
  void enterIsSignalledEvenWhenIncomplete() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    HourEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, typed);
    // The spy is created after typing, so only the Enter key is counted.
    QSignalSpy spy(&edit, &HourEdit::enterPressed);
    QTest::keyClick(&edit, Qt::Key(key));
    QCOMPARE(spy.size(), 1);
  }

  // A click anywhere in an empty field types from its first place.
  void clickIntoEmptyFieldTypesFromTheStart() {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* edit = new HourEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts in the other field, so the click is what brings focus into the hour field.
    other->setFocus();
    // The click lands near the right edge, away from the first place, yet the cursor must end up
    // at position 0.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    // Polled, so the cursor may reach 0 only after the events following the click have been
    // handled.
    QTRY_COMPARE(edit->cursorPosition(), 0);
    QTest::keyClicks(edit, QStringLiteral("8"));
    // The digit lands in the first place, giving 8_:__.
    QCOMPARE(edit->text(), QStringLiteral("8_:__"));
  }

  // ---- FocusHighlight ----

  void focusedFieldTakesTooltipColour() {
    // Base and ToolTipBase are set to known values, so the expected colours do not depend on the
    // platform palette.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    QWidget window;
    window.setPalette(pal);
    auto* result = new QLineEdit(&window);
    auto* hour = new HourEdit(&window);
    auto* notes = new QPlainTextEdit(&window);
    // plain is never passed to watch; it takes the focus away and must itself never change colour.
    auto* plain = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(result), static_cast<QWidget*>(hour),
                       static_cast<QWidget*>(notes), static_cast<QWidget*>(plain)})
      layout->addWidget(w);
    // Three different field types are watched: QLineEdit, HourEdit and QPlainTextEdit.
    FocusHighlight highlight;
    highlight.watch(result);
    highlight.watch(hour);
    highlight.watch(notes);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QColor tip(0xFF, 0xFF, 0xE1);
    auto base = [](QWidget* w) { return w->palette().color(QPalette::Base); };
    // For each watched field, gaining focus turns its Base into the tooltip colour, and losing
    // focus to plain restores white.
    for (QWidget* field : {static_cast<QWidget*>(result), static_cast<QWidget*>(hour),
                           static_cast<QWidget*>(notes)}) {
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      QCOMPARE(base(field), tip);
      plain->setFocus();
      QTRY_VERIFY(plain->hasFocus());
      QCOMPARE(base(field), QColor(Qt::white));
      QCOMPARE(base(plain), QColor(Qt::white)); // not registered, never highlighted
    }
  }
};

// QTEST_MAIN gives the QApplication the widgets need.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
