// A meter read into the diary: vermilo-import --meter against a simulated Contour on a real
// pseudo-terminal (what it prints, its exit statuses, a diary left as it was whenever the
// transfer fails, and a second download that adds nothing), the meters found by their USB ids,
// and the download window with its progress.
#include "backup/backup_window.h"
#include "data/regional_settings.h"
#include "import/glucose_import_command.h"
#include "import/glucose_import_window.h"
#include "import/meter_download_window.h"
#include "import/meters/found_meters.h"
#include "tests/support/diary_rows.h"
#include "tests/support/files.h"
#include "tests/support/program_folder.h"
#include "tests/support/simulators/contour_simulators.h"
#include "tests/support/tools_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QTextStream>

using namespace vermilo;
using test::ContourMeterScript;
using test::fileBytes;
using test::ProgramFolder;

namespace {

// The fixed date and time make clock offsets predictable: the meter's header clock 202612170903
// against kNow at 09:00 gives the "+3 min" the previews expect.
const QDate kToday(2026, 12, 17);
const QDateTime kNow(kToday, QTime(9, 0));

// Waits of a few hundred milliseconds: the suite never sits through the meters' own.
MeterCommandSetup quickSetup() {
  // Every run gets this setup. `now` is pinned to kNow, and `findMeters` is replaced by a search
  // that finds nothing, so the command never lists the ports of the machine running the suite.
  MeterCommandSetup setup;
  setup.waits.silenceMs = 1000;
  setup.waits.resendMs = 200;
  setup.waits.pauses = false;
  setup.now = [] { return kNow; };
  setup.findMeters = [] { return QList<FoundMeter>(); };
  return setup;
}

// A meter whose clock is three minutes ahead, with two readings before and after breakfast, a
// HI and a control solution result.
ContourMeterScript meter() {
  // The four results are followed by the terminator "L|1|N". Result 3, marked ">", and result 4,
  // marked "E", are the two the preview counts under "skipped: 2". That leaves results 1 and 2 as
  // the two to add.
  ContourMeterScript script;
  script.header = test::contourSerialHeader("7150-0002193", "202612170903");
  script.records << "P|1"
                 << test::contourSerialResult(1, "98", "mg/dL", "", "B", "", "202612160715")
                 << test::contourSerialResult(2, "154", "mg/dL", "", "A", "", "202612160905")
                 << test::contourSerialResult(3, "601", "mg/dL", ">", "", "", "202612161200")
                 << test::contourSerialResult(4, "110", "mg/dL", "", "", "E", "202612161300")
                 << "L|1|N";
  return script;
}

// status stays -1 until run() stores the command's return value, so a run that never reached the
// command cannot pass as kImportDone.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

// Both streams write into the Run's strings, and the same fixed today and quick setup are used for
// every call.
Run run(const QStringList& arguments, const QString& diary) {
  Run r;
  QTextStream out(&r.out);
  QTextStream err(&r.err);
  r.status = runGlucoseImportCommand(arguments, diary, kToday, out, err, quickSetup());
  // QTextStream buffers its writes. Without these flushes the returned strings could be empty or
  // cut short.
  out.flush();
  err.flush();
  return r;
}

} // namespace

// Each slot builds its own simulator, pseudo-terminal and diary, so no slot depends on another's
// leftovers.
class MeterImportTest : public QObject {
  Q_OBJECT

private slots:
  // The preview names the meter, its serial number and its clock; --commit stores the two
  // readings; a second download finds both in the diary and adds nothing.
  void downloadPreviewCommitAndAgain() {
    // ProgramFolder provides a fresh diary database, so the test starts with no stored rows.
    ProgramFolder folder;
    const QStringList args{QStringLiteral("--meter"), QStringLiteral("contour-serial"),
                           QStringLiteral("--device")};
    {
      // This block's scope ends the terminal and the simulator before the diary is checked. Each
      // later download also gets its own new pair.
      test::PseudoTerminal terminal;
      test::ContourSerialSimulator simulator(terminal, meter());
      const Run preview = run(args + QStringList{terminal.deviceName()}, folder.databasePath());
      QCOMPARE(preview.status, kImportDone);
      // value(0) yields an empty string instead of failing when nothing was printed. QVERIFY2 then
      // shows the whole output.
      const QStringList lines = preview.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QVERIFY2(lines.value(0) == QStringLiteral("meter: Contour"), qPrintable(preview.out));
      QVERIFY2(lines.contains(QStringLiteral("serial: 7150-0002193")), qPrintable(preview.out));
      QVERIFY2(lines.contains(
                   QStringLiteral("meter clock: 2026-12-17 09:03 (+3 min from this computer)")),
               qPrintable(preview.out));
      QVERIFY2(lines.contains(QStringLiteral("to add: 2")), qPrintable(preview.out));
      QVERIFY2(lines.contains(QStringLiteral("skipped: 2")), qPrintable(preview.out));
      QVERIFY2(preview.out.contains(QStringLiteral("HI (wynik powyżej zakresu glukometru)")),
               qPrintable(preview.out));
      QVERIFY2(preview.out.contains(QStringLiteral("roztwór kontrolny")), qPrintable(preview.out));
    }
    // Without --commit the preview leaves the diary untouched.
    QVERIFY(test::storedRows(folder.databasePath()).isEmpty());
    // The first commit adds the two readings and the second finds both already stored. The match
    // includes "\n", so for example "to add: 2" cannot match inside "to add: 20".
    for (const int added : {2, 0}) {
      test::PseudoTerminal terminal;
      test::ContourSerialSimulator simulator(terminal, meter());
      const Run commit = run(args + QStringList{terminal.deviceName(), QStringLiteral("--commit")},
                             folder.databasePath());
      QCOMPARE(commit.status, kImportDone);
      QVERIFY2(commit.out.contains(QStringLiteral("to add: %1\n").arg(added)),
               qPrintable(commit.out));
    }
    const auto rows = test::storedRows(folder.databasePath());
    // Two rows after both passes confirms the second commit added none.
    QCOMPARE(rows.size(), 2);
  }

  // A transfer that does not end as the protocol ends it stores nothing and exits with 4.
  void brokenTransfersStoreNothing_data() {
    // Each fault number is turned into a script setting in the test body below.
    QTest::addColumn<int>("fault");
    QTest::newRow("silent meter") << 0;
    QTest::newRow("checksum keeps failing") << 1;
    QTest::newRow("unplugged midway") << 2;
    QTest::newRow("falls silent midway") << 3;
  }
  void brokenTransfersStoreNothing() {
    QFETCH(int, fault);
    ProgramFolder folder;
    // The whole file is kept byte for byte, so the check at the end catches any write, not only
    // added rows.
    const QByteArray before = fileBytes(folder.databasePath());
    ContourMeterScript script = meter();
    if (fault == 0)
      script.answersWakeUp = false;
    if (fault == 1) {
      // Frame 4 stays corrupt across 100 sends, so the checksum failure persists through the
      // resends.
      script.corruptFrame = 4;
      script.corruptSends = 100;
    }
    // Frames 2 and 3 differ only in how the line stops after the third frame: the simulator hangs
    // up in one case and merely stops answering in the other.
    if (fault == 2)
      script.hangUpAfterFrames = 3;
    if (fault == 3)
      script.silentAfterFrames = 3;
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, script);
    const Run r =
        run({QStringLiteral("--meter"), QStringLiteral("contour-serial"),
             QStringLiteral("--device"), terminal.deviceName(), QStringLiteral("--commit")},
            folder.databasePath());
    QCOMPARE(r.status, kImportMeterFailed);
    QVERIFY2(r.err.contains(QStringLiteral("Nie zapisano niczego")), qPrintable(r.err));
    // Nothing goes to standard output, so no partial preview is printed for a failed transfer.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(fileBytes(folder.databasePath()), before);
  }

  void badArguments_data() {
    // "said" is a piece of text the error stream must contain, not the whole message. For a
    // missing device it is just the path.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown kind") << QStringList{"--meter", "accu-chek", "--device", "/dev/ttyUSB0"}
                                  << "unknown kind of meter: accu-chek";
    QTest::newRow("no device") << QStringList{"--meter", "contour-serial"}
                               << "--meter needs --device PATH";
    QTest::newRow("no kind") << QStringList{"--device", "/dev/ttyUSB0"}
                             << "--device needs --meter KIND";
    QTest::newRow("a file and a meter")
        << QStringList{"--meter", "contour-serial", "--device", "/dev/ttyUSB0", "plik.csv"}
        << "a file or a meter, not both";
    QTest::newRow("a device that is not there")
        << QStringList{"--meter", "contour-serial", "--device", "/dev/ttyUSB-none"}
        << "/dev/ttyUSB-none";
    QTest::newRow("a HID meter on no device")
        << QStringList{"--meter", "contour-usb", "--device", "/dev/hidraw-none"}
        << "/dev/hidraw-none";
  }
  void badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    ProgramFolder folder;
    const QByteArray before = fileBytes(folder.databasePath());
    const Run r = run(arguments, folder.databasePath());
    // Every argument error in this table, including a device path that does not exist, ends with
    // the same status.
    QCOMPARE(r.status, kImportFileRefused);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    QCOMPARE(fileBytes(folder.databasePath()), before);
  }

  // A port is offered for each family whose ids it carries: a common cable chip for several,
  // a meter's own ids for its family only, and nothing for a device of another kind of line.
  void metersAreFoundByTheirIds() {
    // The first id pair on a serial line and the second on a HID line should each be offered. The
    // same second pair on a serial line, and other ids on a HID line, should not.
    const QList<FoundPort> ports{
        {QStringLiteral("/dev/ttyUSB0"), MeterPortKind::Serial, 0x067b, 0x2303, QString()},
        {QStringLiteral("/dev/hidraw2"), MeterPortKind::Hid, 0x1a79, 0x7410, QString()},
        {QStringLiteral("/dev/hidraw3"), MeterPortKind::Hid, 0x046d, 0xc52b, QString()},
        {QStringLiteral("/dev/ttyUSB1"), MeterPortKind::Serial, 0x1a79, 0x7410, QString()},
    };
    QStringList found;
    // Each entry is written as "path kind", for example "/dev/hidraw2 contour-usb", for the checks
    // below.
    for (const FoundMeter& meter : metersAmong(ports))
      found << meter.path + QLatin1Char(' ') + meter.driver->kind();
    QVERIFY2(found.contains(QStringLiteral("/dev/ttyUSB0 onetouch-ultra2")),
             qPrintable(found.join(", ")));
    QVERIFY2(found.contains(QStringLiteral("/dev/hidraw2 contour-usb")),
             qPrintable(found.join(", ")));
    // The checks compare prefixes, so no driver of any kind may have matched these two ports.
    for (const QString& one : found) {
      QVERIFY2(!one.startsWith(QStringLiteral("/dev/hidraw3")), qPrintable(one));
      QVERIFY2(!one.startsWith(QStringLiteral("/dev/ttyUSB1")), qPrintable(one));
    }
  }

  void listMeters() {
    ProgramFolder folder;
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    MeterCommandSetup setup = quickSetup();
    // This single found meter must show up in the listing with its path, kind and name separated
    // by two spaces.
    setup.findMeters = [] {
      return QList<FoundMeter>{{QStringLiteral("/dev/hidraw2"), meterDriver("contour-usb"),
                                QStringLiteral("Contour Next USB")}};
    };
    r.status = runGlucoseImportCommand({QStringLiteral("--list-meters")}, folder.databasePath(),
                                       kToday, out, err, setup);
    // Only out is flushed, because the error text is not checked here.
    out.flush();
    QCOMPARE(r.status, kImportDone);
    // The listing has to name every known driver kind, whether or not a meter of that kind was
    // found.
    for (const auto& driver : meterDrivers())
      QVERIFY2(r.out.contains(driver->kind()), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("  /dev/hidraw2  contour-usb  Contour Next USB")),
             qPrintable(r.out));
  }

  // The window downloads on its controller's thread, shows how far it has come, and hands the
  // download over; a meter that does not answer leaves the window open with the reason.
  void theWindowDownloads() {
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, meter());
    MeterWaits waits = quickSetup().waits;
    const QString path = terminal.deviceName();
    // The finder offers the simulator's pseudo-terminal as a contour-serial port, so the window
    // lists exactly one entry.
    MeterDownloadWindow window(
        [path] {
          return QList<FoundMeter>{{path, meterDriver("contour-serial"), QStringLiteral("kabel")}};
        },
        {}, waits);
    QCOMPARE(window.foundList->count(), 1);
    // The spy is created before the click so that an early accept is not missed.
    QSignalSpy accepted(&window, &QDialog::accepted);
    window.downloadButton->click();
    // Stop is enabled right after the click, so the click returns while the transfer is still
    // running.
    QVERIFY(window.stopButton->isEnabled());
    // wait() runs the event loop for up to 20 s, which lets the download report back and the
    // dialog accept.
    QVERIFY(accepted.wait(20000));
    QVERIFY(window.download().has_value());
    QCOMPARE(window.download()->serial, QStringLiteral("7150-0002193"));
    // Only the two readings that the command preview counts "to add" are in the readout.
    QCOMPARE(window.download()->readout.readings.size(), std::size_t(2));
  }

  // The preview names the meter and its serial number, shows its clock, and warns when the
  // clock is more than five minutes off this computer's or was never set.
  void thePreviewShowsTheMeter_data() {
    // Rows 1 to 3 place the warning threshold: 5 minutes off is not warned and 6 minutes is. The
    // year-off row is 365 days × 1440 = 525600 minutes. The negative offsets use a typographic
    // minus sign, not a hyphen.
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warned");
    QTest::newRow("3 min ahead") << QByteArray("202612170903")
                                 << "2026-12-17 09:03 (+3 min od zegara komputera)" << false;
    QTest::newRow("5 min behind") << QByteArray("202612170855")
                                  << "2026-12-17 08:55 (−5 min od zegara komputera)" << false;
    QTest::newRow("6 min behind") << QByteArray("202612170854")
                                  << "2026-12-17 08:54 (−6 min od zegara komputera)" << true;
    QTest::newRow("a year off") << QByteArray("202512170900")
                                << "2025-12-17 09:00 (−525600 min od zegara komputera)" << true;
    QTest::newRow("never set") << QByteArray() << "nieustawiony" << true;
  }
  void thePreviewShowsTheMeter() {
    QFETCH(QByteArray, clock);
    QFETCH(QString, shown);
    QFETCH(bool, warned);
    ProgramFolder folder;
    ContourMeterScript script = meter();
    // Only the header changes per row, so every row keeps the same records.
    script.header = test::contourSerialHeader("7150-0002193", clock);
    test::PseudoTerminal terminal;
    test::ContourSerialSimulator simulator(terminal, script);
    // Here the driver is used directly, without the command or the window, to get a MeterDownload
    // for the preview.
    MeterSession session;
    session.waits = quickSetup().waits;
    const MeterDriver& driver = *meterDriver(QStringLiteral("contour-serial"));
    const auto link = openSerialLink(terminal.deviceName(), driver.lineSettings());
    MeterDownload download = driver.download(*link, session);
    // A named connection keeps this one separate from the default connection. It is removed at the
    // end under the same name.
    QSqlDatabase diary =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("meter"));
    diary.setDatabaseName(folder.databasePath());
    QVERIFY(diary.open());
    // The plan compares the download with the diary, which is empty here, so two readings are to
    // be added.
    GlucoseImportPlan plan = planMeterDownload(download, {}, diary, kToday);
    const RegionalSettings regional;
    {
      // The scope ends the preview window before the connection is closed and removed below.
      GlucoseImportWindow preview(std::move(plan), {}, download.meterName, regional, kNow);
      auto* name = preview.findChild<QLabel*>(QStringLiteral("formatLabel"));
      QVERIFY(name);
      QCOMPARE(name->text(), QStringLiteral("Contour, nr seryjny 7150-0002193"));
      auto* summary = preview.findChild<QLabel*>(QStringLiteral("summaryLabel"));
      QVERIFY(summary);
      QVERIFY2(summary->text().startsWith(QStringLiteral("Glukometr: Contour\nDo dodania: 2")),
               qPrintable(summary->text()));
      auto* unit = preview.findChild<QLabel*>(QStringLiteral("unitLabel"));
      QVERIFY(unit);
      QCOMPARE(unit->text(), QStringLiteral("podana przez glukometr"));
      auto* clockLabel = preview.findChild<QLabel*>(QStringLiteral("meterClockLabel"));
      QVERIFY(clockLabel);
      QCOMPARE(clockLabel->text(), shown);
      // Only the presence of the warning label is checked, not its wording.
      QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("meterClockWarning")) != nullptr, warned);
      // VERMILO_SCREENSHOTS=<folder> keeps a picture of the window, to look at it.
      if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS"); !shots.isEmpty()) {
        preview.show();
        // The data tag names the file, with spaces made underscores: "3 min ahead" becomes
        // meter_preview_3_min_ahead.png.
        preview.grab().save(QDir(shots).filePath(
            QStringLiteral("meter_preview_%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'))));
      }
    }
    // Qt removes a connection cleanly only when no QSqlDatabase handle still refers to it. That is
    // why the handle is cleared between close and removeDatabase.
    diary.close();
    diary = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("meter"));
  }

  // "Pobierz z glukometru...": the download, the preview, one transaction; a second download of
  // the same meter finds its readings in the diary and stores nothing.
  void theBackupsWindowStoresADownload() {
    test::ToolsFixture f;
    // The fixture's diary connection is opened before BackupWindow is given it.
    f.diary.Polacz.open();
    BackupWindow window(f.services, f.diary);
    // The same meter is downloaded twice. The preview should offer 2 readings the first time and 0
    // the second.
    for (const int expected : {2, 0}) {
      test::PseudoTerminal terminal;
      test::ContourSerialSimulator simulator(terminal, meter());
      const QString path = terminal.deviceName();
      // Meter access is set again on each pass because every pass has a new pseudo-terminal path.
      window.setMeterAccess(
          [path] {
            return QList<FoundMeter>{
                {path, meterDriver(QStringLiteral("contour-serial")), QStringLiteral("kabel")}};
          },
          {}, quickSetup().waits);
      int previewed = -1;
      // The two answers are registered in the order the dialogs are expected: first the download
      // window, then the preview.
      f.prompts.answerDialog([](QDialog& dialog) {
        auto& download = static_cast<MeterDownloadWindow&>(dialog);
        QSignalSpy accepted(&download, &QDialog::accepted);
        download.downloadButton->click();
        // The wait's result is not checked. The dialog's own result reports whether the download
        // window accepted.
        accepted.wait(20000);
        return download.result();
      });
      f.prompts.answerDialog([&](QDialog& preview) {
        auto* summary = preview.findChild<QLabel*>(QStringLiteral("summaryLabel"));
        // previewed stays -1 if the summary is missing or shows any other count. The comparison
        // below then fails.
        previewed = summary && summary->text().contains(QStringLiteral("Do dodania: 2"))   ? 2
                    : summary && summary->text().contains(QStringLiteral("Do dodania: 0")) ? 0
                                                                                           : -1;
        auto* import = preview.findChild<QPushButton*>(QStringLiteral("importButton"));
        // A disabled import button makes the answer a rejection, so in that case the preview
        // stores nothing.
        if (!import->isEnabled())
          return int(QDialog::Rejected);
        import->click();
        return preview.result();
      });
      window.importMeterClicked();
      QCOMPARE(previewed, expected);
      // Two rows after each pass shows the second download added none.
      QCOMPARE(test::storedRows(f.folder.databasePath()).size(), 2);
    }
  }

  void theWindowSaysWhyNothingCame() {
    test::PseudoTerminal terminal;
    ContourMeterScript script = meter();
    script.answersWakeUp = false;
    test::ContourSerialSimulator simulator(terminal, script);
    // With no finder the found list is empty, so the kind and port are entered by hand, as a user
    // would.
    MeterDownloadWindow window({}, {}, quickSetup().waits);
    QCOMPARE(window.foundList->count(), 0);
    window.kindChoice->setCurrentIndex(
        window.kindChoice->findData(QStringLiteral("contour-serial")));
    window.portEdit->setText(terminal.deviceName());
    window.downloadButton->click();
    // The download button coming back on marks the end of the failed attempt. QTRY polls it while
    // events run.
    QTRY_VERIFY_WITH_TIMEOUT(window.downloadButton->isEnabled(), 20000);
    // A failed attempt keeps no download, and the reason is shown in the status label.
    QVERIFY(!window.download().has_value());
    QVERIFY2(window.statusLabel->text().startsWith(QStringLiteral("Nie pobrano wyników: ")),
             qPrintable(window.statusLabel->text()));
    if (const QString shots = qEnvironmentVariable("VERMILO_SCREENSHOTS"); !shots.isEmpty()) {
      window.show();
      window.grab().save(QDir(shots).filePath(QStringLiteral("meter_download_window.png")));
    }
  }
};

// QTEST_MAIN creates the application object that the windows in these tests need.
QTEST_MAIN(MeterImportTest)
#include "tst_meter_import.moc"
