// Rows of Dane with exact values and types, written and read past the code under test.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <functional>

namespace vermilo::test {

struct DiaryRow {
  QVariant date, hour, result, mmol, code, description, insulin;
};

inline void withFile(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
  const QString name = QStringLiteral("diary_rows_") + path;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
      qFatal("cannot open %s", qPrintable(path));
    work(db);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Writes the rows in one transaction, each value as given (a null QVariant is NULL).
inline void writeRows(const QString& path, const QList<DiaryRow>& rows) {
  withFile(path, [&](QSqlDatabase& db) {
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, "
                                  "Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const DiaryRow& r : rows) {
      for (const QVariant& v : {r.date, r.hour, r.result, r.mmol, r.code, r.description, r.insulin})
        insert.addBindValue(v);
      if (!insert.exec())
        qFatal("cannot write a row: %s", qPrintable(insert.lastError().text()));
    }
    db.commit();
  });
}

// Every row of Dane in id order, each value with its stored type, so 120 and 120.0 differ.
inline QStringList storedRows(const QString& path) {
  QStringList rows;
  withFile(path, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT id, Data, Godz, Wynik, Wynik_mol, Pora, Opis, Insulina, "
                              "typeof(Wynik_mol), typeof(Insulina), typeof(Godz), typeof(Opis) "
                              "FROM Dane ORDER BY id"));
    while (query.next()) {
      QStringList fields;
      for (int i = 0; i < query.record().count(); ++i)
        fields << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
      rows << fields.join(QStringLiteral(" | "));
    }
  });
  return rows;
}

// Every row's source in id order, as "id|Zrodlo".
inline QStringList storedSources(const QString& path) {
  QStringList sources;
  withFile(path, [&](QSqlDatabase& db) {
    QSqlQuery query(db);
    query.exec(QStringLiteral("SELECT id, Zrodlo FROM Dane ORDER BY id"));
    while (query.next())
      sources << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
  });
  return sources;
}

} // namespace vermilo::test
