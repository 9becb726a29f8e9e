// FreeStyle Precision Neo, Optium Neo and the first Libre reader: text commands carried in
// 64-byte HID reports, each reply closed by its own sum and "CMD OK".
#include "import/meters/freestyle_protocol.h"
#include "import/meters/meter_driver.h"

#include <QElapsedTimer>

#include <functional>

namespace vermilo {
namespace {

constexpr char kInit = 0x01;
constexpr char kInitAccepted = 0x71;
constexpr char kKeepAlive = 0x22;
constexpr char kText = 0x60;
constexpr int kPayloadSize = 62;
// The first try and three more when a reply arrives damaged.
constexpr int kCommandTries = 4;
// Far beyond a full memory (a Libre's 90 days of history are about half a megabyte): a meter
// that never closes its reply must not fill this computer's memory.
constexpr qsizetype kLongestReply = 32 * 1024 * 1024;

QString hiReason() { return QStringLiteral("HI (wynik powyżej zakresu glukometru)"); }
QString loReason() { return QStringLiteral("LO (wynik poniżej zakresu glukometru)"); }
QString controlReason() { return QStringLiteral("roztwór kontrolny"); }
QString unreadableReason() { return QStringLiteral("nieczytelny zapis glukometru"); }

MeterError protocolError(const QString& what) {
  return MeterError(MeterFailure::Protocol,
                    QStringLiteral("Glukometr odpowiedział niezgodnie z protokołem (%1). "
                                   "Nic nie zostało zapisane.")
                        .arg(what));
}

// One conversation with the meter: the reports it sends, the keep-alives it sprinkles among
// them, and the commands it is asked.
class Conversation {
public:
  Conversation(MeterLink& link, const MeterSession& session) : link_(link), session_(session) {}

  void start() {
    write(QByteArray(1, kInit) + QByteArray(1, '\0'));
    const QByteArray reply = nextReport();
    if (reply.at(0) != kInitAccepted) {
      throw protocolError(QStringLiteral("nie przyjął powitania"));
    }
  }

  // The message of `command`'s reply (its final CR LF included), or none when the meter refuses
  // the command. A reply that arrives damaged, or that `sound` finds wanting, is asked for
  // again; when it keeps arriving damaged, Checksum.
  std::optional<QByteArray> ask(QByteArrayView command,
                                const std::function<bool(const QByteArray&)>& sound = {}) {
    for (int attempt = 0; attempt < kCommandTries; ++attempt) {
      QByteArray report(1, kText);
      report.append(char(command.size()));
      report.append(command.data(), command.size());
      write(report);
      const FreeStyleTextReply reply = parseFreeStyleTextReply(readReply());
      if (reply.status == FreeStyleTextReply::Status::Failed) {
        return std::nullopt;
      }
      if (reply.status == FreeStyleTextReply::Status::Ok && (!sound || sound(reply.message))) {
        return reply.message;
      }
    }
    throw MeterError(MeterFailure::Checksum,
                     QStringLiteral("Dane z glukometru wciąż przychodzą uszkodzone (niezgodna "
                                    "suma kontrolna). Nic nie zostało zapisane."));
  }

  // The record lines of a record list, or none when the meter refuses the command.
  std::optional<QList<QByteArray>> askList(QByteArrayView command) {
    std::optional<QList<QByteArray>> lines;
    countingLines_ = true;
    const auto message = ask(command, [&lines](const QByteArray& text) {
      lines = parseFreeStyleRecordList(text);
      return lines.has_value();
    });
    countingLines_ = false;
    if (!message) {
      return std::nullopt;
    }
    recordsBefore_ += lines->size();
    return lines;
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
  void write(const QByteArray& report) {
    try {
      link_.write(report);
    } catch (const MeterLinkError& error) {
      throw translated(error);
    }
  }

  // One whole reply, text reports appended until "CMD OK" or "CMD Fail!" closes it.
  QByteArray readReply() {
    QByteArray text;
    qsizetype lines = 0;
    qsizetype lineStart = 0;
    for (;;) {
      const QByteArray report = nextReport();
      if (report.at(0) != kText) {
        throw protocolError(QStringLiteral("raport rodzaju %1")
                                .arg(quint8(report.at(0)), 2, 16, QLatin1Char('0'))
                                .toUpper());
      }
      const int length = quint8(report.at(1));
      if (length > kPayloadSize) {
        throw protocolError(QStringLiteral("raport dłuższy niż 62 bajty"));
      }
      // The closing words may straddle two reports.
      const qsizetype from = text.size() - 10;
      const QByteArrayView payload(report.constData() + 2, length);
      text.append(payload);
      if (countingLines_) {
        // Record lines hold many fields; the count line, the sum and "CMD OK" are no records.
        for (qsizetype end = text.indexOf('\n', lineStart); end >= 0;
             end = text.indexOf('\n', lineStart)) {
          if (QByteArrayView(text).sliced(lineStart, end - lineStart).count(',') >= 2) {
            ++lines;
          }
          lineStart = end + 1;
        }
        progress(recordsBefore_ + lines, 0);
        checkStop();
      }
      const qsizetype end = freeStyleTextReplyEnd(text, from);
      if (end >= 0) {
        text.truncate(end);
        return text;
      }
      if (text.size() > kLongestReply) {
        throw protocolError(QStringLiteral("odpowiedź bez końca"));
      }
    }
  }

  // The next report that is not a keep-alive. Keep-alives show the meter is there but not that
  // it gets on, so they do not lengthen the wait.
  QByteArray nextReport() {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
      const qint64 left = session_.waits.silenceMs - waited.elapsed();
      if (left <= 0) {
        throw silence();
      }
      QByteArray report;
      try {
        report = link_.read(int(left));
      } catch (const MeterLinkError& error) {
        throw translated(error);
      }
      if (report.size() < 2) {
        throw protocolError(QStringLiteral("raport krótszy niż 2 bajty"));
      }
      if (report.at(0) == kKeepAlive) {
        continue;
      }
      answered_ = true;
      return report;
    }
  }

  MeterError silence() const {
    if (!answered_) {
      return MeterError(MeterFailure::NoAnswer,
                        QStringLiteral("Glukometr nie odpowiada. Sprawdź, czy jest podłączony "
                                       "i włączony, i spróbuj ponownie."));
    }
    return MeterError(MeterFailure::BrokenOff,
                      QStringLiteral("Glukometr przestał odpowiadać w trakcie odczytu. Nic nie "
                                     "zostało zapisane."));
  }

  MeterError translated(const MeterLinkError& error) const {
    switch (error.failure()) {
    case MeterLinkFailure::Silent:
      return silence();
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
  bool countingLines_ = false;
  qsizetype recordsBefore_ = 0;
};

QByteArray withoutLineEnd(QByteArray text) {
  while (text.endsWith('\n') || text.endsWith('\r')) {
    text.chop(1);
  }
  return text;
}

// "m,d,yy" and "h,m" of the meter's clock; none when it was never set (255 everywhere) or
// makes no time at all.
std::optional<QDateTime> meterClock(const QByteArray& date, const QByteArray& time) {
  const QList<QByteArray> d = withoutLineEnd(date).split(',');
  const QList<QByteArray> t = withoutLineEnd(time).split(',');
  if (d.size() != 3 || t.size() < 2 || t.size() > 3) {
    return std::nullopt;
  }
  const auto month = freeStyleNumber(d[0]);
  const auto day = freeStyleNumber(d[1]);
  const auto year = freeStyleNumber(d[2]);
  const auto hour = freeStyleNumber(t[0]);
  const auto minute = freeStyleNumber(t[1]);
  if (!month || !day || !year || !hour || !minute || *year > 99) {
    return std::nullopt;
  }
  const QDate clockDate(2000 + *year, *month, *day);
  const QTime clockTime(*hour, *minute);
  if (!clockDate.isValid() || !clockTime.isValid()) {
    return std::nullopt;
  }
  return QDateTime(clockDate, clockTime, Qt::UTC);
}

// What the records of one download become, numbered from 1 in the order the meter sends them.
class Records {
public:
  explicit Records(GlucoseReadout& readout) : readout_(readout) {}

  int next() { return ++line_; }
  int count() const { return line_; }

  void skip(int line, const QString& reason) { readout_.skipped.append({line, reason}); }
  void passOver(const QString& kind) { countPassedOver(readout_.passedOver, kind); }

  // A glucose value of the fields given (month, day, two-digit year, hour, minute, value).
  void glucose(int line, const QList<QByteArray>& fields, int monthAt, int valueAt, bool sensor,
               const QString& note = {}) {
    const QByteArray& value = fields[valueAt];
    if (value == "HI") {
      skip(line, hiReason());
      return;
    }
    if (value == "LO") {
      skip(line, loReason());
      return;
    }
    const auto month = freeStyleNumber(fields[monthAt]);
    const auto day = freeStyleNumber(fields[monthAt + 1]);
    const auto year = freeStyleNumber(fields[monthAt + 2]);
    const auto hour = freeStyleNumber(fields[monthAt + 3]);
    const auto minute = freeStyleNumber(fields[monthAt + 4]);
    const auto mgdl = freeStyleNumber(value);
    if (!month || !day || !year || !hour || !minute || !mgdl || *year > 99) {
      skip(line, unreadableReason());
      return;
    }
    GlucoseReading reading;
    reading.date = QDate(2000 + *year, *month, *day);
    reading.time = QTime(*hour, *minute);
    if (!reading.date.isValid() || !reading.time.isValid()) {
      skip(line, unreadableReason());
      return;
    }
    reading.value = *mgdl;
    reading.unit = GlucoseUnit::MgDl;
    reading.line = line;
    reading.sensorHistory = sensor;
    reading.note = note;
    readout_.readings.push_back(reading);
  }

private:
  GlucoseReadout& readout_;
  int line_ = 0;
};

QString ketones() { return QStringLiteral("ketony"); }
QString insulin() { return QStringLiteral("insulina"); }
QString clockChanges() { return QStringLiteral("zmiany czasu"); }
QString otherRecords() { return QStringLiteral("zapisy innego rodzaju"); }

// Precision / Optium Neo, "$result?": type, id, month, day, yy, hour, minute, ?, value, ?,
// control flag (0 = control solution), ...
void readNeoRecord(const QByteArray& record, Records& records) {
  const int line = records.next();
  const QList<QByteArray> fields = record.split(',');
  const auto type = freeStyleNumber(fields[0]);
  if (!type) {
    records.skip(line, unreadableReason());
    return;
  }
  switch (*type) {
  case 7:
    if (fields.size() < 11) {
      records.skip(line, unreadableReason());
    } else if (fields[10] == "0") {
      records.skip(line, controlReason());
    } else {
      records.glucose(line, fields, 2, 8, false);
    }
    return;
  case 9:
    records.passOver(ketones());
    return;
  case 10:
    records.passOver(insulin());
    return;
  case 6:
    records.passOver(clockChanges());
    return;
  default:
    records.passOver(otherRecords());
  }
}

bool errorBitsSet(const QList<QByteArray>& fields, int at) {
  if (fields.size() <= at) {
    return false;
  }
  const QByteArray bits = fields[at].trimmed();
  return !bits.isEmpty() && bits.count('0') != bits.size();
}

// Libre "$history?": id, ?, month, day, yy, hour, minute, second, ..., value (14th), sensor
// minutes, error bits.
void readLibreHistoryRecord(const QByteArray& record, Records& records) {
  const int line = records.next();
  const QList<QByteArray> fields = record.split(',');
  if (fields.size() < 14) {
    records.skip(line, unreadableReason());
  } else if (errorBitsSet(fields, 15)) {
    records.skip(line, QStringLiteral("błąd odczytu czujnika"));
  } else {
    records.glucose(line, fields, 2, 13, true);
  }
}

// Libre "$arresult?": id, record type (2 reading, 5 clock change), month, day, yy, hour,
// minute, second, ?, reading type (0 strip, 1 ketone strip, 2 scan), ?, error-or-LO flag,
// value, ..., error bits (29th).
void readLibreResultRecord(const QByteArray& record, Records& records) {
  const int line = records.next();
  const QList<QByteArray> fields = record.split(',');
  const auto type = fields.size() > 1 ? freeStyleNumber(fields[1]) : std::nullopt;
  if (!type) {
    records.skip(line, unreadableReason());
    return;
  }
  if (*type == 5) {
    records.passOver(clockChanges());
    return;
  }
  if (*type != 2) {
    records.passOver(otherRecords());
    return;
  }
  if (fields.size() < 13) {
    records.skip(line, unreadableReason());
    return;
  }
  const auto kind = freeStyleNumber(fields[9]);
  if (kind == 1) {
    records.passOver(ketones());
  } else if (kind != 0 && kind != 2) {
    records.passOver(otherRecords());
  } else if (fields[11] == "1") {
    // The same flag stands for a failed measurement and for LO; the error bits tell them apart.
    records.skip(line, errorBitsSet(fields, 28) ? QStringLiteral("błąd pomiaru") : loReason());
  } else {
    records.glucose(line, fields, 2, 12, false,
                    kind == 2 ? QStringLiteral("skan czujnika") : QString());
  }
}

class Driver final : public MeterDriver {
public:
  QString name() const override {
    return QStringLiteral("FreeStyle Precision Neo / Optium Neo / Libre");
  }
  QString kind() const override { return QStringLiteral("freestyle-hid"); }
  QList<UsbId> usbIds() const override {
    return {{0x1a61, 0x3850, QStringLiteral("FreeStyle Precision Neo / Optium Neo")},
            {0x1a61, 0x3650, QStringLiteral("FreeStyle Libre")},
            {0x1a61, 0x3670, QStringLiteral("FreeStyle Libre Pro")}};
  }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Hid; }

  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    Conversation meter(link, session);
    meter.checkStop();
    meter.start();

    // The Neo answers "$serlnum?" and the Libre reader "$sn?" alone, so the command that is
    // answered tells which records to ask for, whatever device node the meter came through.
    MeterDownload download;
    bool libre = false;
    auto serial = meter.ask("$serlnum?");
    if (!serial) {
      serial = meter.ask("$sn?");
      libre = true;
    }
    if (!serial) {
      throw protocolError(QStringLiteral("nie podał numeru seryjnego"));
    }
    download.serial = QString::fromLatin1(withoutLineEnd(*serial)).trimmed();
    download.meterName = libre ? QStringLiteral("FreeStyle Libre")
                               : QStringLiteral("FreeStyle Precision Neo / Optium Neo");
    if (const auto version = meter.ask("$swver?")) {
      const QString text = QString::fromLatin1(withoutLineEnd(*version)).trimmed();
      if (!text.isEmpty()) {
        download.meterName += QStringLiteral(" (oprogramowanie %1)").arg(text);
      }
    }
    const auto date = meter.ask("$date?");
    const auto time = meter.ask("$time?");
    if (date && time) {
      download.meterClock = meterClock(*date, *time);
    }

    GlucoseReadout& readout = download.readout;
    readout.unit = GlucoseUnit::MgDl; // whatever unit the display shows
    readout.unitOpen = false;
    Records records(readout);
    const auto list = [&meter](QByteArrayView command) {
      meter.checkStop();
      auto lines = meter.askList(command);
      if (!lines) {
        throw protocolError(QStringLiteral("odmówił listy zapisów %1")
                                .arg(QString::fromLatin1(command.toByteArray())));
      }
      return *lines;
    };
    if (libre) {
      for (const QByteArray& record : list("$history?")) {
        readLibreHistoryRecord(record, records);
      }
      for (const QByteArray& record : list("$arresult?")) {
        readLibreResultRecord(record, records);
      }
      readout.notices.append(
          QStringLiteral("Czytnik FreeStyle Libre nie oznacza pomiarów roztworem kontrolnym: "
                         "jeśli był używany, te pomiary są wśród odczytów."));
    } else {
      for (const QByteArray& record : list("$result?")) {
        readNeoRecord(record, records);
      }
    }
    meter.progress(records.count(), records.count());
    return download;
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeFreeStyleHidDriver() { return std::make_unique<Driver>(); }

} // namespace vermilo
