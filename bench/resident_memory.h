// Resident memory of the benchmark process (Linux).
#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace vermilo::bench {

// Resident memory of this process, now and at its peak since the peak was last reset.
struct Resident {
  qint64 now = -1;
  qint64 peak = -1;
};

inline Resident resident() {
  Resident found;
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return found;
  for (const QByteArray& line : status.readAll().split('\n')) {
    const auto kilobytes = [&] {
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    };
    if (line.startsWith("VmRSS:"))
      found.now = kilobytes();
    else if (line.startsWith("VmHWM:"))
      found.peak = kilobytes();
  }
  return found;
}

// Freed memory goes back to the system and the peak starts again from what is resident now.
inline bool resetPeak() {
  malloc_trim(0);
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace vermilo::bench
