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

class Shell {
public:
  virtual ~Shell() = default;

  // Opens a file, a web address or a mailto: address with the desktop's handler.
  virtual bool open(const QString& fileOrUrl) = 0;
  // Sends a document to the default printer.
  virtual bool print(const QString& file) = 0;
  // Starts a program with one argument and does not wait for it.
  virtual bool startProgram(const QString& program, const QString& argument) = 0;
  // Hands a ready mail to the mail client; true when the client took it.
  virtual bool sendMail(const MailMessage& mail) = 0;
};

} // namespace vermilo
