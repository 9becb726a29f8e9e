#include "data/chart_feed.h"

namespace vermilo {

void ChartFeed::reset(const SettingsRecord& ust) {
  title.clear();
  for (auto& points : series)
    points.clear();
  pointRows.clear();
  const auto n = [](int value) { return QString::number(value); };
  legend = {QStringLiteral("Hipoglikemia (") + n(ust.liczba_za_malo) + QLatin1Char(')'),
            QStringLiteral("Wyniki"),
            QStringLiteral("Hiperglikemia (") + n(ust.liczba_za_duzo) + QLatin1Char(')'),
            QStringLiteral("Poziom normalny Min (") + n(ust.Liczba_norma1) + QLatin1Char(')'),
            QStringLiteral("Poziom normalny Max (") + n(ust.Liczba_norma2) + QLatin1Char(')')};
}

void ChartFeed::addRow(int result, int row, const SettingsRecord& ust) {
  pointRows.push_back(row);
  series[0].push_back({double(ust.liczba_za_malo), ust.Kolor_malo_krwi});
  series[1].push_back({double(result), kSeriesColor});
  series[2].push_back({double(ust.liczba_za_duzo), ust.Kolor_duzo_krwi});
  series[3].push_back({double(ust.Liczba_norma1), ust.Kolor_norma_krwi});
  series[4].push_back({double(ust.Liczba_norma2), ust.Kolor_norma_krwi});
}

void ChartFeed::addExtreme(int result, int row, const SettingsRecord& ust) {
  pointRows.push_back(row);
  series[0].push_back({double(ust.liczba_za_malo), ust.Kolor_malo_krwi});
  series[1].push_back({double(result), kSeriesColor});
  series[2].push_back({double(ust.liczba_za_duzo), ust.Kolor_duzo_krwi});
}

int ChartFeed::listRowOf(int point) const {
  if (point < 0 || std::size_t(point) >= pointRows.size())
    return -1;
  return pointRows[std::size_t(point)];
}

} // namespace vermilo
