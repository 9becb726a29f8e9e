// The texts, addresses and pictures' captions of the author card, kept in one place.
#pragma once

#include <QString>
#include <QStringList>

namespace authorcard {

struct CardSettings {
  QString authorName;
  // What the author works on and cares about above the divider, studies below it.
  QStringList profileAbove;
  QStringList profileBelow;
  QString telephone;
  QString email;
  // Named at the end of the e-mail link's hint: "Kontakt z autorem na " + this.
  QString mailService;
  QString authorPage;
  QString authorPageHint;
  // Where the second picture leads: the maker of the tools the diary is written with.
  QString toolMakerPage;
  QString toolMakerCaption;
};

// The values this build ships with. Change them here and nowhere else.
inline CardSettings defaultCardSettings() {
  CardSettings s;
  s.authorName = QStringLiteral("Jan Kowalski");
  s.profileAbove = {QStringLiteral("Dziedzina: programy użytkowe dla komputerów osobistych"),
                    QStringLiteral("Zainteresowania: bazy danych, wykresy, zdrowie")};
  s.profileBelow = {QStringLiteral("Studia: informatyka stosowana"),
                    QStringLiteral("Wydział Przykładowy, Uczelnia Przykładowa"),
                    QStringLiteral("Praca dyplomowa: dzienniczek samokontroli")};
  s.telephone = QStringLiteral("tel. 555 010 203");
  s.email = QStringLiteral("jan.kowalski@example.org");
  s.mailService = QStringLiteral("example.org");
  s.authorPage = QStringLiteral("https://www.example.org/~jkowalski/");
  s.authorPageHint = QStringLiteral("Strona domowa projektów autora");
  s.toolMakerPage = QStringLiteral("https://tools.example.org/");
  s.toolMakerCaption = QStringLiteral("narzędzia");
  return s;
}

} // namespace authorcard
