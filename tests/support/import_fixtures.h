// The small files of other programs' kinds that the import tests read (tests/fixtures/import).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace vermilo::test {

// The bytes of a fixture file, exactly as stored; fails the test when it is missing.
inline QByteArray importFixture(const QString& name) {
  QFile file(QStringLiteral(VERMILO_IMPORT_FIXTURES "/") + name);
  if (!file.open(QIODevice::ReadOnly))
    qFatal("missing import fixture %s", qPrintable(name));
  return file.readAll();
}

} // namespace vermilo::test
