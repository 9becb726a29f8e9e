// Whole files as the tests read and write them, past the program's own code.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vermilo::test {

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `data` as the whole file; false when it could not.
inline bool writeAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace vermilo::test
