/*
 * Builds the diaries the benchmarks run on. generateDiary copies the initial database to a new
 * path and fills its Dane table with seeded random measurements, through its own named SQLite
 * connection. emptyDiary makes a fresh copy opened through Connection, as the program opens it.
 * bareInsert stores CSV rows with one prepared INSERT in one transaction, as the baseline for
 * imports.
 */
#include "bench/diary_generator.h"

#include "data/database.h"
#include "import/diary_csv.h"

#include <QDir>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace vermilo::bench {

namespace {

// The index is the time-of-day code, so codes 0..6 each have a fixed hour.
const char* const kHours[] = {"07:00", "09:30", "12:30", "14:30", "17:30", "20:00", "23:30"};
// Four of the ten notes are empty, so about 40% of rows are written without a note.
const char* const kNotes[] = {"",
                              "",
                              "",
                              "",
                              "po spacerze",
                              "stres",
                              "ćwiczenia",
                              "przeziębienie",
                              "kolacja u rodziny",
                              "zapomniana insulina"};

} // namespace

int generateDiary(const QString& path, const DiaryShape& shape) {
  // An existing file is refused rather than overwritten; a failed copy also throws.
  if (QFile::exists(path) || !QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), path))
    throw std::runtime_error("generateDiary: cannot create " + path.toStdString());
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

  // Seeded from the shape, so the same shape always yields the same rows and the same count.
  std::mt19937 random(shape.randomState);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Before meals lower and tighter, after meals higher and wider; clamped to 40..400 mg/dl.
  std::normal_distribution<double> before(115.0, 30.0);
  std::normal_distribution<double> after(160.0, 45.0);

  int rows = 0;
  const QString name = QStringLiteral("diary_generator");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
      throw std::runtime_error(db.lastError().text().toStdString());
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, "
                                  "Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // With lastDay 2026-12-14 and years 20, first is 2006-12-15, exactly twenty years of days.
    const QDate first = shape.lastDay.addYears(-shape.years).addDays(1);
    for (QDate day = first; day <= shape.lastDay; day = day.addDays(1)) {
      const QString date = day.toString(Qt::ISODate);
      auto add = [&](int code, const QString& hour) {
        // Codes 1, 3 and 5 are after meals; only the other codes get insulin, 2..10 units.
        const bool afterMeal = code == 1 || code == 3 || code == 5;
        const int result =
            std::clamp(int(std::lround(afterMeal ? after(random) : before(random))), 40, 400);
        const QString note = QString::fromUtf8(kNotes[random() % std::size(kNotes)]);
        const double insulin = afterMeal ? 0.0 : double(2 + random() % 9);
        insert.addBindValue(date);
        insert.addBindValue(hour);
        insert.addBindValue(result);
        // The mmol/l value is the mg/dl result divided by 18.1, e.g. 181 gives 10.0.
        insert.addBindValue(double(float(result) / 18.1f));
        insert.addBindValue(code);
        insert.addBindValue(note);
        insert.addBindValue(insulin);
        if (!insert.exec())
          throw std::runtime_error(insert.lastError().text().toStdString());
        ++rows;
      };
      // Each planned measurement is dropped with probability missingShare, drawn separately.
      if (shape.measurementsPerDay <= int(std::size(kHours))) {
        for (int code = 0; code < shape.measurementsPerDay; ++code)
          if (unit(random) >= shape.missingShare)
            add(code, QString::fromLatin1(kHours[code % std::size(kHours)]));
      } else {
        // A sensor's day: readings spread evenly over the day, each given the time of day of
        // the hour it falls in.
        for (int reading = 0; reading < shape.measurementsPerDay; ++reading) {
          if (unit(random) < shape.missingShare)
            continue;
          // With 24 readings, reading 5 falls at minute 300, gets code 300/206 = 1 and hour
          // "05:00"; min caps the code at 6.
          const int minute = reading * 1440 / shape.measurementsPerDay;
          const int code = std::min(6, minute / 206);
          add(code, QStringLiteral("%1:%2")
                        .arg(minute / 60, 2, 10, QLatin1Char('0'))
                        .arg(minute % 60, 2, 10, QLatin1Char('0')));
        }
      }
      // Some days get one extra row of code 7 at a fixed hour.
      if (unit(random) < shape.noTimeOfDayShare)
        add(7, QStringLiteral("15:45"));
    }
    db.commit();
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
  return rows;
}

std::unique_ptr<Connection> emptyDiary(const QString& folder, const RegionalSettings& regional) {
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(QStringLiteral("Vermilo_db.mdb"));
  QFile::copy(QStringLiteral(VERMILO_INITIAL_DB), path);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  auto connection = std::make_unique<Connection>(regional);
  connection->setConnectionString(Connection::connectionTextFor(folder));
  connection->open();
  return connection;
}

// The first failing row rolls back all rows of this call and returns the driver's error text;
// success commits and returns an empty text.
QString bareInsert(const Connection& connection, const CsvRows& rows) {
  QSqlDatabase db = connection.database();
  db.transaction();
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis, "
                                "Insulina) VALUES (?, ?, ?, ?, ?, ?, ?)"));
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const CsvMeasurement row = rows[i];
    insert.bindValue(0, row.date);
    insert.bindValue(1, row.hour);
    insert.bindValue(2, row.result);
    insert.bindValue(3, row.mmol);
    insert.bindValue(4, row.code);
    insert.bindValue(5, row.description);
    insert.bindValue(6, row.insulin);
    if (!insert.exec()) {
      const QString why = insert.lastError().text();
      db.rollback();
      return why;
    }
  }
  db.commit();
  return {};
}

} // namespace vermilo::bench
