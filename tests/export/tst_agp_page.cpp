// The sensor's A4 page read back from its PDF with the poppler tools: its figures with the
// decimal separator it is given, one page, the note when the data are not enough, and a path
// that cannot be written; and its pictures as a person sees them: the bands' order and
// colours, the daily line broken at gaps, and days of 23 and 25 hours.
//
// With VERMILO_SCREENSHOTS=<folder> the page is also saved there as PNG, with its pictures.
#include "analysis/agp_pictures.h"
#include "export/agp_page.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <numbers>

using namespace vermilo;

Q_DECLARE_METATYPE(AgpGroup)

namespace {

const QDate kLastDay(2026, 6, 14); // no clock change in the fortnight before it

QTimeZone warsaw() { return QTimeZone(QByteArrayLiteral("Europe/Warsaw")); }

// A fortnight of 15-minute readings: a day's swing from 75 to 205 mg/dl, a dip below 54 in the
// small hours of every third day, a spike after supper every other day. Worked out with Python
// from the same formula: 15, 44, 836, 413 and 36 readings in the five bands of 1,344; mean
// 150.84, sample SD 53.76 (CV 35.64 %), GMI 6.92 % and 52.1 mmol/mol, GRI 40.07.
int dayShape(int day, int slot) {
  const double base = 140 + 65 * std::sin(2 * std::numbers::pi * (slot - 40) / 96);
  const int noise = (day * 37 + slot * 11) % 41 - 20;
  const int dip = slot >= 12 && slot <= 14 && day % 3 == 0 ? -55 : 0;
  const int spike = slot >= 74 && slot <= 79 && day % 2 == 1 ? 75 : 0;
  return std::max(40, int(base + noise * 1.3 + dip + spike + (day % 4) * 7));
}

using Readings = std::vector<SensorReading>;

Readings readings(const QDate& last, int days, const std::function<int(int, int)>& valueOf,
                  const std::function<bool(int, int)>& kept = {}) {
  Readings list;
  const QDate first = last.addDays(-(days - 1));
  for (int day = 0; day < days; ++day)
    for (int slot = 0; slot < 96; ++slot)
      if (!kept || kept(day, slot))
        list.push_back(
            {first.addDays(day), slot * 15, valueOf(day, slot), SensorReadingKind::History});
  return list;
}

AgpFigures figuresOf(const Readings& list, const QDate& last = kLastDay, int days = 14) {
  return agpFigures(list, AgpOptions{last, days, AgpGroup::Standard}, warsaw());
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitCode() != 0)
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Qt's PDF writer keeps the font's "fi" ligature, which poppler gives back as one letter.
QString pdfText(const QString& path) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
      .normalized(QString::NormalizationForm_KC);
}

int pdfPages(const QString& path) {
  const auto count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                         .match(run(QStringLiteral("pdfinfo"), {path}));
  return count.hasMatch() ? count.captured(1).toInt() : -1;
}

// Keeps the page and its pictures for a look, when asked to.
void keepScreenshots(const QString& pdf, const AgpFigures& figures, QChar separator,
                     const QString& name) {
  const QString folder = qEnvironmentVariable("VERMILO_SCREENSHOTS");
  if (folder.isEmpty())
    return;
  QDir().mkpath(folder);
  const QString base = QDir(folder).filePath(name);
  run(QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"), pdf, base});
  agpTimeInRangesPicture(figures, {200, 290}, separator, 2)
      .save(base + QStringLiteral("_zakresy.png"));
  agpProfilePicture(figures, {672, 270}, 2).save(base + QStringLiteral("_profil.png"));
  agpDailyProfilesPicture(figures, {672, 176}, 0, -1, 2).save(base + QStringLiteral("_dni.png"));
}

bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }
// The readings' dark blue line, against the light shading, frames and white.
bool isLine(QRgb pixel) { return qGray(pixel) < 110 && qBlue(pixel) > qRed(pixel); }

} // namespace

class TestAgpPage : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    QVERIFY2(warsaw().isValid(), "the zone database (tzdata) is missing");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils are not installed");
  }

  void figuresWithTheDecimalSeparator_data() {
    QTest::addColumn<QChar>("separator");
    // The system's is a comma under Polish settings and a point in the C locale.
    const QChar system = QLocale::system().decimalPoint().at(0);
    QTest::newRow("the system's separator") << system;
    QTest::newRow("the other separator") << QChar(system == QLatin1Char(',') ? '.' : ',');
  }
  void figuresWithTheDecimalSeparator() {
    QFETCH(QChar, separator);
    const AgpFigures figures = figuresOf(readings(kLastDay, 14, dayShape));
    QCOMPARE(figures.readings, 1344);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("AGP.pdf"));
    const QString person = QStringLiteral("Zofia Żak-Łęcka <zosia & co>");
    QString error;
    QVERIFY2(writeAgpPdf(pdf, figures, {person, AgpGroup::Standard}, separator, &error),
             qPrintable(error));
    keepScreenshots(pdf, figures, separator,
                    separator == QLatin1Char(',') ? QStringLiteral("agp_przecinek")
                                                  : QStringLiteral("agp_kropka"));

    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {QStringLiteral("Ambulatoryjny profil glikemii (AGP)"),
          QStringLiteral("01.06.2026 – 14.06.2026 (14 dni)"), person, QStringLiteral("standardowa"),
          QStringLiteral("151 mg/dl"), QStringLiteral("(52 mmol/mol)")})
      QVERIFY2(text.contains(expected), qPrintable(expected + QLatin1Char('\n') + text));
    // The figures with one decimal: sensor active, GMI, CV, the time in range and beyond it.
    const QChar other = separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    for (const char* number :
         {"100.0 %", "6.9 %", "35.6 %", "62.2 %", "4.4 %", "1.1 %", "33.4 %", "2.7 %"}) {
      QString expected = QString::fromLatin1(number);
      QVERIFY2(text.contains(QString(expected).replace(QLatin1Char('.'), separator)),
               qPrintable(expected + QLatin1Char('\n') + text));
      QVERIFY2(!text.contains(QString(expected).replace(QLatin1Char('.'), other)), number);
    }
    QVERIFY(text.contains(QStringLiteral("40 (strefa B)")));
    QVERIFY(!text.contains(QStringLiteral("Za mało danych")));
  }

  void notEnoughDataShowsTheNote_data() {
    QTest::addColumn<int>("firstDayWithReadings");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("active");
    QTest::newRow("nine days of fourteen")
        << 5 << "Za mało danych: sensor działał przez mniej niż 70 %"
        << "64,2 %";
    QTest::newRow("no readings") << 14 << "Brak odczytów sensora w wybranym okresie."
                                 << "0,0 %";
  }
  void notEnoughDataShowsTheNote() {
    QFETCH(int, firstDayWithReadings);
    QFETCH(QString, note);
    QFETCH(QString, active);
    const AgpFigures figures = figuresOf(readings(
        kLastDay, 14, dayShape, [&](int day, int) { return day >= firstDayWithReadings; }));
    QVERIFY(!figures.enoughData);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("AGP.pdf"));
    QString error;
    QVERIFY2(writeAgpPdf(pdf, figures, {}, QLatin1Char(','), &error), qPrintable(error));
    keepScreenshots(pdf, figures, QLatin1Char(','),
                    QStringLiteral("agp_dni_z_odczytami_od_%1").arg(firstDayWithReadings));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(note), qPrintable(text));
    QVERIFY2(text.contains(active), qPrintable(text));
    QCOMPARE(pdfPages(pdf), 1);
  }

  // Five weeks for the pregnancy group: the group's range, and the daily panels in two pictures
  // of four weeks and one, none cut off.
  void longPeriodKeepsEveryDay() {
    const QDate last(2026, 7, 5);
    const AgpFigures figures = agpFigures(readings(last, 35, dayShape),
                                          AgpOptions{last, 35, AgpGroup::Pregnancy}, warsaw());
    QTemporaryDir dir;
    QString error;
    QVERIFY2(!agpPageHtml(figures, {QString(), AgpGroup::Pregnancy}, dir.path(), QLatin1Char(','),
                          &error)
                  .isEmpty(),
             qPrintable(error));
    QCOMPARE(QImage(dir.filePath(kAgpDailyPictureFile)).height(),
             4 * QImage(dir.filePath(QStringLiteral("AGP_dni_2.png"))).height());
    const QString pdf = dir.filePath(QStringLiteral("AGP.pdf"));
    QVERIFY2(writeAgpPdf(pdf, figures, {QString(), AgpGroup::Pregnancy}, QLatin1Char(','), &error),
             qPrintable(error));
    keepScreenshots(pdf, figures, QLatin1Char(','), QStringLiteral("agp_ciaza_5_tygodni"));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("ciąża")));
    QVERIFY2(text.contains(QStringLiteral("63–140 mg/dl")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("(35 dni)")));
    QCOMPARE(pdfPages(pdf), 2);
  }

  void unwritableOutputFailsAndLeavesNoFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<AgpGroup>("group");
    QTest::newRow("folder missing") << "brak/AGP.pdf" << AgpGroup::Standard;
    QTest::newRow("a folder of that name") << "folder" << AgpGroup::Standard;
    QTest::newRow("another group's targets") << "AGP.pdf" << AgpGroup::Pregnancy;
  }
  void unwritableOutputFailsAndLeavesNoFile() {
    QFETCH(QString, name);
    QFETCH(AgpGroup, group);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY(!writeAgpPdf(path, figuresOf(readings(kLastDay, 14, dayShape)),
                         {QStringLiteral("Jan"), group}, QLatin1Char(','), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo(path).isFile());
  }

  void picturesGoIntoTheFolder() {
    const AgpFigures figures = figuresOf(readings(kLastDay, 14, dayShape));
    QTemporaryDir dir;
    QString error;
    const QString html = agpPageHtml(figures, {}, dir.path(), QLatin1Char(','), &error);
    QVERIFY2(!html.isEmpty(), qPrintable(error));
    for (const QString& file :
         {kAgpRangesPictureFile, kAgpProfilePictureFile, kAgpDailyPictureFile}) {
      QVERIFY2(!QImage(dir.filePath(file)).isNull(), qPrintable(file));
      QVERIFY(html.contains(file));
    }

    const QString missing = dir.filePath(QStringLiteral("brak"));
    QVERIFY(agpPageHtml(figures, {}, missing, QLatin1Char(','), &error).isEmpty());
    QVERIFY2(error.contains(QStringLiteral("brak")), qPrintable(error));
  }

  // Top down: very high orange, high amber, in range green, low red, very low dark red.
  void bandsTopDownInTheirColours() {
    const QImage bar = agpTimeInRangesPicture(figuresOf(readings(kLastDay, 14, dayShape)),
                                              {230, 290}, QLatin1Char(','));
    const QList<QColor> expected{QColor(245, 124, 0), QColor(255, 193, 7), QColor(67, 160, 71),
                                 QColor(229, 57, 53), QColor(139, 0, 0)};
    int column = 0;
    int most = 0;
    for (int x = 0; x < bar.width() / 3; ++x) {
      int green = 0;
      for (int y = 0; y < bar.height(); ++y)
        green += QColor(bar.pixel(x, y)) == expected.at(2);
      if (green > most) {
        most = green;
        column = x;
      }
    }
    QList<QColor> seen;
    for (int y = 0; y < bar.height(); ++y) {
      const QColor pixel(bar.pixel(column, y));
      if (expected.contains(pixel) && (seen.isEmpty() || seen.back() != pixel))
        seen << pixel;
    }
    QCOMPARE(seen, expected);
  }

  // The first day's readings at a steady 120 mg/dl, with the readings of a stretch taken out;
  // the line goes on over 07:30 or stops short of it.
  void dailyLineBrokenAtLongGaps_data() {
    QTest::addColumn<int>("fromSlot"); // the first reading taken out, in quarters of an hour
    QTest::addColumn<int>("toSlot");   // the last
    QTest::addColumn<bool>("joined");
    QTest::newRow("two cadences apart") << 30 << 30 << true;
    QTest::newRow("three hours apart") << 25 << 35 << false;
  }
  void dailyLineBrokenAtLongGaps() {
    QFETCH(int, fromSlot);
    QFETCH(int, toSlot);
    QFETCH(bool, joined);
    const AgpFigures figures = figuresOf(
        readings(
            kLastDay, 14, [](int, int) { return 120; },
            [&](int day, int slot) { return day != 0 || slot < fromSlot || slot > toSlot; }),
        kLastDay, 14);
    QCOMPARE(figures.cadenceMinutes, 15);
    const QImage panels = agpDailyProfilesPicture(figures, {672, 88}, 0, 7, 2);
    const int cell = panels.width() / 7;
    // The line's row, where it runs at 03:00; the panel's edges on that row.
    const int row = [&] {
      for (int y = 0; y < panels.height(); ++y)
        if (isLine(panels.pixel(cell / 8, y)))
          return y;
      return -1;
    }();
    QVERIFY(row >= 0);
    int left = 0;
    while (left < cell && isWhite(panels.pixel(left, row)))
      ++left;
    int right = cell - 1;
    while (right > left && isWhite(panels.pixel(right, row)))
      --right;
    const int at = left + (right - left) * 450 / 1440;
    bool line = false;
    for (int x = at - 1; x <= at + 1; ++x)
      for (int y = row - 2; y <= row + 2; ++y)
        line |= isLine(panels.pixel(x, y));
    QCOMPARE(line, joined);
  }

  // One real hour is as wide in every panel: the day the clock changes is an hour's width
  // wider or narrower than its neighbours.
  void clockChangeDays_data() {
    QTest::addColumn<QDate>("change");
    QTest::addColumn<int>("hours");
    QTest::newRow("autumn, 25 hours") << QDate(2026, 10, 25) << 25;
    QTest::newRow("spring, 23 hours") << QDate(2026, 3, 29) << 23;
  }
  void clockChangeDays() {
    QFETCH(QDate, change);
    QFETCH(int, hours);
    const QDate last = change.addDays(3);
    const AgpFigures figures = figuresOf(readings(last, 7, dayShape), last, 7);
    QCOMPARE(figures.dailyProfiles.at(3).lengthMinutes, hours * 60);
    const QImage panels = agpDailyProfilesPicture(figures, {672, 88}, 0, 7, 2);
    const int cell = panels.width() / 7;
    const int row = panels.height() * 65 / 100; // about 130 mg/dl, in the shaded range
    const auto width = [&](int panel) {
      int drawn = 0;
      for (int x = panel * cell; x < (panel + 1) * cell; ++x)
        drawn += !isWhite(panels.pixel(x, row));
      return drawn;
    };
    const double day = width(2);
    QCOMPARE(width(4), width(2));
    QVERIFY2(std::abs(width(3) - day * hours / 24) <= 2,
             qPrintable(QStringLiteral("%1 against %2").arg(width(3)).arg(day)));
  }
};

QTEST_MAIN(TestAgpPage)
#include "tst_agp_page.moc"
