/*
 * Builds the About window's engine and platform lines from the SQLite library loaded at run time
 * and from QSysInfo.
 */
#include "tools/about_texts.h"

#include <QSysInfo>

#include <sqlite3.h>

namespace vermilo {

QString engineLine() {
  return QStringLiteral("RDBS: SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

QString platformLine() {
  QString kernel = QSysInfo::kernelType();
  // QSysInfo reports the Linux kernel in lower case; only that name is capitalised, and any other
  // kernel name passes through as given.
  if (kernel == QLatin1String("linux"))
    kernel = QStringLiteral("Linux");
  return QStringLiteral("Platforma ") + kernel + QStringLiteral(": ") +
         QSysInfo::prettyProductName();
}

} // namespace vermilo
