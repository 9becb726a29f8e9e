// The tables of the diary file and the settings row a new diary starts with.
#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace vermilo {

// The statements that make the tables and the index of a diary of this build, as the engine keeps
// them in the file; the check of a diary compares a file against them.
QStringList diarySchemaStatements();

// Creates the four tables, their index and the settings row id = 1 in an empty database.
// Used only by the build, which produces the initial diary file; the program never calls it.
void createInitialDatabase(QSqlDatabase& db);

} // namespace vermilo
