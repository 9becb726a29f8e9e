#include "data/regional_settings.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace vermilo {

namespace {

const QString kPolishDate = QStringLiteral("yyyy-MM-dd");
const QString kPolishTime = QStringLiteral("HH:mm:ss");

// Reduces a locale's short date pattern to one of the four shapes the program works with.
QString normalizedDateFormat(const QString& pattern) {
  const QString p = pattern.trimmed();
  const qsizetype y = p.indexOf(QLatin1Char('y'));
  const qsizetype d = p.indexOf(QLatin1Char('d'));
  const qsizetype m = p.indexOf(QLatin1Char('M'));
  if (y < 0 || d < 0 || m < 0)
    return kPolishDate;
  const QString seps = QString(p).remove(QRegularExpression(QStringLiteral("[yMd]")));
  if (seps.isEmpty())
    return kPolishDate;
  const QChar sep = seps.front();
  if (sep != QLatin1Char('-') && sep != QLatin1Char('.'))
    return kPolishDate;
  if (y < m && m < d)
    return QStringLiteral("yyyy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd");
  if (d < m && m < y)
    return QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy");
  return kPolishDate;
}

} // namespace

RegionalSettings::RegionalSettings()
    : RegionalSettings(kPolishDate, kPolishTime, QLatin1Char(',')) {}

RegionalSettings::RegionalSettings(QString shortDateFormat, QString longTimeFormat,
                                   QChar decimalSeparator)
    : shortDateFormat_(std::move(shortDateFormat)), longTimeFormat_(std::move(longTimeFormat)),
      decimalSeparator_(decimalSeparator) {}

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale) {
  if (locale.language() == QLocale::C)
    return RegionalSettings();
  const QString date = normalizedDateFormat(locale.dateFormat(QLocale::ShortFormat));
  if (date == kPolishDate && locale.decimalPoint() != QStringLiteral(",") &&
      locale.decimalPoint() != QStringLiteral("."))
    return RegionalSettings();
  QString time = locale.timeFormat(QLocale::LongFormat);
  // Time zones in a long time format make no sense for an hour of a measurement.
  time.remove(QRegularExpression(QStringLiteral("\\s*t+")));
  if (time.trimmed().isEmpty())
    time = kPolishTime;
  const QString point = locale.decimalPoint();
  const QChar separator = point.size() == 1 ? point.front() : QLatin1Char(',');
  return RegionalSettings(date, time.trimmed(), separator);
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
  const QDate date = QDate::fromString(text.trimmed(), shortDateFormat_);
  if (!date.isValid())
    return std::nullopt;
  return date;
}

QString RegionalSettings::formatTime(const QTime& time) const {
  return time.toString(longTimeFormat_);
}

QString RegionalSettings::formatNumber(double value, int decimals) const {
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  QString text = QString::number(rounded, 'f', decimals);
  if (text.startsWith(QLatin1Char('-')) && text.count(QRegularExpression(QStringLiteral("[1-9]"))) == 0)
    text.remove(0, 1);
  text.replace(QLatin1Char('.'), decimalSeparator_);
  return text;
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
