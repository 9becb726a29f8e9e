// The producer's addresses and the texts about the program that are ours to choose, in one place.
#pragma once

#include <QString>

namespace vermilo {

struct ProducerContacts {
  // Where "Wyślij bazę" sends the diary for analysis.
  QString supportAddress;
  // The About window's links and texts.
  QString downloadPage;
  QString webSite;
  QString contactAddress;
  QString contactSubject;
  QString authorLine;
  QString creditLine;
};

// The values this build ships with. Change them here and nowhere else.
inline ProducerContacts producerContacts() {
  ProducerContacts c;
  c.supportAddress = QStringLiteral("wsparcie@vermilo.example.org");
  c.downloadPage = QStringLiteral("https://cukrzyca.example.org/programy/glikaro");
  c.webSite = QStringLiteral("https://vermilo.example.org");
  c.contactAddress = QStringLiteral("kontakt@vermilo.example.org");
  c.contactSubject = QStringLiteral("Glikaro - dziennik samokontroli dla diabetyków");
  c.authorLine = QStringLiteral("Autor: Jan Kowalski");
  c.creditLine = QStringLiteral("Vermilo — dziennik glukozy dla osób z cukrzycą");
  return c;
}

} // namespace vermilo
