// The write test: can the program write a file in its folder and a row in the diary?
#pragma once

#include <QString>
#include <QStringList>

namespace vermilo {

class Command;

// Writes "Test message" to "Test.txt" in `folder` and deletes it again: 0 when that worked,
// 1 on any input/output error. The file is made new; an older one, or a link of that name, is
// removed first and nothing is written through a link.
quint8 Zapis_do_pliku(const QString& folder);
// Writes a row "Test info" to Testy through `ADOI` and empties the table: 0 when that worked,
// 10 on any error of the engine.
quint8 Zapis_do_baza(Command& ADOI);

// What the window shows when a test failed and no explanation file is beside the program,
// one paragraph per line.
QStringList writeTestExplanation();

} // namespace vermilo
