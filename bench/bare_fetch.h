// The baseline of the search benchmarks: the rows between two date texts with every field read,
// and one AVG query per date, on a plain connection.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <vector>

namespace vermilo::bench {

inline int bareFetch(QSqlDatabase& db, const QString& from, const QString& to) {
  QSqlQuery rows(db);
  rows.setForwardOnly(true);
  rows.prepare(
      QStringLiteral("SELECT * FROM Dane WHERE Data BETWEEN ? AND ? ORDER BY Data,Godz,Pora"));
  rows.addBindValue(from);
  rows.addBindValue(to);
  rows.exec();
  std::vector<QString> dates;
  int count = 0;
  while (rows.next()) {
    for (int i = 0; i < 8; ++i)
      benchmark::DoNotOptimize(rows.value(i));
    const QString date = rows.value(1).toString();
    if (dates.empty() || dates.back() != date)
      dates.push_back(date);
    ++count;
  }
  QSqlQuery average(db);
  average.prepare(QStringLiteral("SELECT AVG(Wynik) FROM Dane WHERE Data=?"));
  for (const QString& date : dates) {
    average.addBindValue(date);
    average.exec();
    average.next();
    benchmark::DoNotOptimize(average.value(0).toDouble());
  }
  return count;
}

} // namespace vermilo::bench
