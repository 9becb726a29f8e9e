/*
 * Simulates meter connections for tests at two levels: a pseudo-terminal pair for byte streams
 * over a serial-like device, and a sequenced-packet socket pair for fixed 64-byte reports. On the
 * socket pair the test plays the meter on simulator_, while the code under test talks through a
 * MeterLink bound to driver_. Both ends pad or cut every report to the same size. Closing the
 * test's end with hangUp makes the other side see a disconnected meter.
 */
#include "tests/support/meter_lines.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace vermilo::test {
namespace {

constexpr int kReportSize = 64;

bool waitReadable(int fd, int waitMs) {
  pollfd poller{fd, POLLIN, 0};
  int ready = 0;
  // A signal interrupting poll restarts the whole wait; a timeout or a poll error returns false.
  do {
    ready = ::poll(&poller, 1, waitMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

QByteArray padded(QByteArray report) {
  report = report.left(kReportSize);
  // Cuts to 64 bytes, then pads with zero bytes: 3 bytes come back as those 3 and 61 zeros, 70
  // bytes as their first 64.
  report.append(kReportSize - report.size(), '\0');
  return report;
}

class SocketReportLink final : public MeterLink {
public:
  explicit SocketReportLink(int fd) : fd_(fd) {}

  void write(const QByteArray& bytes) override {
    const QByteArray report = padded(bytes);
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; any short or failed send
    // counts as the meter gone.
    if (::send(fd_, report.constData(), report.size(), MSG_NOSIGNAL) != report.size()) {
      throw MeterLinkError(MeterLinkFailure::Gone, QStringLiteral("Odłączono glukometr."));
    }
  }

  QByteArray read(int waitMs) override {
    if (!waitReadable(fd_, waitMs)) {
      throw MeterLinkError(MeterLinkFailure::Silent, QStringLiteral("Glukometr nie odpowiada."));
    }
    QByteArray report(kReportSize, '\0');
    // SOCK_SEQPACKET keeps message boundaries, so one recv returns exactly one report; 0 means the
    // other end closed.
    const auto got = ::recv(fd_, report.data(), report.size(), 0);
    if (got <= 0) {
      throw MeterLinkError(MeterLinkFailure::Gone, QStringLiteral("Odłączono glukometr."));
    }
    return padded(report.left(got));
  }

private:
  // Borrowed from ReportSocketPair, which closes it; the link must not outlive the pair.
  int fd_;
};

} // namespace

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  name_ = QString::fromLocal8Bit(::ptsname(master_));
  // The terminal end stays open for the fixture's whole life, independent of any other opening by
  // name_.
  keepOpen_ = ::open(name_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  if (keepOpen_ < 0) {
    throw std::runtime_error("pseudo-terminal's other end cannot be opened");
  }
  // Raw mode passes bytes unchanged, without echo, line editing or character translation. The
  // non-blocking master lets receive drain everything waiting and stop at EAGAIN instead of
  // blocking.
  termios raw{};
  ::tcgetattr(keepOpen_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(keepOpen_, TCSANOW, &raw);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  hangUp();
  if (keepOpen_ >= 0) {
    ::close(keepOpen_);
  }
}

void PseudoTerminal::send(const QByteArray& bytes) const {
  qsizetype sent = 0;
  // Partial writes advance the offset. On a full buffer or an interrupted call it waits up to 100
  // ms for room and tries again; any other error gives up silently.
  while (sent < bytes.size() && master_ >= 0) {
    const auto n = ::write(master_, bytes.constData() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += n;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd poller{master_, POLLOUT, 0};
      ::poll(&poller, 1, 100);
    }
  }
}

QByteArray PseudoTerminal::receive(int waitMs) const {
  if (master_ < 0 || !waitReadable(master_, waitMs)) {
    return {};
  }
  QByteArray bytes;
  char buffer[4096];
  // Reads until the non-blocking master has nothing left, so one call returns all bytes that
  // arrived.
  for (;;) {
    const auto n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    bytes.append(buffer, n);
  }
  return bytes;
}

void PseudoTerminal::hangUp() {
  if (master_ >= 0) {
    ::close(master_);
    // Setting -1 makes repeated hang-ups and the destructor no-ops, and later send and receive do
    // nothing.
    master_ = -1;
  }
}

ReportSocketPair::ReportSocketPair() {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0) {
    throw std::runtime_error("no socket pair");
  }
  // fds[0] is the test's meter side and fds[1] the side handed to the code under test.
  simulator_ = fds[0];
  driver_ = fds[1];
}

ReportSocketPair::~ReportSocketPair() {
  hangUp();
  ::close(driver_);
}

std::unique_ptr<MeterLink> ReportSocketPair::link() {
  return std::make_unique<SocketReportLink>(driver_);
}

void ReportSocketPair::send(const QByteArray& report) const {
  const QByteArray bytes = padded(report);
  ::send(simulator_, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
}

QByteArray ReportSocketPair::receive(int waitMs) const {
  if (simulator_ < 0 || !waitReadable(simulator_, waitMs)) {
    return {};
  }
  QByteArray report(kReportSize, '\0');
  const auto got = ::recv(simulator_, report.data(), report.size(), 0);
  // Empty on timeout, after hangUp, or when the driver side has closed.
  return got > 0 ? padded(report.left(got)) : QByteArray();
}

void ReportSocketPair::hangUp() {
  if (simulator_ >= 0) {
    ::close(simulator_);
    simulator_ = -1;
  }
}

} // namespace vermilo::test
