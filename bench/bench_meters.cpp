// A meter's full memory (the Ultra 2's 500 records) decoded by its driver and planned against an
// empty diary, against the time its bytes need on the meter's line at 9600 baud (8N1: ten bits a
// byte), which is what the person waits for anyway; the target is at most 5 % of it. And the
// download window during a download: the longest time its thread goes without handling events
// (target at most 50 ms), the meter answering from memory as fast as the driver reads.
#include "bench/diary_generator.h"
#include "bench/window_support.h"
#include "data/database.h"
#include "data/regional_settings.h"
#include "import/glucose_import.h"
#include "import/meter_download_window.h"
#include "import/meters/onetouch_protocol.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

using namespace vermilo;

constexpr int kRecords = 500;

QByteArray line(const QByteArray& text) {
  return text + ' ' +
         QByteArray::number(oneTouchTextChecksum(text), 16).toUpper().rightJustified(4, '0') +
         "\r\n";
}

// The Ultra 2's replies, answered at once from memory.
QByteArray dump() {
  QByteArray bytes = line(QByteArray("P ") + QByteArray::number(kRecords).rightJustified(3, '0') +
                          ",\"GMF600DCY\",\"MG/DL \"");
  const QDateTime first(QDate(2026, 6, 1), QTime(6, 30));
  for (int i = 0; i < kRecords; ++i) {
    const QDateTime when = first.addSecs(qint64(i) * 7 * 3600);
    const QByteArray value = QByteArray::number(70 + (i * 37) % 200).rightJustified(3, '0');
    bytes += line("P \"MON\",\"" + when.toString(QStringLiteral("MM/dd/yy")).toLatin1() + "\",\"" +
                  when.toString(QStringLiteral("HH:mm:ss")).toLatin1() + "   \",\"  " + value +
                  " \",\"" +
                  (i % 3 == 0   ? "B"
                   : i % 3 == 1 ? "A"
                                : "N") +
                  "\",\"00\", 00");
  }
  return bytes;
}

class MemoryUltra2 final : public MeterLink {
public:
  explicit MemoryUltra2(const QByteArray& memory) : memory_(memory) {}
  void write(const QByteArray& bytes) override {
    if (bytes.contains("DM@"))
      pending_ += line("@ \"GMF600DCY\"");
    else if (bytes.contains("DMF"))
      pending_ += line("F \"WED\",\"12/16/26\",\"09:00:00   \"");
    else if (bytes.contains("DMP"))
      pending_ += memory_;
    lineBytes_ += bytes.size();
  }
  QByteArray read(int) override {
    if (pending_.isEmpty())
      throw MeterLinkError(MeterLinkFailure::Silent, QStringLiteral("cisza"));
    // As a serial port hands them over: a few dozen bytes at a time.
    const QByteArray part = pending_.left(64);
    pending_.remove(0, part.size());
    lineBytes_ += part.size();
    return part;
  }
  qint64 lineBytes() const { return lineBytes_; }

private:
  QByteArray memory_;
  QByteArray pending_;
  qint64 lineBytes_ = 0;
};

MeterSession quick() {
  MeterSession session;
  session.waits.silenceMs = 1000;
  session.waits.resendMs = 100;
  session.waits.pauses = false;
  return session;
}

void BM_MeterDecodeAndPlan(benchmark::State& state) {
  const RegionalSettings regional;
  QTemporaryDir folder;
  const auto diary = bench::emptyDiary(folder.path(), regional);
  const QByteArray memory = dump();
  const MeterDriver& driver = *meterDriver(QStringLiteral("onetouch-ultra2"));
  qint64 lineBytes = 0;
  qsizetype planned = 0;
  for (auto _ : state) {
    MemoryUltra2 link(memory);
    MeterDownload download = driver.download(link, quick());
    const GlucoseImportPlan plan =
        planMeterDownload(std::move(download), {}, diary->database(), QDate(2026, 12, 17));
    planned = plan.rows.rows.size();
    lineBytes = link.lineBytes();
    benchmark::DoNotOptimize(planned);
  }
  const double lineSeconds = double(lineBytes) * 10 / 9600;
  state.counters["records"] = kRecords;
  state.counters["rows_planned"] = double(planned);
  state.counters["line_s"] = lineSeconds;
  // Seconds of decoding and planning per second of the line (the rate of line time, inverted).
  state.counters["share_of_line_time"] = benchmark::Counter(
      lineSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeterDecodeAndPlan)->Unit(benchmark::kMillisecond);

void BM_MeterDownloadWindowGap(benchmark::State& state) {
  const QByteArray memory = dump();
  double longest = 0, longestCpu = 0;
  for (auto _ : state) {
    MeterDownloadWindow window(
        [] {
          return QList<FoundMeter>{{QStringLiteral("pamięć"),
                                    meterDriver(QStringLiteral("onetouch-ultra2")), QString()}};
        },
        [&memory](const MeterDriver&, const QString&) -> std::unique_ptr<MeterLink> {
          return std::make_unique<MemoryUltra2>(memory);
        },
        quick().waits);
    window.show();
    bool accepted = false;
    QObject::connect(&window, &QDialog::accepted, [&accepted] { accepted = true; });
    bench::EventPasses passes;
    passes.start();
    window.downloadButton->click();
    while (!accepted)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto [gap, cpuGap] = passes.stopLongestGapMs();
    longest = std::max(longest, gap);
    longestCpu = std::max(longestCpu, cpuGap);
  }
  state.counters["longest_gap_ms"] = longest;
  state.counters["longest_gap_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_MeterDownloadWindowGap)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
