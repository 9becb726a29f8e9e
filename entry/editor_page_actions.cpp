// The measurement editor page: opening, the fields' handlers, saving and leaving.
#include "data/clock.h"
#include "data/diary.h"
#include "data/diary_terms.h"
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "entry/editor_page.h"
#include "platform/prompts/prompts.h"
#include "platform/widgets/date_picker.h"
#include "platform/widgets/hour_edit.h"
#include "ui/guarded_action.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace vermilo {

namespace {

const QString kNewTitle = QStringLiteral("Wprowadzenie nowego wyniku pomiaru glukozy we krwi");
const QString kChangeTitle = QStringLiteral("Edycja istniejącego wyniku pomiaru glukozy we krwi");
const QString kSaveErrorTitle = QStringLiteral("Błąd zapisu edycji rekordu");
const QString kStaleTitle = QStringLiteral("Nie zapisano zmian");
constexpr int kDescriptionLength = 255;

// A step of a save: a DatabaseError is shown under the save's own title. True when the step
// ended without one.
template <typename Step> bool runSaveStep(Prompts& prompts, Step&& step) {
  // Only a DatabaseError is caught and shown; any other exception passes on to the caller of
  // runSaveStep.
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const DatabaseError& error) {
    prompts.error(kSaveErrorTitle, QStringLiteral("Błąd zapisu!\n") + error.message());
    return false;
  }
}

} // namespace

void EditorPage::showTitle(EditingState::Mode mode) {
  Panel2_caption->setText(mode == EditingState::Mode::Change ? kChangeTitle : kNewTitle);
}

bool EditorPage::ensureConnection() { return ensureDiaryOpen(diary_, services_.prompts, host_); }

// ---- Opening --------------------------------------------------------------------------------

void EditorPage::Nowe_badanieExecute() {
  // Opening again while the editor is already shown would wipe what is being typed, so it does
  // nothing.
  if (host_.currentPage() == PageHost::PageEditor)
    return;
  if (!ensureConnection())
    return;
  // A failed proposal leaves the emptied page shown, with the current hour.
  runGuarded(services_.prompts, [this] {
    BusyScope busy(host_);
    startNewMeasurement();
    zaladuj_nowy_pomiar();
  });
  // Run outside the guard, so the hour field holds the current time even when the proposal threw.
  Button2Click();
  edt_wynik->setFocus();
  // With auto-collapse set to 1 the navigation is closed; Anuluj_nowyClick reopens it when leaving
  // to the start page.
  if (diary_.Ust.auto_zwijanie == 1 && host_.isNavigationOpen())
    host_.closeNavigation();
}

void EditorPage::startNewMeasurement() {
  Label6->setText(weekdayLabel(Data_wyn->date()));
  // Enables again what openForChange locks, so an earlier change never leaves the date, hour or
  // save-and-next disabled for a new entry.
  for (QWidget* control : {static_cast<QWidget*>(cmb_pora), static_cast<QWidget*>(Data_wyn),
                           static_cast<QWidget*>(godz_wyn), static_cast<QWidget*>(zapisz2),
                           static_cast<QWidget*>(Button2)})
    control->setEnabled(true);
  host_.setStatus(QString());
  // Nothing of an earlier change or an unsaved entry stays behind.
  showTitle(EditingState::Mode::New);
  edt_wynik->clear();
  mol->clear();
  Insulina->clear();
  opis->clear();
  changedRow_.reset();
  EditingState fresh;
  fresh.mode = EditingState::Mode::New;
  setEditingState(fresh);
  host_.showPage(PageHost::PageEditor);
}

void EditorPage::zaladuj_nowy_pomiar() {
  // The shown time-of-day index is passed so a night choice already made stays chosen; extended
  // mode means Zapis equal to 1.
  const MeasurementProposal proposal =
      proposeNextMeasurement(diary_.ado(), diary_.Ust.Zapis == 1, cmb_pora->currentIndex(),
                             services_.clock, services_.regional);
  Data_wyn->setDate(proposal.date);
  cmb_pora->setCurrentIndex(proposal.code);
  godz_wyn->setHourText(proposal.hour);
  edt_wynik->setFocus();
}

void EditorPage::edytuk_wynikClick() {
  const std::optional<ListRow> row = host_.listRowToChange();
  if (!row)
    return;
  openForChange(*row);
}

void EditorPage::openForChange(const ListRow& row) {
  host_.setStatus(QString());
  // Date, hour and save-and-next are locked for a change, which ends through Zapisz1; the UPDATE
  // in writeMeasurement never writes Data, so the row keeps its stored date.
  for (QWidget* control : {static_cast<QWidget*>(Data_wyn), static_cast<QWidget*>(godz_wyn),
                           static_cast<QWidget*>(zapisz2), static_cast<QWidget*>(Button2)})
    control->setEnabled(false);
  // Letter case aside; a caption the drop-down lacks leaves its choice as it is.
  const int code = cmb_pora->findText(row.subItems.value(2), Qt::MatchFixedString);
  if (code >= 0)
    cmb_pora->setCurrentIndex(code);
  showTitle(EditingState::Mode::Change);
  // The list row's columns are read by place: 0 date, 1 hour, 2 time-of-day caption, 3 result, 4
  // insulin, 5 description; QStringList::value gives an empty string for a column the row lacks.
  edt_wynik->setText(row.subItems.value(3));
  // A date the regional settings cannot parse becomes an invalid QDate, so a later save is refused
  // with NoDate.
  Data_wyn->setDate(services_.regional.parseDate(row.subItems.value(0)).value_or(QDate()));
  godz_wyn->setHourText(row.subItems.value(1));
  Insulina->setText(row.subItems.value(4));
  opis->setPlainText(row.subItems.value(5));
  changedRow_ = row;
  host_.showPage(PageHost::PageEditor);
  EditingState change;
  change.mode = EditingState::Mode::Change;
  change.id = row.id.trimmed().toLongLong();
  change.listPosition = row.position;
  change.returnPage = PageHost::PageResults;
  setEditingState(change);
  edt_wynik->setFocus();
}

// ---- Fields ---------------------------------------------------------------------------------

void EditorPage::Data_wynChange() {
  Label6->setText(weekdayLabel(Data_wyn->date()));
  if (host_.currentPage() == PageHost::PageEditor)
    edt_wynik->setFocus();
}

void EditorPage::cmb_poraChange() { edt_wynik->setFocus(); }

void EditorPage::Button2Click() {
  godz_wyn->setHourText(currentHourText(services_.clock));
  edt_wynik->setFocus();
}

void EditorPage::godz_wynKeyPress() { edt_wynik->setFocus(); }

void EditorPage::edt_wynikChange() {
  const QString text = edt_wynik->text().trimmed();
  // An emptied result also empties the derived fields, so no stale mmol value or dose is saved
  // with a new number.
  if (text.isEmpty()) {
    mol->clear();
    Insulina->clear();
    return;
  }
  runGuarded(services_.prompts, [this, &text] {
    BusyScope busy(host_);
    licz_molClick();
    // toInt gives 0 for text that is not a number, which lies below the first band, so no dose is
    // proposed and Insulina keeps its text; 130, for example, falls in the band starting at 125,
    // giving that band's table dose or else its default units.
    if (const auto dose = suggestedInsulin(diary_.ado2(), text.toInt(), services_.regional))
      Insulina->setText(*dose);
  });
}

void EditorPage::licz_molClick() { mol->setText(toMmol(edt_wynik->text(), services_.regional)); }

void EditorPage::edt_wynikLeftButtonClick() {
  edt_wynik->clear();
  mol->clear();
  edt_wynik->setFocus();
}

void EditorPage::edt_wynikRightButtonClick() { edt_wynikKeyPress(); }

void EditorPage::edt_wynikKeyPress() {
  // In New mode the entry is saved and the editor stays for the next one; in any other mode, a
  // change or none, it is saved and the editor left.
  if (state_.mode == EditingState::Mode::New)
    zapisz2Click();
  else
    Zapisz1Click();
}

void EditorPage::InsulinaExit() {
  // Written back only when a dot was swapped for the regional separator, e.g. 3.5 becoming 3,5
  // with a comma, so an unchanged field is not reset.
  const QString text = insulinOnExit(Insulina->text(), services_.regional);
  if (text != Insulina->text())
    Insulina->setText(text);
}

void EditorPage::opisChange() {
  const QString text = opis->toPlainText();
  if (text.size() <= kDescriptionLength)
    return;
  // Take back what was just typed or pasted, before the cursor, so the rest stays in place.
  QTextCursor cursor = opis->textCursor();
  // Example with the 255 limit: a paste leaves 260 units with the cursor at 200, so excess is 5
  // and units 195 to 200, the pasted tail, are removed.
  const int excess = int(text.size()) - kDescriptionLength;
  int start = cursor.position() - excess;
  // When the cursor is too near the start to hold all the excess, the text beyond unit 255 is cut
  // instead.
  if (start < 0)
    start = kDescriptionLength;
  // A character outside the basic plane is two code units; never keep half of one.
  if (start > 0 && text.at(start).isLowSurrogate())
    --start;
  int end = std::min(int(text.size()), start + excess);
  if (end < text.size() && text.at(end).isLowSurrogate())
    ++end;
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  opis->setTextCursor(cursor);
}

void EditorPage::et_zapisClick() { host_.ustawieniaExecute(); }

// ---- Saving ---------------------------------------------------------------------------------

MeasurementInput EditorPage::editorInput() const {
  MeasurementInput input;
  input.date = Data_wyn->date();
  input.hourText = godz_wyn->hourText();
  input.resultText = edt_wynik->text();
  input.molText = mol->text();
  input.code = cmb_pora->currentIndex();
  input.codeCaption = cmb_pora->currentText();
  input.description = opis->toPlainText();
  input.insulinText = Insulina->text();
  // The id goes into the input only in Change mode, so an id left in the state after leaving never
  // turns an insert into an update; a missing id becomes 0.
  if (state_.mode == EditingState::Mode::Change)
    input.changedId = state_.id.value_or(0);
  return input;
}

bool EditorPage::Jest_wynik(bool czy_edycja) {
  MeasurementInput input = editorInput();
  if (!czy_edycja)
    input.changedId.reset();
  return isDuplicate(diary_.ado2(), input, services_.clock, services_.regional);
}

bool EditorPage::editorChecksPass(SaveButton button) {
  const MeasurementInput input = editorInput();
  Refusal refusal = checkFields(input, button, services_.regional);
  // A missing date is refused before the connection is opened, so it is reported even while the
  // diary is closed.
  if (refusal == Refusal::NoDate) {
    Label6->setText(weekdayLabel(QDate()));
    const RefusalMessage message = refusalMessage(refusal, input, services_.regional);
    services_.prompts.information(message.title, message.text);
    Data_wyn->setFocus();
    return false;
  }
  if (!ensureConnection())
    return false;
  if (refusal == Refusal::None) {
    const bool checked = runGuarded(services_.prompts, [this, &refusal] {
      BusyScope busy(host_);
      // Any mode but New asks for the change rule; editorInput carries an id only in Change mode,
      // so in None mode the counting rule still applies.
      if (Jest_wynik(state_.mode != EditingState::Mode::New))
        refusal = Refusal::Duplicate;
    });
    if (!checked)
      return false;
  }
  if (refusal == Refusal::None)
    return true;
  const RefusalMessage message = refusalMessage(refusal, input, services_.regional);
  services_.prompts.messageWindow(message.title, message.text, 1);
  switch (refusal) {
  case Refusal::NoResult:
  case Refusal::TooHigh:
  case Refusal::TooLow:
    edt_wynik->setFocus();
    break;
  case Refusal::BadInsulin:
    Insulina->setFocus();
    break;
  default:
    break;
  }
  return false;
}

bool EditorPage::Zapisz_wynik(bool czy_nowy) {
  const MeasurementInput input = editorInput();
  // A change is written only onto the measurement that was opened: after a restore its id may
  // name another one, which must not be overwritten.
  StoredRowState opened = StoredRowState::Same;
  // Nothing written: every typed value stays for another try.
  if (!runSaveStep(services_.prompts, [this, &input, &opened] {
        BusyScope busy(host_);
        // Same is the default, so a new entry, or a change whose list row has no stored snapshot,
        // is written without comparison.
        if (input.changedId && changedRow_ && changedRow_->stored)
          opened = storedRowState(diary_.ado2(), *changedRow_->stored);
        if (opened == StoredRowState::Same)
          writeMeasurement(diary_.adoi(), input, services_.regional);
      }))
    return false;
  // The opened row is gone or now holds another measurement: the change is dropped and the list
  // read again, so no other result is overwritten.
  if (opened != StoredRowState::Same) {
    services_.prompts.warning(
        kStaleTitle,
        (opened == StoredRowState::Gone
             ? QStringLiteral("Tego wyniku nie ma już w bazie danych.")
             : QStringLiteral("W bazie danych pod tym wynikiem zapisany jest teraz inny pomiar "
                              "(np. po przywróceniu kopii zapasowej).")) +
            QStringLiteral("\nZmian nie zapisano, aby nie nadpisać innego wyniku. Lista "
                           "wyników zostanie odczytana ponownie."));
    abandonChange();
    host_.refreshResults();
    return false;
  }
  // The row is written; a failure of what follows it is shown, and the save still counts.
  runSaveStep(services_.prompts, [this, &input, czy_nowy] {
    BusyScope busy(host_);
    if (!input.changedId) {
      if (czy_nowy)
        zaladuj_nowy_pomiar();
    } else if (changedRow_) {
      host_.rewriteChangedListRow(changedListRow(*changedRow_, input));
    }
    host_.Statystyka();
  });
  return true;
}

void EditorPage::Zapisz1Click() {
  if (!editorChecksPass(SaveButton::SaveAndLeave))
    return;
  if (!Zapisz_wynik(false))
    return;
  edt_wynik->clear();
  Insulina->clear();
  opis->clear();
  // What was changed and where to go back stay known until the next opening.
  EditingState left = state_;
  left.mode = EditingState::Mode::None;
  setEditingState(left);
  // After a change opened from the list, openForChange had set the return page to the results
  // page; a new entry began with the start page.
  host_.showPage(state_.returnPage);
}

void EditorPage::zapisz2Click() {
  if (!editorChecksPass(SaveButton::SaveAndNext))
    return;
  if (!Zapisz_wynik(true))
    return;
  edt_wynik->clear();
  Insulina->clear();
  edt_wynik->setFocus();
  opis->clear();
  // Mode becomes New even after a change, so the next save inserts; any id kept in the state is
  // ignored by editorInput outside Change mode.
  EditingState next = state_;
  next.mode = EditingState::Mode::New;
  setEditingState(next);
}

void EditorPage::abandonChange() {
  // After Zapisz1Click leaves a change the mode is None but changedRow_ is still set, so the
  // fields are still emptied here.
  if (state_.mode != EditingState::Mode::Change && !changedRow_)
    return;
  edt_wynik->clear();
  mol->clear();
  Insulina->clear();
  opis->clear();
  changedRow_.reset();
  setEditingState(EditingState());
}

void EditorPage::Anuluj_nowyClick() {
  // A cancel from a change thus returns to the results list, and anything else to the start page
  // with the navigation restored.
  const int back = takeReturnPage();
  if (back != PageHost::PageStart) {
    host_.showPage(back);
  } else {
    if (diary_.Ust.auto_zwijanie == 1 && !host_.isNavigationOpen())
      host_.openNavigation();
    host_.showPage(PageHost::PageStart);
  }
  host_.setBusyCursor(false);
}

} // namespace vermilo
