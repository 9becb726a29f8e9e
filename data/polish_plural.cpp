/*
 * Chooses among a PolishNoun's three forms from the last one and two digits of the count's
 * magnitude.
 */
#include "data/polish_plural.h"

namespace vermilo {

QString pluralForm(qint64 count, const PolishNoun& noun) {
  const qint64 n = count < 0 ? -count : count;
  if (n == 1)
    return QString::fromUtf8(noun.one);
  const qint64 units = n % 10;
  const qint64 tens = n % 100;
  // 22 gives "few"; 12 and 0 give "many".
  if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
    return QString::fromUtf8(noun.few);
  return QString::fromUtf8(noun.many);
}

QString countedNoun(qint64 count, const PolishNoun& noun) {
  return QString::number(count) + QLatin1Char(' ') + pluralForm(count, noun);
}

} // namespace vermilo
