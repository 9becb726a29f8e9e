// What the settings dialog stores: the check of its fields and the UPDATE of the settings row.
#pragma once

#include "data/settings_record.h"

#include <QString>

#include <variant>

namespace vermilo {

class Command;

// The dialog's controls as texts and states. Colours are 0x00BBGGRR.
struct SettingsForm {
  QString lowLevel;  // edt_malo
  QString highLevel; // edt_duzo
  QString normLower; // Liczba_norma1
  QString normUpper; // Liczba_norma2
  int lowColor = 0;  // box_malo
  int highColor = 0; // box_duzo
  int normColor = 0; // Box_norma
  bool showColors = false;
  bool autoHide = false;
  bool panelClosed = false;
  bool grouping = false;
  bool fullMode = false;
};

// A field the dialog refuses, with the message that says why.
struct SettingsRefusal {
  enum class Field { LowLevel, HighLevel, NormLower, NormUpper };
  Field field;
  QString text;
  static QString title() { return QStringLiteral("Wpisz liczbę..."); }
};

// The row as it is to be stored: twelve values in record order.
struct SettingsUpdate {
  SettingsRecord row;
};

// Checks the four level fields (after trimming: present and a whole number) in the order
// of the form and builds the row to store.
std::variant<SettingsRefusal, SettingsUpdate> prepareSettingsUpdate(const SettingsForm& form);

// The UPDATE of the settings row, in the three pieces it is written in.
QString settingsUpdateStatement();

// Sets the statement and its twelve parameters on `command`, numbers as numbers.
void bindSettingsUpdate(Command& command, const SettingsUpdate& update);

// The record after a save: the stored row, except that with colours off the three colours
// are black until the next load reads the row again.
SettingsRecord recordAfterSave(const SettingsUpdate& update);

} // namespace vermilo
