// The open diary: its connection, the three data sets every statement goes through, and the
// settings record of the last load. Made once at start-up and handed to every window.
#pragma once

#include "data/database.h"
#include "data/settings_record.h"

#include <QObject>
#include <QString>

namespace vermilo {

class RegionalSettings;

class Diary : public QObject {
  Q_OBJECT
public:
  // `regional` translates the date texts of statements and must outlive the diary.
  Diary(const RegionalSettings& regional, const QString& programFolder);
  Diary(const Diary&) = delete;
  Diary& operator=(const Diary&) = delete;

  const QString& programFolder() const { return programFolder_; }
  const RegionalSettings& regional() const { return Polacz.regional(); }
  // Opens the connection when it is closed; throws DatabaseError when that fails.
  void ensureOpen();
  // Says that the file's whole content was replaced (a copy was restored): every id, row and
  // setting read before is stale.
  void announceReplaced() { emit replaced(); }

  Connection Polacz;
  DataSet ADO;
  DataSet ADO2;
  Command ADOI;
  // Filled by every deferred load; the settings dialog changes it with the stored row.
  SettingsRecord Ust;

signals:
  void replaced();

private:
  QString programFolder_;
};

} // namespace vermilo
