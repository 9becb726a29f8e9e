/*
 * Picks one of four rewrites from where a '-' or '.' sits in the date text and in today's text. A
 * separator at the 3rd character marks a day-first text; one at the 5th marks a year-first text.
 * When both texts have the same order, only the separator changes. When the orders differ, the
 * text is split into its three parts, a one-digit day or month is padded with '0', and the parts
 * are reversed.
 */
#include "data/normalize_date.h"

namespace vermilo {

namespace {

// Positions are 1-based; one past the end gives a null QChar, which matches no rule.
QChar at(const QString& text, qsizetype position) {
  return position <= text.size() ? text.at(position - 1) : QChar();
}

// Only a one-character part gets a leading '0': "7" gives "07", while "12" and "" stay as they
// are.
QString padded(const QString& part) { return part.size() == 1 ? QLatin1Char('0') + part : part; }

// The text before the next separator, which is taken off `rest` together with the separator;
// without a separator the part is empty and `rest` stays as it is.
QString takePart(QString& rest, QChar separator) {
  const qsizetype at = rest.indexOf(separator);
  if (at < 0)
    return {};
  const QString part = rest.left(at).trimmed();
  rest.remove(0, at + 1);
  return part;
}

} // namespace

QString Normalizuj_date(const QString& T, const QString& S) {
  enum class Form { None, DayToDay, YearToYear, YearToDay, DayToYear };
  const QChar dash = QLatin1Char('-');
  const QChar dot = QLatin1Char('.');
  const QChar t3 = at(T, 3), t5 = at(T, 5), s3 = at(S, 3), s5 = at(S, 5);

  struct Rule {
    QChar t;
    bool tAt3;
    QChar s;
    bool sAt3;
    Form form;
    QChar a, b;
  };
  // In this order; the last rule that matches wins.
  const Rule rules[] = {
      {dash, true, dash, true, Form::DayToDay, dash, dash},
      {dot, true, dot, true, Form::DayToDay, dot, dot},
      {dot, true, dash, true, Form::DayToDay, dot, dash},
      {dash, true, dot, true, Form::DayToDay, dash, dot},
      {dash, false, dash, false, Form::YearToYear, dash, dash},
      {dot, false, dot, false, Form::YearToYear, dot, dot},
      {dash, false, dot, false, Form::YearToYear, dash, dot},
      {dot, false, dash, false, Form::YearToYear, dot, dash},
      {dash, false, dash, true, Form::YearToDay, dash, dash},
      {dash, false, dot, true, Form::YearToDay, dash, dot},
      {dot, false, dot, true, Form::YearToDay, dot, dot},
      {dot, false, dash, true, Form::YearToDay, dot, dash},
      {dash, true, dash, false, Form::DayToYear, dash, dash},
      {dot, true, dot, false, Form::DayToYear, dot, dot},
      {dash, true, dot, false, Form::DayToYear, dash, dot},
      {dot, true, dash, false, Form::DayToYear, dot, dash},
  };
  Form form = Form::None;
  QChar a, b;
  // Every rule is tried, so a text with separators at both the 3rd and 5th characters takes the
  // form of the later rule.
  for (const Rule& rule : rules) {
    if ((rule.tAt3 ? t3 : t5) == rule.t && (rule.sAt3 ? s3 : s5) == rule.s) {
      form = rule.form;
      a = rule.a;
      b = rule.b;
    }
  }

  switch (form) {
  case Form::None:
    return {};
  case Form::DayToDay:
  case Form::YearToYear:
    // T is kept whole, spaces and unpadded parts included; only each `a` becomes `b`.
    return QString(T).replace(a, b);
  case Form::YearToDay: {
    // Example: "1234-5-6" with today's text day-first using '.' gives "06.05.1234". A missing
    // second separator leaves the month empty.
    QString rest = T.trimmed();
    const QString year = takePart(rest, a);
    const QString month = padded(takePart(rest, a));
    const QString day = padded(rest.trimmed());
    return day + b + month + b + year;
  }
  case Form::DayToYear: {
    QString rest = T.trimmed();
    // Example: "06.5.1234" with today's text year-first using '-' gives "1234-05-06".
    const QString day = padded(takePart(rest, a));
    const QString month = padded(takePart(rest, a));
    const QString year = rest.trimmed();
    return year + b + month + b + day;
  }
  }
  return {};
}

} // namespace vermilo
