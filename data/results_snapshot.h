// What one results search leaves behind, as one value: the rows as read, their day groups, the
// averages and the chart's title. Rows hold typed values only; the texts of the list, the export
// and the chart's points are made from them when they are needed.
#pragma once

#include "data/diary_terms.h"
#include "data/list_table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vermilo {

// An hour of the day as the diary stores it ("GG:MM"), kept as its minutes; none when the
// measurement has no hour.
class DayTime {
public:
  DayTime() = default;
  // "GG:MM" (or "G:MM"); anything else is no hour.
  DayTime(const QString& text) { // NOLINT: an hour's text reads as its hour
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
      return;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = text.left(colon).toInt(&hourOk);
    const int minute = text.mid(colon + 1).toInt(&minuteOk);
    if (hourOk && minuteOk && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
        text.at(colon + 1).isDigit())
      minutes_ = qint16(hour * 60 + minute);
  }
  static DayTime fromMinutes(int minutes) {
    DayTime time;
    if (minutes >= 0 && minutes < 24 * 60)
      time.minutes_ = qint16(minutes);
    return time;
  }

  bool isNull() const { return minutes_ < 0; }
  int minutes() const { return minutes_; }
  int hour() const { return minutes_ / 60; }
  // "GG:MM", empty for none.
  QString text() const {
    if (isNull())
      return QString();
    const int hour = minutes_ / 60;
    const int minute = minutes_ % 60;
    const QChar digits[] = {QChar(u'0' + hour / 10), QChar(u'0' + hour % 10), QChar(u':'),
                            QChar(u'0' + minute / 10), QChar(u'0' + minute % 10)};
    return QString(digits, 5);
  }

  friend bool operator==(DayTime a, DayTime b) { return a.minutes_ == b.minutes_; }

private:
  qint16 minutes_ = -1;
};

// One measurement as the results list shows it. Kept small: a list may hold a sensor's year.
struct ResultRow {
  QDate date;
  double insulin = 0;
  QString description;
  int id = 0;
  std::optional<qint16> result; // mg/dl, 0..5499 as the diary keeps it
  DayTime hour;
  std::optional<qint8> timeOfDay;
  ReadingSource source = ReadingSource::Typed;
};

struct DayGroup {
  QString header; // the date text
  QString footer; // "Średnia: " + the day's average
  int average = 0;
};

enum class AverageColor { Black, Navy, Red };
struct AverageLine {
  QString caption;
  // The whole-number average the line shows ("0" when nothing could be averaged); none before a
  // list search has ended.
  std::optional<qint64> globalAverage;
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
  // The chart's title and legend; its points are made from the rows.
  QString chartTitle;
  QStringList chartLegend;
  // The highest or lowest result alone: the chart then has no norm lines.
  bool extreme = false;

  // The position of the row with this id, or -1.
  int rowOfId(int id) const {
    for (int i = 0; i < rows.size(); ++i)
      if (rows.at(i).id == id)
        return i;
    return -1;
  }
  // Takes a row out (after its deletion from the diary); its group stays, even when emptied.
  void removeRow(int row) {
    rows.removeAt(row);
    rowGroup.erase(rowGroup.begin() + row);
  }
};

} // namespace vermilo
