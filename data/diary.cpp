#include "data/diary.h"

namespace vermilo {

Diary::Diary(const RegionalSettings& regional, const QString& programFolder)
    : Polacz(regional), ADO(Polacz), ADO2(Polacz), ADOI(Polacz), programFolder_(programFolder) {
  Polacz.setConnectionString(Connection::connectionTextFor(programFolder));
}

void Diary::ensureOpen() {
  if (!Polacz.isOpen())
    Polacz.open();
}

} // namespace vermilo
