// A diary written before the program kept where each reading came from, brought up to date in
// place: one column more in Dane, every row kept, each read as typed.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace vermilo {

// The statement that adds the column, as the engine then keeps it in the file's schema.
inline constexpr const char* kAddReadingSourceColumn =
    "ALTER TABLE Dane ADD COLUMN Zrodlo INTEGER NOT NULL DEFAULT 0 CHECK (Zrodlo BETWEEN 0 AND 3)";

// What a diary not yet brought up to date answers whatever would store readings in it.
QString olderDiaryFormatMessage();

// Whether the diary behind `db` keeps the source of its readings.
bool diaryKeepsReadingSources(const QSqlDatabase& db);
// Adds the column in one transaction: the diary is either brought up to date or left as it was.
// Returns why not, or an empty text (also when the diary needed nothing).
QString addReadingSources(QSqlDatabase db);

} // namespace vermilo
