// The system's date, time and number formats, read once from the locale and settable in tests.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QLocale;

namespace vermilo {

class RegionalSettings {
public:
  // Polish defaults: year first with '-', 24-hour time with seconds, decimal comma.
  RegionalSettings();
  RegionalSettings(QString shortDateFormat, QString longTimeFormat, QChar decimalSeparator);

  // Reads the formats of a locale. A date shape other than year first (yyyy-MM-dd, yyyy.MM.dd)
  // or day first (dd.MM.yyyy, dd-MM-yyyy), and the C/POSIX locale, give the Polish defaults.
  static RegionalSettings fromLocale(const QLocale& locale);
  static RegionalSettings fromSystem();

  // Qt format patterns, always with two-digit days and months and a four-digit year.
  const QString& shortDateFormat() const { return shortDateFormat_; }
  const QString& longTimeFormat() const { return longTimeFormat_; }
  QChar decimalSeparator() const { return decimalSeparator_; }
  QChar dateSeparator() const; // '-' or '.'
  bool yearFirst() const;

  // A date written with the short date format: the program's "date text".
  QString formatDate(const QDate& date) const;
  // Parses a date text of the short date format (its order and separator; one-digit days and
  // months are read too); nothing when it does not parse.
  std::optional<QDate> parseDate(const QString& text) const;

  // "##0.0" and "##0.00": at least one digit before the separator, exactly `decimals` after,
  // rounded half away from zero.
  QString formatNumber(double value, int decimals) const;
  // Whole numbers, without grouping.
  QString formatInteger(qint64 value) const;
  // A number typed in the system's format (decimal separator of the settings, no grouping).
  std::optional<double> parseNumber(const QString& text) const;

private:
  QString shortDateFormat_;
  QString longTimeFormat_;
  QChar decimalSeparator_;
};

} // namespace vermilo
