// Everything the desktop does for the program: open, print, start, hand over a mail.
#pragma once

#include <QString>
#include <QStringList>

namespace vermilo {

struct MailMessage {
  QString to;
  QString subject;
  QString body;
  QStringList attachments; // full paths
};

// How a program run to its end went.
struct RunResult {
  bool started = false;
  bool finished = false; // false: it was still running when the time was up, and was ended
  int exitCode = -1;
  QString output;      // standard output, as UTF-8
  QString errorOutput; // standard error, as UTF-8
};

class Shell {
public:
  virtual ~Shell() = default;

  // Opens a file, a web address or a mailto: address with the desktop's handler.
  virtual bool open(const QString& fileOrUrl) = 0;
  // Sends a document to the default printer.
  virtual bool print(const QString& file) = 0;
  // Starts a program with one argument and does not wait for it.
  virtual bool startProgram(const QString& program, const QString& argument) = 0;
  // Hands a ready mail to the mail client, which shows it for the person to send, and does not
  // wait for that. True when the hand-over started; false when it could not start (no mail
  // program, or it failed at once).
  virtual bool sendMail(const MailMessage& mail) = 0;
  // Runs a program with an argument list and waits for it, at most `timeoutMs`.
  virtual RunResult run(const QString& program, const QStringList& arguments, int timeoutMs) = 0;
};

} // namespace vermilo
