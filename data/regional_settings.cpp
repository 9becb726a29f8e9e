#include "data/regional_settings.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vermilo {

namespace {

// Functions rather than global texts: settings may be built during static initialisation.
QString polishDate() { return QStringLiteral("yyyy-MM-dd"); }
QString polishTime() { return QStringLiteral("HH:mm:ss"); }

// Reduces a locale's short date pattern to one of the shapes the program works with: year first
// or day first, one separator '-' or '.', two-digit day and month, four-digit year.
QString normalizedDateFormat(const QString& pattern) {
  static const QRegularExpression yearFirst(QStringLiteral("^y+([-.])M+\\1d+$"));
  static const QRegularExpression dayFirst(QStringLiteral("^d+([-.])M+\\1y+$"));
  const QString p = pattern.trimmed();
  if (const auto m = yearFirst.match(p); m.hasMatch())
    return QStringLiteral("yyyy") + m.captured(1) + QStringLiteral("MM") + m.captured(1) +
           QStringLiteral("dd");
  if (const auto m = dayFirst.match(p); m.hasMatch())
    return QStringLiteral("dd") + m.captured(1) + QStringLiteral("MM") + m.captured(1) +
           QStringLiteral("yyyy");
  return polishDate();
}

// Rounds the decimal digits of a number as it is written (shortest text that reads back as the
// same double), half away from zero: 5.55 is "5,6" although the double lies just below 5.55.
QString roundedDecimal(double value, int decimals) {
  QString text = QString::number(std::abs(value), 'f', QLocale::FloatingPointShortest);
  qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point < 0) {
    point = text.size();
    text += QLatin1Char('.');
  }
  text += QString(decimals + 1, QLatin1Char('0'));
  // Digits without the point, cut after `decimals` places; the next digit decides the rounding.
  QString digits = text.left(point) + text.mid(point + 1, decimals);
  const bool up = text.at(point + 1 + decimals) >= QLatin1Char('5');
  if (up) {
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
      digits[i] = QLatin1Char('0');
      --i;
    }
    if (i < 0)
      digits.prepend(QLatin1Char('1'));
    else
      digits[i] = QChar(digits.at(i).unicode() + 1);
  }
  QString whole = digits.left(digits.size() - decimals);
  while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
    whole.remove(0, 1);
  if (whole.isEmpty())
    whole = QStringLiteral("0");
  QString result = whole;
  if (decimals > 0)
    result += QLatin1Char('.') + digits.right(decimals);
  // Called per row by the lists: a plain scan rather than a pattern compiled at every call.
  const bool zero = std::none_of(result.cbegin(), result.cend(), [](QChar c) {
    return c >= QLatin1Char('1') && c <= QLatin1Char('9');
  });
  if (value < 0 && !zero)
    result.prepend(QLatin1Char('-'));
  return result;
}

} // namespace

RegionalSettings::RegionalSettings()
    : RegionalSettings(polishDate(), polishTime(), QLatin1Char(',')) {}

RegionalSettings::RegionalSettings(QString shortDateFormat, QString longTimeFormat,
                                   QChar decimalSeparator)
    : shortDateFormat_(std::move(shortDateFormat)), longTimeFormat_(std::move(longTimeFormat)),
      decimalSeparator_(decimalSeparator) {}

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C)
    return RegionalSettings();
  const QString date = normalizedDateFormat(locale.dateFormat(QLocale::ShortFormat));
  QString time = locale.timeFormat(QLocale::LongFormat);
  // Time zones in a long time format make no sense for an hour of a measurement.
  time.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  time = time.trimmed();
  if (time.isEmpty())
    time = polishTime();
  // A separator other than a comma or a point (or one of several characters) would not read
  // back through the number fields; the Polish comma stands in for it.
  const QString point = locale.decimalPoint();
  const QChar separator = point == QStringLiteral(".") ? QLatin1Char('.') : QLatin1Char(',');
  return RegionalSettings(date, time, separator);
}

RegionalSettings RegionalSettings::fromSystem() { return fromLocale(QLocale::system()); }

QChar RegionalSettings::dateSeparator() const {
  return yearFirst() ? shortDateFormat_.at(4) : shortDateFormat_.at(2);
}

bool RegionalSettings::yearFirst() const { return shortDateFormat_.startsWith(QLatin1Char('y')); }

QString RegionalSettings::formatDate(const QDate& date) const {
  return date.toString(shortDateFormat_);
}

std::optional<QDate> RegionalSettings::parseDate(const QString& text) const {
  // The order and separator of the short date format; one-digit days and months are read too.
  const QStringList parts = text.trimmed().split(dateSeparator());
  if (parts.size() != 3)
    return std::nullopt;
  static const QRegularExpression oneOrTwo(QStringLiteral("^[0-9]{1,2}$"));
  static const QRegularExpression four(QStringLiteral("^[0-9]{4}$"));
  const QString& year = yearFirst() ? parts[0] : parts[2];
  const QString& month = parts[1];
  const QString& day = yearFirst() ? parts[2] : parts[0];
  if (!four.match(year).hasMatch() || !oneOrTwo.match(month).hasMatch() ||
      !oneOrTwo.match(day).hasMatch())
    return std::nullopt;
  const QDate date(year.toInt(), month.toInt(), day.toInt());
  if (!date.isValid())
    return std::nullopt;
  return date;
}

QString RegionalSettings::formatNumber(double value, int decimals) const {
  if (!std::isfinite(value))
    return QString::number(value);
  return roundedDecimal(value, decimals).replace(QLatin1Char('.'), decimalSeparator_);
}

QString RegionalSettings::formatInteger(qint64 value) const { return QString::number(value); }

std::optional<double> RegionalSettings::parseNumber(const QString& text) const {
  QString t = text.trimmed();
  if (t.isEmpty())
    return std::nullopt;
  if (decimalSeparator_ != QLatin1Char('.')) {
    if (t.contains(QLatin1Char('.')))
      return std::nullopt;
    t.replace(decimalSeparator_, QLatin1Char('.'));
  }
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(t).hasMatch())
    return std::nullopt;
  bool ok = false;
  const double value = t.toDouble(&ok);
  if (!ok)
    return std::nullopt;
  return value;
}

} // namespace vermilo
