// FreeStyle Lite and Freedom Lite through their serial cable: one command, "$mem", answered by
// the whole memory as text closed by a 16-bit sum and "END".
#include "import/meters/freestyle_protocol.h"
#include "import/meters/meter_driver.h"

#include <QElapsedTimer>

namespace vermilo {
namespace {

// The first try and three more when the memory arrives damaged.
constexpr int kTries = 4;
// How long the line must stay quiet after a damaged reply before the command is sent again.
constexpr int kQuietBeforeResendMs = 500;
// A full memory is some 15 KB; a line that never ends its reply must not fill this computer.
constexpr qsizetype kLongestReply = 4 * 1024 * 1024;
constexpr QByteArrayView kEnd = "END\r\n";

QString hiReason() { return QStringLiteral("HI (wynik powyżej zakresu glukometru)"); }
QString loReason() { return QStringLiteral("LO (wynik poniżej zakresu glukometru)"); }

MeterError protocolError(const QString& what) {
  return MeterError(MeterFailure::Protocol,
                    QStringLiteral("Glukometr odpowiedział niezgodnie z protokołem (%1). "
                                   "Nic nie zostało zapisane.")
                        .arg(what));
}

// The reply's lines, CR LF and lone LF alike, empty ones left out.
QList<QByteArray> nonEmptyLines(QByteArrayView text) {
  QList<QByteArray> lines;
  for (const QByteArray& line : text.toByteArray().split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.isEmpty()) {
      lines.append(trimmed);
    }
  }
  return lines;
}

// "Jan", "Feb", ... ("June", "July" and "Sept" written out), or 0.
int monthNumber(QByteArrayView name) {
  static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
  if (name.size() < 3) {
    return 0;
  }
  const QByteArray start = name.first(3).toByteArray().toLower();
  for (int month = 0; month < 12; ++month) {
    if (start == names[month]) {
      return month + 1;
    }
  }
  return 0;
}

// "Mmm dd yyyy" from three fields, or an invalid date.
QDate dateOf(const QByteArray& month, const QByteArray& day, const QByteArray& year) {
  const auto d = freeStyleNumber(day);
  const auto y = freeStyleNumber(year);
  const int m = monthNumber(month);
  return d && y && m != 0 ? QDate(*y, m, *d) : QDate();
}

// "hh:mm" or "hh:mm:ss", or an invalid time.
QTime timeOf(const QByteArray& text) {
  const QList<QByteArray> parts = text.split(':');
  if (parts.size() < 2 || parts.size() > 3) {
    return {};
  }
  const auto hour = freeStyleNumber(parts[0]);
  const auto minute = freeStyleNumber(parts[1]);
  const auto second = parts.size() == 3 ? freeStyleNumber(parts[2]) : std::optional<int>(0);
  return hour && minute && second ? QTime(*hour, *minute, *second) : QTime();
}

// The whole memory once it has arrived: its header and its record lines, or none when it came
// damaged (sum, count or layout wrong).
struct Memory {
  QString serial;
  QString version;
  std::optional<QDateTime> clock;
  QList<QByteArray> records;
};

std::optional<Memory> parseMemory(const QByteArray& reply) {
  // The last line is "0xHHHH  END", or a bare "END" after "Log Empty".
  const QByteArrayView body = QByteArrayView(reply).chopped(kEnd.size());
  const qsizetype lastLine = body.lastIndexOf('\n') + 1;
  const QByteArrayView sumField = body.sliced(lastLine).trimmed();
  const QByteArrayView checked = body.first(lastLine);
  const QList<QByteArray> lines = nonEmptyLines(checked);
  const qsizetype empty = lines.indexOf(QByteArrayLiteral("Log Empty"));
  if (sumField.isEmpty()) {
    // Only an empty memory may come without its sum.
    if (empty != 3 || lines.size() != 4) {
      return std::nullopt;
    }
  } else {
    bool number = false;
    const uint sum = sumField.startsWith("0x") && sumField.size() <= 6
                         ? QByteArray(sumField.sliced(2).toByteArray()).toUInt(&number, 16)
                         : 0;
    if (!number || sum != freeStyleLiteChecksum(checked)) {
      return std::nullopt;
    }
  }
  if (lines.size() < 4) {
    return std::nullopt;
  }
  Memory memory;
  memory.serial = QString::fromLatin1(lines[0]);
  memory.version = QString::fromLatin1(lines[1]);
  const QList<QByteArray> clock = lines[2].simplified().split(' ');
  if (clock.size() == 4) {
    const QDate date = dateOf(clock[0], clock[1], clock[2]);
    const QTime time = timeOf(clock[3]);
    if (date.isValid() && time.isValid()) {
      memory.clock = QDateTime(date, time, Qt::UTC);
    }
  }
  if (empty == 3) {
    return lines.size() == 4 ? std::optional<Memory>(memory) : std::nullopt;
  }
  const auto count = freeStyleNumber(lines[3]);
  if (!count || *count != lines.size() - 4) {
    return std::nullopt;
  }
  memory.records = lines.mid(4);
  return memory;
}

class Reader {
public:
  Reader(MeterLink& link, const MeterSession& session) : link_(link), session_(session) {}

  Memory read() {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (attempt > 0) {
        letLineQuieten();
      }
      checkStop();
      // Whatever came before the command (a cable's power-up noise) would spoil the sum.
      link_.discardInput();
      write("$mem\r\n");
      const QByteArray reply = readReply();
      if (auto memory = parseMemory(reply)) {
        return *memory;
      }
    }
    throw MeterError(MeterFailure::Checksum,
                     QStringLiteral("Dane z glukometru wciąż przychodzą uszkodzone (niezgodna "
                                    "suma kontrolna). Nic nie zostało zapisane."));
  }

  void checkStop() const {
    if (session_.stopRequested && session_.stopRequested()) {
      throw MeterError(MeterFailure::Stopped,
                       QStringLiteral("Odczyt glukometru został zatrzymany. Nic nie zostało "
                                      "zapisane."));
    }
  }

  void progress(qsizetype done, qsizetype total) const {
    if (session_.progress) {
      session_.progress(done, total);
    }
  }

private:
  void write(const QByteArray& bytes) {
    try {
      link_.write(bytes);
    } catch (const MeterLinkError& error) {
      throw translated(error, false);
    }
  }

  // Everything up to and including "END", the records counted as they come.
  QByteArray readReply() {
    QByteArray reply;
    std::optional<int> total;
    qsizetype recordsStart = -1;
    for (;;) {
      QByteArray bytes;
      try {
        bytes = link_.read(session_.waits.silenceMs);
      } catch (const MeterLinkError& error) {
        throw translated(error, !reply.isEmpty());
      }
      answered_ = true;
      const qsizetype from = qMax<qsizetype>(0, reply.size() - (kEnd.size() - 1));
      reply.append(bytes);
      const qsizetype end = reply.indexOf(kEnd, from);
      if (end >= 0) {
        reply.truncate(end + kEnd.size());
        return reply;
      }
      if (reply.size() > kLongestReply) {
        throw protocolError(QStringLiteral("odpowiedź bez końca"));
      }
      if (!total) {
        // The count is the fourth line of the header; records start after its blank line.
        const qsizetype headerEnd = reply.indexOf("\r\n\n");
        if (headerEnd >= 0) {
          const QList<QByteArray> header = nonEmptyLines(QByteArrayView(reply).first(headerEnd));
          total = header.size() >= 4 ? freeStyleNumber(header[3]) : std::nullopt;
          recordsStart = headerEnd + 3;
        }
      }
      if (total && recordsStart >= 0) {
        const auto done = QByteArrayView(reply).sliced(recordsStart).count('\n');
        progress(qMin<qsizetype>(done, *total), *total);
      }
      checkStop();
    }
  }

  // Lets the rest of a damaged reply pass before asking again, so that it is not read as the
  // start of the next one.
  void letLineQuieten() {
    const int quiet = session_.waits.resendMs >= 0 ? session_.waits.resendMs : kQuietBeforeResendMs;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      try {
        link_.read(quiet);
      } catch (const MeterLinkError& error) {
        if (error.failure() != MeterLinkFailure::Silent) {
          throw translated(error, true);
        }
        break;
      }
      if (waited.elapsed() > session_.waits.silenceMs) {
        throw protocolError(QStringLiteral("odpowiedź bez końca"));
      }
    }
    link_.discardInput();
  }

  MeterError translated(const MeterLinkError& error, bool midway) const {
    switch (error.failure()) {
    case MeterLinkFailure::Silent:
      if (!midway && !answered_) {
        return MeterError(MeterFailure::NoAnswer,
                          QStringLiteral("Glukometr nie odpowiada. Sprawdź, czy kabel jest "
                                         "dobrze wsunięty, a glukometr wyłączony, i spróbuj "
                                         "ponownie."));
      }
      return MeterError(MeterFailure::BrokenOff,
                        QStringLiteral("Glukometr przestał odpowiadać w trakcie odczytu. Nic "
                                       "nie zostało zapisane."));
    case MeterLinkFailure::Gone:
      return MeterError(MeterFailure::BrokenOff,
                        QStringLiteral("Połączenie z glukometrem zostało przerwane w trakcie "
                                       "odczytu. Nic nie zostało zapisane."));
    case MeterLinkFailure::CannotOpen:
    case MeterLinkFailure::NotAllowed:
      break;
    }
    throw error;
  }

  MeterLink& link_;
  const MeterSession& session_;
  bool answered_ = false;
};

// "vvv  Mmm  dd yyyy hh:mm xx 0xNN": the value (or HI, LO), the date and time, and flags whose
// last digit 1 marks control solution.
void readRecord(const QByteArray& record, int line, GlucoseReadout& readout) {
  const QList<QByteArray> fields = record.simplified().split(' ');
  if (fields.size() != 7) {
    readout.skipped.append({line, QStringLiteral("nieczytelny zapis glukometru")});
    return;
  }
  if (fields[6].endsWith('1')) {
    readout.skipped.append({line, QStringLiteral("roztwór kontrolny")});
    return;
  }
  if (fields[0] == "HI") {
    readout.skipped.append({line, hiReason()});
    return;
  }
  if (fields[0] == "LO") {
    readout.skipped.append({line, loReason()});
    return;
  }
  GlucoseReading reading;
  const auto value = freeStyleNumber(fields[0]);
  reading.date = dateOf(fields[1], fields[2], fields[3]);
  reading.time = timeOf(fields[4]);
  if (!value || !reading.date.isValid() || !reading.time.isValid()) {
    readout.skipped.append({line, QStringLiteral("nieczytelny zapis glukometru")});
    return;
  }
  reading.value = *value;
  reading.unit = GlucoseUnit::MgDl;
  reading.line = line;
  readout.readings.push_back(reading);
}

class Driver final : public MeterDriver {
public:
  QString name() const override { return QStringLiteral("FreeStyle Lite / Freedom Lite"); }
  QString kind() const override { return QStringLiteral("freestyle-lite"); }
  QList<UsbId> usbIds() const override {
    return {{0x1a61, 0x3410, QStringLiteral("kabel FreeStyle (TI 3410)")},
            {0x0403, 0x6001, QStringLiteral("kabel FTDI")}};
  }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  SerialLineSettings lineSettings() const override {
    SerialLineSettings settings;
    settings.baud = 19200;
    return settings;
  }

  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    Reader reader(link, session);
    const Memory memory = reader.read();
    MeterDownload download;
    download.serial = memory.serial;
    download.meterName = name();
    if (!memory.version.isEmpty()) {
      download.meterName += QStringLiteral(" (oprogramowanie %1)").arg(memory.version);
    }
    download.meterClock = memory.clock;
    GlucoseReadout& readout = download.readout;
    readout.unit = GlucoseUnit::MgDl; // whatever unit the display shows
    readout.unitOpen = false;
    int line = 0;
    for (const QByteArray& record : memory.records) {
      readRecord(record, ++line, readout);
    }
    reader.progress(memory.records.size(), memory.records.size());
    return download;
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeFreeStyleLiteDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
