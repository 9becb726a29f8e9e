/*
 * Implements the serial side of the meter link on QSerialPort. SerialLink opens and sets up the
 * port in its constructor, which throws on failure. A link that exists is therefore open at eight
 * data bits, no parity and one stop bit at the requested baud. write blocks until the bytes have
 * left the port, read blocks until at least one byte is there, and both map port errors to
 * MeterLinkError. openSerialLink only constructs the link.
 */
#include "platform/meters/meter_link.h"

#include <QFileInfo>
#include <QSerialPort>

namespace vermilo {
namespace {

class SerialLink final : public MeterLink {
public:
  SerialLink(const QString& device, const SerialLineSettings& settings) : device_(device) {
    // A relative path is resolved against the current folder before opening.
    port_.setPortName(QFileInfo(device).absoluteFilePath());
    if (!port_.open(QIODevice::ReadWrite)) {
      const auto error = port_.error();
      if (error == QSerialPort::PermissionError) {
        throw MeterLinkError(MeterLinkFailure::NotAllowed,
                             meterAccessAdvice(device, MeterPortKind::Serial));
      }
      throw MeterLinkError(
          MeterLinkFailure::CannotOpen,
          QStringLiteral("Nie można otworzyć portu %1: %2.").arg(device, port_.errorString()));
    }
    // The && chain stops at the first setter that refuses, so errorString below describes that
    // setter.
    const bool lineSet =
        port_.setBaudRate(settings.baud) && port_.setDataBits(QSerialPort::Data8) &&
        port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
        port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!lineSet) {
      throw MeterLinkError(
          MeterLinkFailure::CannotOpen,
          QStringLiteral("Nie można ustawić portu %1: %2.").arg(device, port_.errorString()));
    }
    // The cable may draw its power from these; a pseudo-terminal refuses them, which is fine.
    if (settings.raiseDtr) {
      port_.setDataTerminalReady(true);
    }
    if (settings.raiseRts) {
      port_.setRequestToSend(true);
    }
    // A refused DTR or RTS leaves an error set, and read() treats any error but a timeout or none
    // as the device gone.
    port_.clearError();
  }

  void write(const QByteArray& bytes) override {
    if (port_.write(bytes) != bytes.size()) {
      throw gone();
    }
    // Each wait lasts up to 5 s and returns true once some bytes leave, so the loop runs until the
    // output queue is empty.
    while (port_.bytesToWrite() > 0) {
      if (!port_.waitForBytesWritten(5000)) {
        throw gone();
      }
    }
  }

  QByteArray read(int waitMs) override {
    // Bytes already buffered are returned without waiting.
    if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(waitMs)) {
      if (port_.error() == QSerialPort::TimeoutError || port_.error() == QSerialPort::NoError) {
        // Cleared so that the timeout is not mistaken for a lost device on a later read.
        port_.clearError();
        throw MeterLinkError(MeterLinkFailure::Silent,
                             QStringLiteral("Glukometr nie odpowiada (port %1).").arg(device_));
      }
      throw gone();
    }
    QByteArray bytes = port_.readAll();
    if (bytes.isEmpty()) {
      throw gone();
    }
    return bytes;
  }

  void discardInput() override {
    // readAll drops what Qt has buffered; clear(Input) drops what the driver still holds.
    port_.readAll();
    port_.clear(QSerialPort::Input);
  }

private:
  MeterLinkError gone() const {
    return MeterLinkError(
        MeterLinkFailure::Gone,
        QStringLiteral("Połączenie z glukometrem zostało przerwane (port %1).").arg(device_));
  }

  QString device_;
  QSerialPort port_;
};

} // namespace

std::unique_ptr<MeterLink> openSerialLink(const QString& device,
                                          const SerialLineSettings& settings) {
  return std::make_unique<SerialLink>(device, settings);
}

} // namespace vermilo
