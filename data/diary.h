// The open diary: its connection, the three data sets every statement goes through, and the
// settings record of the last load. Made once at start-up and handed to every window.
#pragma once

#include "data/database.h"
#include "data/diary_check.h"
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
  // Opens the connection when it is closed; throws DatabaseError when that fails. A diary that
  // failed check() is opened only through the check again, so nothing writes to it meanwhile.
  void ensureOpen();
  // Lets go of everything the data sets hold, before the file is replaced underneath them.
  void closeReaders() {
    ADO.close();
    ADO2.close();
    ADOI.close();
  }
  // Says that the file's whole content was replaced (a copy was restored): every id, row and
  // setting read before is stale.
  void announceReplaced() { emit replaced(); }
  // Checks the open diary (data/diary_check.h) and returns why it cannot be used, or an empty
  // text. A diary that fails is closed at once: no statement of the program reaches it, and
  // none of its triggers runs.
  QString check(PageCheck pages);
  // Why the last check() failed; empty when it passed or never ran.
  const QString& refusal() const { return refusal_; }

  // The data sets every statement goes through: ADO and ADO2 read, ADOI writes.
  DataSet& ado() { return ADO; }
  DataSet& ado2() { return ADO2; }
  Command& adoi() { return ADOI; }

  Connection Polacz;
  // Filled by every deferred load; the settings dialog changes it with the stored row.
  SettingsRecord Ust;

signals:
  void replaced();

private:
  // Declared after Polacz, which they are made on.
  DataSet ADO;
  DataSet ADO2;
  Command ADOI;
  QString programFolder_;
  QString refusal_;
};

} // namespace vermilo
