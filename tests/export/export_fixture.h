// The small list the export tests write: a hidden id, Polish letters, markup in a cell, an
// empty caption and one that begins with a digit.
#pragma once

#include "export/list_export.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

namespace vermilo::test {

inline ListTable smallList() {
  ListTable table;
  table.columns = {{QStringLiteral("id"), 1, Qt::AlignLeft},
                   {QStringLiteral("Data"), 80, Qt::AlignLeft},
                   {QStringLiteral("1. pomiar"), 50, Qt::AlignRight},
                   {QString(), 2, Qt::AlignHCenter},
                   {QStringLiteral("Uwagi (ważne)"), 120, Qt::AlignLeft}};
  table.rows = {{"17", "2026-12-14", "120", "x", QStringLiteral("Żółć <b>gęś</b>")},
                {"18", "2026-12-15", "95", "", QStringLiteral("zażółć")},
                {"19", "2026-12-16", "310", "y", QStringLiteral("Ąę & \"cytat\" ж")}};
  return table;
}

inline ExportJob smallJob(bool highlight = false) {
  return {smallList(), QStringLiteral("Wyniki <b>grudzień</b>"),
          QStringLiteral("Linia 1\r\nLinia 2\nLinia <b>3</b> źdźbło"), highlight};
}

// The same columns without rows.
inline ExportJob emptyJob(const QString& header) {
  ListTable table = smallList();
  table.rows.clear();
  return {table, header, QString(), true};
}

// A list of `rows` rows of seven columns, as long as twenty years of a diary.
inline ListTable longList(int rows) {
  ListTable table;
  const char* captions[] = {"id", "Data", "Godz.", "Pora dnia", "Wynik", "Jedn. Ins", "Opis"};
  for (const char* caption : captions)
    table.columns.append({QString::fromLatin1(caption), 80, Qt::AlignLeft});
  table.columns[0].width = 1;
  for (int r = 0; r < rows; ++r)
    table.rows.append({QString::number(r), QStringLiteral("2026-12-14"), QStringLiteral("07:00"),
                       QStringLiteral("Na czczo"), QStringLiteral("120"), QStringLiteral("4"),
                       QStringLiteral("po spacerze")});
  return table;
}

// A file under the expected/ folder beside these tests.
inline QString expectedFile(const QString& path) {
  return QFINDTESTDATA(QStringLiteral("export/expected/") + path);
}

inline QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line where two files differ, to make a failed comparison readable.
inline QByteArray firstDifference(const QByteArray& actual, const QByteArray& expected) {
  const QList<QByteArray> a = actual.split('\n');
  const QList<QByteArray> e = expected.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
    const QByteArray left = a.value(i);
    const QByteArray right = e.value(i);
    if (left != right)
      return "line " + QByteArray::number(i + 1) + ":\n  written:  " + left +
             "\n  expected: " + right;
  }
  return {};
}

} // namespace vermilo::test
