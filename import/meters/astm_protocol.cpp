/*
 * Reads one record transfer from a meter. runAstmTransfer wakes the meter, acknowledges its
 * request to send, and feeds the received bytes to AstmSplitter, which cuts them into control
 * bytes and frames. Each frame is checked by parseAstmFrame for layout, checksum and sequence
 * number, its text goes to a callback, and a NAK asks for a resend of a bad frame. ContourRecords
 * is such a callback: it takes delimiters from the header, collects glucose readings, skipped
 * results and counts of other kinds into a MeterDownload, and finish hands it over only after a
 * terminator record. astmFrame builds frames in the layout parseAstmFrame reads.
 */
#include "import/meters/astm_protocol.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <utility>

namespace vermilo {
namespace {

// A frame is at most 247 characters; anything much longer is no frame.
constexpr qsizetype kLongestFrame = 1024;
// A meter answers the wake-up within two seconds; also how long a frame may pause midway.
constexpr int kAnswerMs = 2000;

// Only the low four bits are used, so any int gives one uppercase digit.
char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

// Accepts both letter cases; -1 marks a non-hex character, which makes parseAstmFrame refuse the
// frame.
int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

bool isControl(char c) {
  return c == astm::Enq || c == astm::Eot || c == astm::Ack || c == astm::Nak;
}

// Frame numbers run '0' to '7' and wrap: '7' is followed by '0', any other by the next digit.
char nextFrameNumber(char number) { return number == '7' ? '0' : static_cast<char>(number + 1); }

QString quoted(const QByteArray& text) {
  // At most the first 40 bytes go into a message, read as Latin-1 so every byte shows as some
  // character.
  return QStringLiteral("„%1”").arg(QString::fromLatin1(text.left(40)));
}

MeterError protocolError(const QString& what) {
  return MeterError(MeterFailure::Protocol,
                    QStringLiteral("Glukometr przysłał dane w nieoczekiwanej postaci (%1). "
                                   "Nic nie zapisano.")
                        .arg(what));
}

// YYYYMMDDhhmm, on some models with seconds after it.
std::optional<QDateTime> parseStamp(const QByteArray& stamp) {
  // Only exactly 12 or 14 digits are read; a month of 13 or an hour of 24 makes QDate or QTime
  // invalid and the stamp is refused. The time is taken as UTC.
  if ((stamp.size() != 12 && stamp.size() != 14) ||
      !std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = [&](int from, int length) { return stamp.mid(from, length).toInt(); };
  const QDate date(number(0, 4), number(4, 2), number(6, 2));
  const QTime time(number(8, 2), number(10, 2), stamp.size() == 14 ? number(12, 2) : 0);
  if (!date.isValid() || !time.isValid()) {
    return std::nullopt;
  }
  return QDateTime(date, time, Qt::UTC);
}

QString familyModel(const QByteArray& product) {
  // The product code's digits name the model.
  static const QList<std::pair<QByteArray, QString>> models = {
      {"7150", QStringLiteral("Contour")},           {"6115", QStringLiteral("Breeze")},
      {"6116", QStringLiteral("Breeze 2")},          {"3950", QStringLiteral("DEX")},
      {"3883", QStringLiteral("Elite XL")},          {"7390", QStringLiteral("Contour USB")},
      {"7410", QStringLiteral("Contour Next USB")},  {"7350", QStringLiteral("Contour Next")},
      {"7800", QStringLiteral("Contour Next One")},  {"7900", QStringLiteral("Contour Next")},
      {"7950", QStringLiteral("Contour Plus Blue")},
  };
  // Matched by suffix, first match in list order. An unknown code is returned as it stands, so an
  // empty code gives an empty name, which takeHeader ignores.
  for (const auto& [code, name] : models) {
    if (product.endsWith(code)) {
      return name;
    }
  }
  return QString::fromLatin1(product);
}

// Counts quarter hours in hex: "3" gives 45 min, "4" gives 1 h, "6" gives 1 h 30 min and "A" (10
// quarters) 2 h 30 min. Zero, negative or unreadable text gives no note.
QString afterMealNote(const QByteArray& quartersHex) {
  bool ok = false;
  const int quarters = quartersHex.toInt(&ok, 16);
  if (!ok || quarters <= 0) {
    return {};
  }
  const int hours = quarters / 4;
  const int minutes = quarters % 4 * 15;
  if (hours == 0) {
    return QStringLiteral("%1 min po posiłku").arg(minutes);
  }
  if (minutes == 0) {
    return QStringLiteral("%1 h po posiłku").arg(hours);
  }
  return QStringLiteral("%1 h %2 min po posiłku").arg(hours).arg(minutes);
}

} // namespace

// The sum of the bytes modulo 256; the caller passes the frame number through the ETB or ETX.
quint8 astmChecksum(QByteArrayView fnThroughEtx) {
  unsigned sum = 0;
  for (const char c : fnThroughEtx) {
    sum += static_cast<unsigned char>(c);
  }
  return static_cast<quint8>(sum & 0xFF);
}

// Layout: STX, number, text, CR, ETB (more follows) or ETX (last), two uppercase hex checksum
// digits, CR LF. The checksum covers the number through ETB or ETX.
QByteArray astmFrame(char number, QByteArrayView text, bool last) {
  QByteArray body;
  body.reserve(text.size() + 3);
  body.append(number).append(text).append('\r').append(last ? astm::Etx : astm::Etb);
  const quint8 sum = astmChecksum(body);
  QByteArray frame;
  frame.reserve(body.size() + 5);
  frame.append(astm::Stx).append(body).append(hexDigit(sum >> 4)).append(hexDigit(sum));
  return frame.append("\r\n");
}

std::optional<AstmFrame> parseAstmFrame(QByteArrayView frame) {
  // STX FN CR ETB C1 C2 CR LF with an empty text is the shortest.
  const qsizetype size = frame.size();
  // The layout is checked from both ends so the text between may hold any bytes: STX first, then
  // the last six are CR, ETB or ETX, two hex digits, CR, LF.
  if (size < 8 || frame[0] != astm::Stx || frame[size - 2] != '\r' || frame[size - 1] != '\n' ||
      frame[size - 6] != '\r' || (frame[size - 5] != astm::Etb && frame[size - 5] != astm::Etx)) {
    return std::nullopt;
  }
  const int high = hexValue(frame[size - 4]);
  const int low = hexValue(frame[size - 3]);
  // The slice starts after STX and ends at ETB or ETX, the same span astmFrame sums; lowercase hex
  // is accepted here too.
  if (high < 0 || low < 0 || astmChecksum(frame.sliced(1, size - 5)) != high * 16 + low) {
    return std::nullopt;
  }
  const char number = frame[1];
  if (number < '0' || number > '7') {
    return std::nullopt;
  }
  // The text runs from index 2 up to size-7, leaving out the number and the CR before ETB or ETX;
  // a frame of 8 bytes has empty text.
  return AstmFrame{number, frame.sliced(2, size - 8).toByteArray(), frame[size - 5] == astm::Etx};
}

// Bytes may arrive in any pieces; the state carries across calls, so a frame split over two
// receives is joined.
void AstmSplitter::feed(QByteArrayView bytes) {
  for (const char c : bytes) {
    if (!inFrame_) {
      if (c == astm::Stx) {
        inFrame_ = true;
        partial_ = QByteArray(1, c);
        trailerAt_ = -1;
      } else if (isControl(c)) {
        ready_.push_back({AstmMessage::Kind::Control, c, {}});
      }
      // Anything else between frames is line noise.
      continue;
    }
    // Before the trailer, an STX or a control byte ends the partial frame as Broken, and the same
    // byte is fed again so it starts a new frame or is queued as a control.
    if (trailerAt_ < 0 && (c == astm::Stx || isControl(c))) {
      // A frame cut short by the next one, or by the meter giving up.
      endFrame(AstmMessage::Kind::Broken);
      feed(QByteArrayView(&c, 1));
      continue;
    }
    partial_.append(c);
    if (trailerAt_ < 0 && (c == astm::Etb || c == astm::Etx)) {
      trailerAt_ = partial_.size() - 1;
    }
    // ETB or ETX is followed by two checksum digits and CR LF, so the frame ends four bytes after
    // it.
    if (trailerAt_ >= 0 && partial_.size() == trailerAt_ + 5) {
      endFrame(AstmMessage::Kind::Frame);
    } else if (partial_.size() > kLongestFrame) {
      endFrame(AstmMessage::Kind::Broken);
    }
  }
}

// Broken frames keep their bytes too; runAstmTransfer refuses every message that is not a whole
// Frame.
void AstmSplitter::endFrame(AstmMessage::Kind kind) {
  ready_.push_back({kind, 0, std::exchange(partial_, {})});
  inFrame_ = false;
  trailerAt_ = -1;
}

std::optional<AstmMessage> AstmSplitter::take() {
  if (ready_.empty()) {
    return std::nullopt;
  }
  AstmMessage message = std::move(ready_.front());
  ready_.pop_front();
  return message;
}

// Drops a frame that stopped midway so the splitter waits for a new STX; runAstmTransfer ignores
// the returned message.
AstmMessage AstmSplitter::breakOff() {
  AstmMessage message{AstmMessage::Kind::Broken, 0, std::exchange(partial_, {})};
  inFrame_ = false;
  trailerAt_ = -1;
  return message;
}

// Fields are split on the field delimiter only; the type is the first byte, or '\0' for empty
// text.
AstmRecord::AstmRecord(QByteArrayView text, const AstmDelimiters& delimiters)
    : fields_(text.toByteArray().split(delimiters.field)), delimiters_(delimiters),
      type_(text.isEmpty() ? '\0' : text[0]) {}

// Field numbers are 1-based; 0 or a number beyond the last field gives an empty field.
QByteArray AstmRecord::field(int number) const {
  return number >= 1 && number <= fields_.size() ? fields_[number - 1] : QByteArray();
}

QByteArrayList AstmRecord::components(int number) const {
  return field(number).split(delimiters_.component);
}

// An empty field gives an empty list instead of being split.
QByteArrayList AstmRecord::repeats(int number) const {
  const QByteArray text = field(number);
  return text.isEmpty() ? QByteArrayList() : text.split(delimiters_.repeat);
}

void runAstmTransfer(AstmPort& port, const MeterWaits& waits,
                     const std::function<bool(const QByteArray& text)>& record) {
  // A negative resendMs takes the default of 2000 ms. silenceMs is the total quiet allowed,
  // counted from the wake-up and then from each received byte; a silenceMs of zero makes the first
  // empty check throw at once.
  const int answerMs = waits.resendMs >= 0 ? waits.resendMs : kAnswerMs;
  const int silenceMs = std::max(waits.silenceMs, 0);
  AstmSplitter splitter;
  QElapsedTimer sinceByte;
  bool anyByte = false;
  bool anyFrame = false;
  std::optional<char> lastNumber;
  // failures counts refusals since the last accepted frame; reaching astm::MaxSends aborts the
  // transfer.
  int failures = 0;

  // A link that is gone becomes a BrokenOff MeterError; other link errors pass on unchanged.
  const auto send = [&](char byte) {
    try {
      port.send(byte);
    } catch (const MeterLinkError& error) {
      if (error.failure() != MeterLinkFailure::Gone) {
        throw;
      }
      throw MeterError(MeterFailure::BrokenOff,
                       QStringLiteral("Połączenie z glukometrem zostało przerwane. "
                                      "Nic nie zapisano."));
    }
  };
  const auto refuse = [&] {
    if (++failures >= astm::MaxSends) {
      throw MeterError(MeterFailure::Checksum,
                       QStringLiteral("Dane z glukometru wciąż docierały uszkodzone (błędna suma "
                                      "kontrolna) mimo %1 prób. Nic nie zapisano.")
                           .arg(astm::MaxSends));
    }
    send(astm::Nak);
  };
  const auto silent = [&] {
    return MeterError(
        MeterFailure::NoAnswer,
        anyFrame ? QStringLiteral("Glukometr przestał odpowiadać w trakcie przesyłania danych. "
                                  "Nic nie zapisano.")
                 : QStringLiteral("Glukometr nie odpowiada. Sprawdź, czy jest podłączony i "
                                  "włączony, i spróbuj ponownie."));
  };

  send('X');
  sinceByte.start();
  for (;;) {
    std::optional<AstmMessage> message = splitter.take();
    if (!message) {
      // With silenceMs 10000 and 3000 ms passed, 7000 ms are left. The wait is capped at answerMs
      // only while nothing has been heard or a frame is half received, so the resend or refusal
      // below can happen in time.
      const qint64 left = silenceMs - sinceByte.elapsed();
      if (left <= 0) {
        throw silent();
      }
      // Before the meter's first byte the wake-up is repeated; a frame that stops midway is
      // refused so that the meter sends it again.
      const bool shortWait = !anyByte || splitter.midFrame();
      const int wait = static_cast<int>(shortWait ? std::min<qint64>(left, answerMs) : left);
      QByteArray bytes;
      try {
        bytes = port.receive(wait);
      } catch (const MeterLinkError& error) {
        if (error.failure() == MeterLinkFailure::Gone) {
          throw MeterError(MeterFailure::BrokenOff,
                           QStringLiteral("Połączenie z glukometrem zostało przerwane w trakcie "
                                          "przesyłania danych. Nic nie zapisano."));
        }
        // A Silent link error is a timed-out wait. Before any byte the wake-up is sent again;
        // midway through a frame the partial frame is dropped and a NAK asks for it again.
        if (error.failure() != MeterLinkFailure::Silent) {
          throw;
        }
        if (sinceByte.elapsed() >= silenceMs) {
          throw silent();
        }
        if (!anyByte) {
          send('X');
        } else if (splitter.midFrame()) {
          // anyFrame also changes the silence message and stops later ENQs from being
          // acknowledged.
          anyFrame = true;
          splitter.breakOff();
          refuse();
        }
        continue;
      }
      if (!bytes.isEmpty()) {
        anyByte = true;
        sinceByte.restart();
        splitter.feed(bytes);
      }
      continue;
    }

    if (message->kind == AstmMessage::Kind::Control) {
      // ENQ is acknowledged only before any frame. EOT after frames means the meter gave up before
      // a terminator, and failures tells whether refusals led to it. ACK, NAK, and an EOT before
      // any frame are ignored.
      if (message->control == astm::Enq && !anyFrame) {
        // The meter asks to send (again, when it missed the first acknowledgement).
        send(astm::Ack);
      } else if (message->control == astm::Eot && anyFrame) {
        if (failures > 0) {
          throw MeterError(MeterFailure::Checksum,
                           QStringLiteral("Glukometr przerwał przesyłanie po nieudanych "
                                          "próbach (błędna suma kontrolna). Nic nie zapisano."));
        }
        throw MeterError(MeterFailure::BrokenOff,
                         QStringLiteral("Glukometr przerwał przesyłanie danych przed ich końcem. "
                                        "Nic nie zapisano."));
      }
      continue;
    }

    anyFrame = true;
    // A Broken message and a frame that fails parseAstmFrame are refused the same way.
    const auto frame = message->kind == AstmMessage::Kind::Frame ? parseAstmFrame(message->frame)
                                                                 : std::optional<AstmFrame>();
    if (!frame) {
      refuse();
      continue;
    }
    // The first frame must be '1'; each later one must follow the last accepted number.
    const char expected = lastNumber ? nextFrameNumber(*lastNumber) : '1';
    // A repeat of the last number is acknowledged again but not passed to record, so its text is
    // not taken twice.
    if (lastNumber && frame->number == *lastNumber) {
      // Our acknowledgement was lost and the meter repeats the frame: it is taken already.
      send(astm::Ack);
      continue;
    }
    if (frame->number != expected) {
      refuse();
      continue;
    }
    // Accepting a frame resets the refusal count, so MaxSends limits the attempts for each frame.
    failures = 0;
    lastNumber = frame->number;
    // The callback runs before the ACK, so an exception from it leaves the frame unacknowledged;
    // when it returns true the transfer ends right after that ACK.
    const bool ended = record(frame->text);
    send(astm::Ack);
    if (ended) {
      return;
    }
    // A frame marked last (ETX) whose text did not end the records aborts the transfer as
    // BrokenOff.
    if (frame->last) {
      throw MeterError(MeterFailure::BrokenOff,
                       QStringLiteral("Glukometr zakończył przesyłanie bez rekordu końcowego. "
                                      "Nic nie zapisano."));
    }
  }
}

// meterName starts as the family name and is replaced by the header's model when one is found.
ContourRecords::ContourRecords(ContourLayout layout, QString familyName,
                               const MeterSession& session)
    : layout_(layout), familyName_(std::move(familyName)), session_(session) {
  download_.meterName = familyName_;
}

bool ContourRecords::take(const QByteArray& text) {
  // The first text must be a header; its bytes 1 to 4 set the delimiters used to split it and
  // every later record.
  if (!headerSeen_) {
    if (text.size() < 5 || text[0] != 'H') {
      throw protocolError(QStringLiteral("brak nagłówka"));
    }
    delimiters_ = {text[1], text[2], text[3], text[4]};
    headerSeen_ = true;
    takeHeader(AstmRecord(text, delimiters_));
    return false;
  }
  const AstmRecord record(text, delimiters_);
  switch (record.type()) {
  // controlsFollow_ holds until the next order record, marking every glucose result in between as
  // a control.
  case 'O':
    // An order whose action code is Q announces control solution results.
    controlsFollow_ = record.field(12) == "Q";
    break;
  case 'R':
    takeResult(record);
    // Stop is checked after each result, so it lands between results, and the MeterError leaves
    // runAstmTransfer before that frame's ACK.
    if (session_.stopRequested && session_.stopRequested()) {
      throw MeterError(MeterFailure::Stopped,
                       QStringLiteral("Odczyt glukometru przerwano. Nic nie zapisano."));
    }
    break;
  case 'L':
    // The terminator passes when field 3 or field 4 is "N"; only when neither is does it count as
    // an error.
    if (record.field(3) != "N" && record.field(4) != "N") {
      throw MeterError(MeterFailure::BrokenOff,
                       QStringLiteral("Glukometr zakończył przesyłanie z błędem (%1). "
                                      "Nic nie zapisano.")
                           .arg(quoted(text)));
    }
    ended_ = true;
    return true;
  default:
    // The patient record and anything else carry nothing the diary keeps.
    break;
  }
  return false;
}

void ContourRecords::takeHeader(const AstmRecord& header) {
  // Field 5's first component is the product code and its third the serial; field 14 is the
  // meter's clock, or none when unreadable.
  const QByteArrayList product = header.components(5);
  const QString model = familyModel(product.value(0));
  if (!model.isEmpty()) {
    download_.meterName = model;
  }
  download_.serial = QString::fromLatin1(product.value(2));
  download_.meterClock = parseStamp(header.field(14));
  // Only the Usb layout reads the unit setting (U=0 mg/dL, U=1 mmol/L, the last one winning) and
  // the expected count in field 7, where unreadable text gives 0.
  if (layout_ == ContourLayout::Usb) {
    for (const QByteArray& setting : header.components(6)) {
      if (setting == "U=0") {
        unit_ = GlucoseUnit::MgDl;
      } else if (setting == "U=1") {
        unit_ = GlucoseUnit::MmolL;
      }
    }
    expected_ = header.field(7).toInt();
  }
}

void ContourRecords::takeResult(const AstmRecord& result) {
  // Every result record is numbered from 1, glucose or not, and skipped entries refer to that
  // number.
  const int line = ++results_;
  const QByteArray analyte = result.components(3).value(3);
  if (analyte == "Glucose") {
    takeGlucose(result, line);
  } else if (analyte.startsWith("Glucose")) {
    // Averages the meter works out itself: no measurement of their own.
  } else if (analyte == "Carb") {
    countPassedOver(download_.readout.passedOver, QStringLiteral("węglowodany"));
  } else if (analyte == "Insulin") {
    countPassedOver(download_.readout.passedOver, QStringLiteral("insulina"));
  } else if (analyte == "Ketone") {
    countPassedOver(download_.readout.passedOver, QStringLiteral("ketony"));
  } else {
    countPassedOver(download_.readout.passedOver, QStringLiteral("inne zapisy"));
  }
  if (session_.progress) {
    // With an expected count, the total never falls below the results so far: 12 expected and 15
    // read reports 15 of 15. Without one, the total is 0 for unknown.
    session_.progress(results_, expected_ > 0 ? std::max<qsizetype>(expected_, results_) : 0);
  }
}

void ContourRecords::takeGlucose(const AstmRecord& result, int line) {
  GlucoseReadout& readout = download_.readout;
  // A result starts as a control when an order announced controls; markers can set control, high
  // or low but never clear them.
  bool control = controlsFollow_;
  bool high = false;
  bool low = false;
  QStringList notes;
  GlucoseReading reading;
  reading.line = line;
  QByteArray stamp;

  if (layout_ == ContourLayout::Usb) {
    // In the Usb layout, field 7 is a list of markers separated by '/'; unknown markers are
    // ignored.
    for (const QByteArray& marker : result.field(7).split('/')) {
      if (marker == "<") {
        low = true;
      } else if (marker == ">") {
        high = true;
      } else if (marker == "C") {
        control = true;
      } else if (marker == "B") {
        reading.marker = MealMarker::BeforeMeal;
      } else if (marker == "A") {
        reading.marker = MealMarker::AfterMeal;
      } else if (marker == "F") {
        reading.marker = MealMarker::Fasting;
      } else if (marker == "D") {
        notes << QStringLiteral("złe samopoczucie");
      } else if (marker == "I") {
        notes << QStringLiteral("choroba");
      } else if (marker == "S") {
        notes << QStringLiteral("stres");
      } else if (marker == "X") {
        notes << QStringLiteral("wysiłek fizyczny");
      } else if (marker.startsWith('Z')) {
        const QString note = afterMealNote(marker.mid(1));
        if (!note.isEmpty()) {
          notes << note;
        }
      }
      // M… and T… carry nothing known.
    }
    stamp = result.field(9);
  } else {
    // The other layout keeps its flags in field 7's repeats, the meal mark in field 8 and the
    // control mark in field 9's repeats.
    for (const QByteArray& flag : result.repeats(7)) {
      if (flag == "<") {
        low = true;
      } else if (flag == ">") {
        high = true;
      } else if (flag == "T") {
        notes << QStringLiteral("temperatura poza zakresem");
      }
    }
    const QByteArray mark = result.field(8);
    if (mark == "B") {
      reading.marker = MealMarker::BeforeMeal;
    } else if (mark == "A") {
      reading.marker = MealMarker::AfterMeal;
    } else if (mark == "D") {
      notes << QStringLiteral("oznaczony do dziennika");
    }
    // A control result the meter recognised (E) or the person marked (E\D).
    if (result.repeats(9).contains("E")) {
      control = true;
    }
    stamp = result.field(12);
  }

  // Checks run in this order, so a control result that is also HI is skipped as a control.
  if (control) {
    readout.skipped.append({line, QStringLiteral("roztwór kontrolny")});
    return;
  }
  if (high) {
    readout.skipped.append({line, QStringLiteral("HI (wynik powyżej zakresu glukometru)")});
    return;
  }
  if (low) {
    readout.skipped.append({line, QStringLiteral("LO (wynik poniżej zakresu glukometru)")});
    return;
  }
  // Only mg/dL and mmol/L, in any letter case, are known; any other unit text, empty included,
  // skips the result.
  const QByteArray unitText = result.components(5).value(0);
  GlucoseUnit unit = GlucoseUnit::MgDl;
  if (unitText.compare("mg/dL", Qt::CaseInsensitive) == 0) {
    unit = GlucoseUnit::MgDl;
  } else if (unitText.compare("mmol/L", Qt::CaseInsensitive) == 0) {
    unit = GlucoseUnit::MmolL;
  } else {
    readout.skipped.append({line, QStringLiteral("nieznana jednostka %1").arg(quoted(unitText))});
    return;
  }
  bool ok = false;
  // Zero, negative or unparsable values are skipped with the raw text quoted.
  const double value = QString::fromLatin1(result.field(4)).toDouble(&ok);
  if (!ok || value <= 0) {
    readout.skipped.append(
        {line, QStringLiteral("nieczytelny wynik %1").arg(quoted(result.field(4)))});
    return;
  }
  const auto when = parseStamp(stamp);
  if (!when) {
    readout.skipped.append(
        {line, QStringLiteral("nieczytelny czas pomiaru %1").arg(quoted(stamp))});
    return;
  }
  // With no unit from the header, the first kept reading's unit becomes the readout's unit.
  if (!unit_) {
    unit_ = unit;
  }
  reading.date = when->date();
  // The seconds of the stamp are dropped.
  reading.time = QTime(when->time().hour(), when->time().minute());
  reading.value = value;
  reading.unit = unit;
  reading.note = notes.join(QStringLiteral(", "));
  readout.readings.push_back(reading);
}

// Without a terminator nothing is handed over. Otherwise a readout with no unit known defaults to
// mg/dL, unitOpen is cleared, and download_ is moved out.
MeterDownload ContourRecords::finish() {
  if (!ended_) {
    throw MeterError(MeterFailure::BrokenOff,
                     QStringLiteral("Glukometr zakończył przesyłanie bez rekordu końcowego. "
                                    "Nic nie zapisano."));
  }
  download_.readout.unit = unit_.value_or(GlucoseUnit::MgDl);
  download_.readout.unitOpen = false;
  return std::move(download_);
}

} // namespace vermilo
