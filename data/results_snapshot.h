// What one results search leaves behind, as one value: the rows as read, their day groups, the
// averages and the chart feed. The list, the chart and the column view all read this; the list
// table for the export is derived from it.
#pragma once

#include "data/list_table.h"
#include "data/chart_feed.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vermilo {

// One measurement as the results list shows it.
struct ResultRow {
  int id = 0;
  QDate date;
  QString hour;
  std::optional<int> timeOfDay;
  std::optional<int> result;
  double insulin = 0;
  QString description;
  // The texts of the list's columns: id, Data, Godz., Pora dnia, Wynik, Jedn. Ins, Opis.
  QStringList texts;

  QString idText() const { return texts.value(0); }
  QString dateText() const { return texts.value(1); }
};

struct DayGroup {
  QString header; // the date text
  QString footer; // "Średnia: " + the day's average
  int average = 0;
};

enum class AverageColor { Black, Navy, Red };
struct AverageLine {
  QString caption;
  QString globalAverage; // the hidden global_srednia
  AverageColor color = AverageColor::Black;
};

struct ResultsSnapshot {
  int mode = 0;
  // The caption above the list.
  QString description;
  bool grouped = false;
  QList<ResultRow> rows;
  std::vector<int> rowGroup; // group of each row, -1 without groups
  QList<DayGroup> groups;
  // Over the rows that hold a result; a row whose result is empty is listed but not counted.
  qint64 sum = 0;
  int count = 0;
  int lowest = 1000;
  int highest = 0;
  // The line under the list; empty until a list search has finished.
  AverageLine average;
  ChartFeed chart;

  // The position of the row with this id, or -1.
  int rowOfId(const QString& id) const {
    for (int i = 0; i < rows.size(); ++i)
      if (rows.at(i).idText() == id)
        return i;
    return -1;
  }
  // Takes a row out (after its deletion from the diary); its group stays, even when emptied.
  void removeRow(int row) {
    rows.removeAt(row);
    rowGroup.erase(rowGroup.begin() + row);
  }
  // The list's rows in the one shape the export reads; `columns` gives captions and widths.
  ListTable listTable(const QList<ListColumn>& columns) const {
    ListTable table;
    table.columns = columns;
    table.rows.reserve(rows.size());
    for (const ResultRow& row : rows)
      table.rows.append(row.texts);
    return table;
  }
};

} // namespace vermilo
