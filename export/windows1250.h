// Text in the windows-1250 code page, which the HTML and text exports are written in.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

namespace vermilo {

// Encodes through the C library's iconv. A character the code page lacks becomes a character
// reference such as "&#1078;", so nothing is lost without a trace.
class Windows1250Encoder {
public:
  Windows1250Encoder();
  ~Windows1250Encoder();
  Windows1250Encoder(const Windows1250Encoder&) = delete;
  Windows1250Encoder& operator=(const Windows1250Encoder&) = delete;

  // False when the C library lacks the code page.
  bool isValid() const;
  // Appends the encoded text to `out`.
  void encode(QStringView text, QByteArray& out);

private:
  void* converter_;
};

QByteArray toWindows1250(QStringView text);

// Collects text and writes it encoded to a device in large pieces.
class Windows1250Stream {
public:
  explicit Windows1250Stream(QIODevice& device) : device_(device) {}

  bool isValid() const { return encoder_.isValid(); }

  // The text to append to; drained by flush().
  QString& buffer() { return buffer_; }
  // Writes the buffer once it has grown large.
  bool flushIfLarge() { return buffer_.size() < kPiece || flush(); }
  // Writes the buffer; false when the device refused.
  bool flush();

private:
  static constexpr qsizetype kPiece = 1 << 16;
  QIODevice& device_;
  Windows1250Encoder encoder_;
  QString buffer_;
  QByteArray bytes_;
};

} // namespace vermilo
