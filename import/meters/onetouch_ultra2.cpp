// OneTouch Ultra and Ultra 2: a text protocol at 9600 baud over a jack cable. The host wakes the
// meter (DC1 CR LF) before each command; every reply line ends with a space, the low 16 bits of
// its text's byte sum in four hex digits, and CR LF.
#include "import/meters/onetouch_protocol.h"

#include <QRegularExpression>

#include <functional>

namespace vermilo {
namespace {

// The meter may think for seconds before it answers: its own rule is 20 s before a resend.
constexpr int kProtocolResendMs = 20000;
// Sends of one command before a reply line that keeps failing its checksum gives up.
constexpr int kSends = 3;
// Lines of no reply of ours (the tail of an earlier dump) read past before the meter counts as
// talking nonsense: more than a whole memory.
constexpr int kStrayLinesAllowed = 600;

const QByteArray kWake("\x11\r\n", 3);

enum class Take : quint8 { Stray, More, Done };

struct BadChecksum {};

// One reply line's text, its checksum checked; empty optional when the checksum fails.
std::optional<QByteArray> checkedText(QByteArray line) {
  while (!line.isEmpty() && static_cast<quint8>(line.front()) < 0x20) {
    line.remove(0, 1);
  }
  const qsizetype space = line.lastIndexOf(' ');
  if (space < 0 || line.size() - space - 1 != 4) {
    return std::nullopt;
  }
  bool ok = false;
  const QByteArray digits = line.sliced(space + 1);
  const uint sum = digits.toUInt(&ok, 16);
  if (!ok || digits != digits.toUpper()) {
    return std::nullopt;
  }
  QByteArray text = line.left(space);
  if (oneTouchTextChecksum(text) != sum) {
    return std::nullopt;
  }
  return text;
}

QString commentNote(int code) {
  switch (code) {
  case 0:
    return {};
  case 1:
    return QStringLiteral("za mało jedzenia");
  case 2:
    return QStringLiteral("za dużo jedzenia");
  case 3:
    return QStringLiteral("lekki wysiłek");
  case 4:
    return QStringLiteral("ciężki wysiłek");
  case 5:
    return QStringLiteral("leki");
  case 6:
    return QStringLiteral("stres");
  case 7:
    return QStringLiteral("choroba");
  case 8:
    return QStringLiteral("objawy niedocukrzenia");
  case 9:
    return QStringLiteral("miesiączka");
  case 10:
    return QStringLiteral("urlop");
  case 11:
    return QStringLiteral("inne");
  default:
    return QStringLiteral("komentarz nr %1").arg(code);
  }
}

// "mm/dd/yy" and "hh:mm:ss" as the meter's wall clock; invalid when the fields make no time.
// The time field has room for an AM/PM mark, taken when a meter set to 12 hours writes one.
QDateTime meterTime(const QRegularExpressionMatch& match, int first) {
  const auto number = [&](int field) { return match.captured(first + field).toInt(); };
  const QDate date(2000 + number(2), number(0), number(1));
  int hour = number(3);
  const QString half = match.captured(first + 6);
  if (!half.isEmpty()) {
    hour = hour < 1 || hour > 12 ? -1 : hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
  }
  const QTime time(hour, number(4), number(5));
  if (!date.isValid() || !time.isValid()) {
    return {};
  }
  return QDateTime(date, time, Qt::UTC);
}

class Download {
public:
  Download(MeterLink& link, const MeterSession& session)
      : wire_(link, session, kProtocolResendMs) {}

  MeterDownload run() {
    MeterDownload result;
    readSerial(result);
    readClock(result);
    readMemory(result);
    result.meterName = result.serial.endsWith(QLatin1Char('Y')) ? QStringLiteral("OneTouch Ultra 2")
                                                                : QStringLiteral("OneTouch Ultra");
    return result;
  }

private:
  void readSerial(MeterDownload& result) {
    static const QRegularExpression serial(QString::fromLatin1(R"re(^@ "([^"]*)"$)re"));
    ask("DM@", {}, [&](const QString& text) {
      const auto match = serial.match(text);
      if (!match.hasMatch()) {
        return Take::Stray;
      }
      result.serial = match.captured(1).trimmed();
      return Take::Done;
    });
  }

  void readClock(MeterDownload& result) {
    static const QRegularExpression clock(QString::fromLatin1(
        R"re(^F "[^"]*","(\d\d)/(\d\d)/(\d\d)","(\d\d):(\d\d):(\d\d) *([AP]M)? *"$)re"));
    static const QRegularExpression anyClock(QString::fromLatin1(R"re(^F ")re"));
    ask("DMF", {}, [&](const QString& text) {
      if (!anyClock.match(text).hasMatch()) {
        return Take::Stray;
      }
      // A clock that was never set gives no date: no clock then, rather than a made-up one.
      const auto match = clock.match(text);
      const QDateTime when = match.hasMatch() ? meterTime(match, 1) : QDateTime();
      result.meterClock = when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
      return Take::Done;
    });
  }

  void readMemory(MeterDownload& result) {
    static const QRegularExpression header(
        QString::fromLatin1(R"re(^P (\d{3}),"[^"]*","[^"]*"$)re"));
    static const QRegularExpression record(QString::fromLatin1(
        R"re(^P "[^"]*","(\d\d)/(\d\d)/(\d\d)","(\d\d):(\d\d):(\d\d) *([AP]M)? *","(.{6})","([NBA])","(\d\d)",)re"));
    qsizetype total = -1;
    qsizetype done = 0;
    GlucoseReadout readout;
    const auto reset = [&] {
      total = -1;
      done = 0;
      readout = GlucoseReadout();
      readout.unit = GlucoseUnit::MgDl; // whatever the display shows
      readout.unitOpen = false;
    };
    ask("DMP", reset, [&](const QString& text) {
      if (total < 0) {
        const auto match = header.match(text);
        if (!match.hasMatch()) {
          return Take::Stray;
        }
        total = match.captured(1).toInt();
        wire_.progress(0, total);
        return total == 0 ? Take::Done : Take::More;
      }
      const auto match = record.match(text);
      if (!match.hasMatch()) {
        throw oneTouchUnexpected(QStringLiteral("wiersz pamięci „%1”").arg(text));
      }
      ++done;
      takeRecord(match, static_cast<int>(done), readout);
      wire_.progress(done, total);
      if (done == total) {
        return Take::Done;
      }
      wire_.checkStop();
      return Take::More;
    });
    result.readout = std::move(readout);
  }

  static void takeRecord(const QRegularExpressionMatch& match, int line, GlucoseReadout& readout) {
    const QString result = match.captured(8);
    const QString value = result.mid(1, 4).trimmed();
    const auto skip = [&](const QString& reason) { readout.skipped.append({line, reason}); };
    if (result.front() == QLatin1Char('C')) {
      skip(oneTouchControlReason());
      return;
    }
    if (result.back() == QLatin1Char('?')) {
      skip(QStringLiteral("wynik zapisany w glukometrze z błędem (niepewny)"));
      return;
    }
    if (value == QLatin1String("HIGH")) {
      skip(oneTouchHighReason());
      return;
    }
    bool numeric = false;
    const int mgdl = value.toInt(&numeric);
    if (!numeric) {
      throw oneTouchUnexpected(QStringLiteral("wynik „%1”").arg(result));
    }
    if (mgdl > kOneTouchHighestMgDl) {
      skip(oneTouchHighReason());
      return;
    }
    if (mgdl < kOneTouchLowestMgDl) {
      skip(oneTouchLowReason());
      return;
    }
    const QDateTime when = meterTime(match, 1);
    if (!when.isValid()) {
      skip(QStringLiteral("błędna data lub godzina w pamięci glukometru"));
      return;
    }
    GlucoseReading reading;
    reading.date = when.date();
    reading.time = QTime(when.time().hour(), when.time().minute());
    reading.value = mgdl;
    reading.unit = GlucoseUnit::MgDl;
    const QChar meal = match.captured(9).front();
    reading.marker = meal == QLatin1Char('B')   ? MealMarker::BeforeMeal
                     : meal == QLatin1Char('A') ? MealMarker::AfterMeal
                                                : MealMarker::None;
    reading.note = commentNote(match.captured(10).toInt());
    reading.line = line;
    readout.readings.push_back(reading);
  }

  // Sends `command` until its reply comes whole with every line's checksum sound. `take` gets
  // each line's text; `reset` forgets a reply that was cut short by a bad line.
  void ask(const char* command, const std::function<void()>& reset,
           const std::function<Take(const QString&)>& take) {
    for (int send = 1;; ++send) {
      if (reset) {
        reset();
      }
      buffer_.clear();
      wire_.write(kWake + QByteArray(command));
      QElapsedTimer sent;
      sent.start();
      const bool lastSend = send == kSends;
      try {
        if (readReply(sent, lastSend, take)) {
          return;
        }
      } catch (const BadChecksum&) {
        if (lastSend) {
          throw oneTouchChecksumFails();
        }
        // Let the meter finish what it is sending before it is asked again.
        wire_.drain(std::min(wire_.resendMs(), wire_.silenceMs()));
      }
    }
  }

  // True when the reply came whole; false when the meter kept quiet and may be asked again.
  bool readReply(const QElapsedTimer& sent, bool lastSend,
                 const std::function<Take(const QString&)>& take) {
    bool answered = false;
    int stray = 0;
    for (;;) {
      const qsizetype end = buffer_.indexOf('\n');
      if (end < 0) {
        const qint64 quiet = wire_.silenceMs() - wire_.sinceLastByte();
        if (!answered && !lastSend && sent.elapsed() >= wire_.resendMs()) {
          return false;
        }
        if (quiet <= 0) {
          throw answered ? oneTouchBrokenOff() : oneTouchNoAnswer();
        }
        const qint64 wait = answered || lastSend
                                ? quiet
                                : std::min<qint64>(quiet, wire_.resendMs() - sent.elapsed());
        const QByteArray bytes = wire_.read(static_cast<int>(wait));
        answered = answered || !bytes.isEmpty();
        buffer_ += bytes;
        continue;
      }
      QByteArray line = buffer_.left(end);
      buffer_.remove(0, end + 1);
      if (line.endsWith('\r')) {
        line.chop(1);
      }
      if (line.trimmed().isEmpty()) {
        continue;
      }
      const auto text = checkedText(line);
      if (!text) {
        throw BadChecksum{};
      }
      switch (take(QString::fromLatin1(*text))) {
      case Take::Done:
        return true;
      case Take::More:
        break;
      case Take::Stray:
        if (++stray > kStrayLinesAllowed) {
          throw oneTouchUnexpected(QStringLiteral("wiersz „%1”").arg(QString::fromLatin1(*text)));
        }
        break;
      }
    }
  }

  OneTouchWire wire_;
  QByteArray buffer_;
};

class Driver final : public MeterDriver {
public:
  QString name() const override { return QStringLiteral("OneTouch Ultra / Ultra 2"); }
  QString kind() const override { return QStringLiteral("onetouch-ultra2"); }
  QList<UsbId> usbIds() const override { return oneTouchCableIds(); }
  MeterLinkKind linkKind() const override { return MeterLinkKind::Serial; }
  SerialLineSettings lineSettings() const override {
    SerialLineSettings settings;
    settings.baud = 9600;
    settings.raiseDtr = true; // the cable draws its power from these
    settings.raiseRts = true;
    return settings;
  }
  MeterDownload download(MeterLink& link, const MeterSession& session) const override {
    return Download(link, session).run();
  }
};

} // namespace

std::unique_ptr<MeterDriver> makeOneTouchUltra2Driver() { return std::make_unique<Driver>(); }

} // namespace vermilo
