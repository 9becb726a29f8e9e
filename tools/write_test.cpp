#include "tools/write_test.h"

#include "data/database.h"
#include "data/private_files.h"

#include <QDir>

#include <unistd.h>

namespace vermilo {

quint8 Zapis_do_pliku(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("Test.txt"));
  // An older test file goes; so does a link of that name, as a link: the test writes a file of
  // its own and never reaches through to the file a link points to.
  if (!removeFileOrLink(path))
    return 1;
  const int made = createNewFile(path);
  if (made < 0)
    return 1;
  const QByteArray line("Test message\n");
  const bool written = ::write(made, line.constData(), size_t(line.size())) == line.size();
  const bool closed = ::close(made) == 0;
  if (!written || !closed) {
    removeFileOrLink(path);
    return 1;
  }
  // The deletion's own outcome says nothing about writing.
  removeFileOrLink(path);
  return 0;
}

quint8 Zapis_do_baza(Command& ADOI) {
  try {
    ADOI.close();
    ADOI.setSql(QStringLiteral("INSERT INTO Testy (Test) VALUES (:param);"));
    ADOI.setParameter(QStringLiteral("param"), QStringLiteral("Test info"));
    ADOI.execute();
    ADOI.close();
    ADOI.setSql(QStringLiteral("DELETE * FROM Testy;"));
    ADOI.execute();
    return 0;
  } catch (const DatabaseError&) {
    return 10;
  }
}

QStringList writeTestExplanation() {
  return {
      QStringLiteral("Dlaczego testy wypadły negatywnie?"),
      QString(),
      QStringLiteral("Najczęściej konto użytkownika nie może zapisywać w folderze programu albo "),
      QStringLiteral("w pliku bazy danych. "),
      QStringLiteral("Co należy zrobić?"),
      QStringLiteral("1. Nadać kontu prawo zapisu do folderu programu i pliku Vermilo_db.mdb"),
      QStringLiteral(
          "2. Sprawdzić, czy dysk nie jest zamontowany tylko do odczytu i czy nie jest pełny"),
      QStringLiteral("3. Zamknąć inny program, który trzyma otwartą bazę danych (np. drugie okno "),
      QStringLiteral("programu Glikaro)."),
  };
}

} // namespace vermilo
