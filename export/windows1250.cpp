/*
 * Turns UTF-16 text into windows-1250 bytes through one iconv converter per encoder. The converter
 * is opened from the host's UTF-16 byte order to the code page and closed with the encoder. encode
 * appends to a caller's array and writes each character iconv rejects as a decimal character
 * reference. toWindows1250 wraps a single call, and Windows1250Stream::flush encodes its collected
 * text into a reused array before one write to the device.
 */
#include "export/windows1250.h"

#include <QIODevice>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace vermilo {

namespace {

// QStringView holds UTF-16 in host byte order, so the source encoding names that order explicitly.
const char* nativeUtf16() {
  return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t handle(void* converter) { return static_cast<iconv_t>(converter); }

} // namespace

Windows1250Encoder::Windows1250Encoder() : converter_(iconv_open("WINDOWS-1250", nativeUtf16())) {}

Windows1250Encoder::~Windows1250Encoder() {
  if (isValid())
    iconv_close(handle(converter_));
}

bool Windows1250Encoder::isValid() const { return handle(converter_) != iconv_t(-1); }

void Windows1250Encoder::encode(QStringView text, QByteArray& out) {
  if (!isValid() || text.isEmpty())
    return;
  // Calling iconv with null buffers returns the converter to its initial state, so nothing from an
  // earlier call carries over.
  iconv(handle(converter_), nullptr, nullptr, nullptr, nullptr);
  // The code page has one byte per character, so the text's length is room enough until a
  // character reference is needed.
  qsizetype written = out.size();
  out.resize(written + text.size() + 16);
  const char16_t* units = text.utf16();
  char* in = const_cast<char*>(reinterpret_cast<const char*>(units));
  size_t inLeft = size_t(text.size()) * sizeof(char16_t);
  while (inLeft > 0) {
    char* to = out.data() + written;
    size_t toLeft = size_t(out.size() - written);
    const size_t result = iconv(handle(converter_), &in, &inLeft, &to, &toLeft);
    written = to - out.data();
    if (result != size_t(-1))
      break;
    if (errno == E2BIG) {
      // E2BIG means iconv stopped for want of room. Each remaining UTF-16 unit (two bytes) gets
      // one more byte plus slack, e.g. 100 bytes left adds 114.
      out.resize(out.size() + qsizetype(inLeft / 2) + 64);
      continue;
    }
    // A character the code page lacks, or half of a surrogate pair.
    const auto* unit = reinterpret_cast<const char16_t*>(in);
    char32_t code = *unit;
    size_t taken = 1;
    // A pair is joined only when both halves lie in the remaining input (four bytes), e.g. U+1F600
    // is written as "&#128512;".
    if (QChar::isHighSurrogate(code) && inLeft >= 4 && QChar::isLowSurrogate(unit[1])) {
      code = QChar::surrogateToUcs4(unit[0], unit[1]);
      taken = 2;
    } else if (QChar::isSurrogate(code)) {
      code = QChar::ReplacementCharacter;
    }
    const QByteArray reference = "&#" + QByteArray::number(uint(code)) + ';';
    // The reference plus one byte per unit still to convert must fit; otherwise the array grows so
    // that the next iconv call has room.
    if (out.size() - written < reference.size() + qsizetype(inLeft / 2))
      out.resize(written + reference.size() + qsizetype(inLeft / 2) + 64);
    std::memcpy(out.data() + written, reference.constData(), size_t(reference.size()));
    written += reference.size();
    in += taken * sizeof(char16_t);
    inLeft -= taken * sizeof(char16_t);
  }
  out.resize(written);
}

QByteArray toWindows1250(QStringView text) {
  Windows1250Encoder encoder;
  QByteArray out;
  encoder.encode(text, out);
  return out;
}

bool Windows1250Stream::flush() {
  // Sizes go back to nothing, the memory stays for the next piece.
  bytes_.resize(0);
  // encode appends, which is why the array is emptied first; an empty buffer writes zero bytes and
  // counts as success.
  encoder_.encode(buffer_, bytes_);
  buffer_.resize(0);
  return device_.write(bytes_) == bytes_.size();
}

} // namespace vermilo
