// The results list's model over a snapshot: the shape of day groups with their headers and
// average lines, the way between snapshot rows and indexes, and removal of a listed row; and how
// the lists paint a cell.
#include "data/regional_settings.h"
#include "data/results_search.h"
#include "results/list_colors.h"
#include "results/results_list_model.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace vermilo;

namespace {

// Builds one RegionalSettings on first use and hands the same object to every test, so each model
// and each listTexts call formats with identical settings.
const RegionalSettings& regional() {
  static const RegionalSettings settings;
  return settings;
}

// Three days: two rows, one row, three rows; every row's texts begin with its id.
ResultsSnapshot threeDays(bool grouped) {
  ResultsSnapshot s;
  s.grouped = grouped;
  // Day sizes two, one and three give ids 1–2 on the first day, 3 on the second and 4–6 on the
  // third; snapshot row n always holds id n+1.
  const QList<int> perDay{2, 1, 3};
  int id = 1;
  for (int day = 0; day < perDay.size(); ++day) {
    // The day number is put in as the date's last digit, so this builder only makes valid dates
    // for fewer than ten days.
    const QString date = QStringLiteral("2026-12-0%1").arg(day + 1);
    // Only a grouped snapshot gets groups; each one carries the average text and value 100+day, so
    // the days read 100, 101 and 102.
    if (grouped)
      s.groups.append({date, QStringLiteral("Średnia: %1").arg(100 + day), 100 + day});
    for (int i = 0; i < perDay.at(day); ++i, ++id) {
      ResultRow row;
      row.id = id;
      row.date = QDate::fromString(date, Qt::ISODate);
      row.hour = QStringLiteral("08:00");
      row.timeOfDay = 0;
      // The result is 90+id, so id 4 stores 94; distinct results keep every row's cells apart.
      row.result = 90 + id;
      s.rows.append(row);
      // rowGroup runs parallel to rows, holding the row's day index when grouped and -1 when flat.
      s.rowGroup.push_back(grouped ? day : -1);
    }
  }
  return s;
}

// The whole tree as lines: "H date", "  R id", "  F footer" (members indented).
QStringList dump(const ResultsListModel& model) {
  QStringList lines;
  // The mark comes from the model's own kind of entry, so a row shown where a header belongs fails
  // the comparison.
  const auto line = [&model](const QModelIndex& index, const QString& indent) {
    const char* mark = "R";
    if (model.kindOf(index) == ResultsListModel::Kind::GroupHeader)
      mark = "H";
    else if (model.kindOf(index) == ResultsListModel::Kind::GroupFooter)
      mark = "F";
    // index.data() reads column 0 for display: the date on a header, the average text on a footer
    // and the row's first text on a row.
    return indent + QLatin1String(mark) + u' ' + index.data().toString();
  };
  // In the flat shape each top-level entry is a row without children, so the inner loop adds
  // nothing; grouped, each top-level entry is a header whose children are its rows and then its
  // footer.
  for (int top = 0; top < model.rowCount(); ++top) {
    const QModelIndex header = model.index(top, 0);
    lines << line(header, QString());
    for (int member = 0; member < model.rowCount(header); ++member)
      lines << line(model.index(member, 0, header), QStringLiteral("  "));
  }
  return lines;
}

} // namespace

class TestResultsListModel : public QObject {
  Q_OBJECT
private slots:
  void shape_data() {
    QTest::addColumn<bool>("grouped");
    // -1 means no row is removed; otherwise it is the snapshot position to remove.
    QTest::addColumn<int>("removedRow");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("flat") << false << -1 << QStringList{"R 1", "R 2", "R 3", "R 4", "R 5", "R 6"};
    // Snapshot row 2 is id 3, so "R 3" drops out of the flat list.
    QTest::newRow("flat, a row removed")
        << false << 2 << QStringList{"R 1", "R 2", "R 4", "R 5", "R 6"};
    const QStringList days{"H 2026-12-01",
                           "  R 1",
                           "  R 2",
                           "  F Średnia: 100",
                           "H 2026-12-02",
                           "  R 3",
                           "  F Średnia: 101",
                           "H 2026-12-03",
                           "  R 4",
                           "  R 5",
                           "  R 6",
                           "  F Średnia: 102"};
    QTest::newRow("day groups") << true << -1 << days;
    QStringList lastGone = days;
    // Entry 10 of the grouped dump is "  R 6"; snapshot row 5 (id 6) is the third day's last
    // member.
    lastGone.removeAt(10);
    QTest::newRow("day groups, a last member removed") << true << 5 << lastGone;
    // The emptied day keeps its header and its average line, as the list always did.
    QStringList emptied = days;
    // Entry 5 is "  R 3"; snapshot row 2 (id 3) is the second day's only member, so that day is
    // left with a header and a footer only.
    emptied.removeAt(5);
    QTest::newRow("day groups, a day emptied") << true << 2 << emptied;
  }
  void shape() {
    QFETCH(bool, grouped);
    QFETCH(int, removedRow);
    QFETCH(QStringList, expected);
    ResultsSnapshot snapshot = threeDays(grouped);
    ResultsListModel model(regional());
    // The tester is attached before the snapshot arrives, so it checks the reset and removal
    // signals as they are sent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSnapshot(&snapshot);
    if (removedRow >= 0) {
      // The row's group is read while the snapshot still holds the row, and the model is told both
      // before and after the snapshot loses it.
      const int group = snapshot.rowGroup.at(std::size_t(removedRow));
      model.rowAboutToBeRemoved(removedRow, group);
      snapshot.removeRow(removedRow);
      model.rowRemoved(removedRow, group);
    }
    QCOMPARE(dump(model), expected);
    // The column count stays 7 whether the list is grouped or flat.
    QCOMPARE(model.columnCount(), 7);
    // Every listed row is found from its snapshot position and leads back to it, in every column.
    for (int row = 0; row < snapshot.rows.size(); ++row)
      for (int column = 0; column < model.columnCount(); ++column) {
        // The loop covers every row still in the snapshot, so after a removal it also checks that
        // the later rows moved up to their new positions.
        const QModelIndex index = model.indexOfRow(row, column);
        QCOMPARE(model.snapshotRowOf(index), row);
        // Each cell must show the text that listTexts gives for that column of the row.
        QCOMPARE(index.data().toString(), listTexts(snapshot.rows.at(row), regional()).at(column));
      }
  }

  void onlyRowsCanBeSelected() {
    ResultsSnapshot snapshot = threeDays(true);
    ResultsListModel model(regional());
    model.setSnapshot(&snapshot);
    const QModelIndex header = model.index(0, 0);
    // The first day has two rows, so its children are row, row and then footer at position 2.
    const QModelIndex row = model.index(0, 0, header);
    const QModelIndex footer = model.index(2, 0, header);
    QVERIFY(model.flags(row).testFlag(Qt::ItemIsSelectable));
    QVERIFY(!model.flags(header).testFlag(Qt::ItemIsSelectable));
    QVERIFY(!model.flags(footer).testFlag(Qt::ItemIsSelectable));
    // Headers and footers map to no snapshot row, so -1 comes back for both.
    QCOMPARE(model.snapshotRowOf(header), -1);
    QCOMPARE(model.snapshotRowOf(footer), -1);
    // Headers carry a fixed background and footers a fixed text colour; the paint test below uses
    // the same header colours.
    QCOMPARE(header.data(Qt::BackgroundRole).value<QColor>(), QColor(226, 234, 246));
    QCOMPARE(footer.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
  }

  void outOfRangeAndEmpty() {
    ResultsListModel model(regional());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // With no snapshot the model is empty, and asking for any row gives an invalid index.
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.indexOfRow(0).isValid());
    ResultsSnapshot snapshot = threeDays(false);
    model.setSnapshot(&snapshot);
    QVERIFY(!model.indexOfRow(-1).isValid());
    // Six rows sit at positions 0–5, so 6 is one past the end and -1 is below it.
    QVERIFY(!model.indexOfRow(6).isValid());
    model.rowAboutToBeRemoved(6, -1); // nothing there: nothing happens
    model.rowRemoved(6, -1);
    QCOMPARE(model.rowCount(), 6);
    // Passing nullptr detaches the snapshot and empties the model again.
    model.setSnapshot(nullptr);
    QCOMPARE(model.rowCount(), 0);
  }

  void changedRowIsAnnounced() {
    ResultsSnapshot snapshot = threeDays(true);
    ResultsListModel model(regional());
    model.setSnapshot(&snapshot);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Snapshot row 4 is id 5, on the third day; the snapshot is changed first and the model is
    // then told which row changed.
    snapshot.rows[4].result = 250;
    model.rowChanged(4);
    // Exactly one dataChanged is sent, and its first argument, the top-left index, maps back to
    // snapshot row 4.
    QCOMPARE(changed.count(), 1);
    const QModelIndex first = changed.at(0).at(0).value<QModelIndex>();
    QCOMPARE(model.snapshotRowOf(first), 4);
    // Column 4 shows the result, so the new value 250 must be read there.
    QCOMPARE(model.indexOfRow(4, 4).data().toString(), QStringLiteral("250"));
  }

  // A cell: the selection's ground with white text, or the model's ground with the text's colour;
  // the grid line at its right and bottom edges; a text too wide for it cut inside it.
  void cellPaintsGroundTextAndGrid_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("a row") << false << QColor(Qt::white) << QColor(200, 0, 0);
    QTest::newRow("a day's header") << false << QColor(226, 234, 246) << QColor(0, 0, 128);
    QTest::newRow("selected") << true << QColor(0x31, 0x69, 0xc6) << QColor(Qt::white);
  }
  void cellPaintsGroundTextAndGrid() {
    QFETCH(bool, selected);
    QFETCH(QColor, ground);
    QFETCH(QColor, ink);
    const QColor paper(250, 250, 250);
    // The image is larger than the cell, so the pixels around it can prove that nothing is painted
    // outside the rectangle.
    QImage image(160, 50, QImage::Format_RGB32);
    image.fill(paper);
    QStyleOptionViewItem cell;
    // The cell covers x 10–89 and y 10–29.
    cell.rect = QRect(10, 10, 80, 20);
    cell.text = QStringLiteral("2026-12-15 przeziębienie i bardzo długi opis dnia");
    cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    cell.textElideMode = Qt::ElideRight;
    cell.palette.setColor(QPalette::Text, selected ? QColor(Qt::black) : ink);
    if (selected)
      cell.state |= QStyle::State_Selected;
    else
      cell.backgroundBrush = ground;
    {
      QPainter painter(&image);
      paintListCell(&painter, cell);
    }
    const QColor grid(0xd4, 0xd4, 0xd4);
    // x 89 is the cell's last column (10+80-1) and y 29 its last row, so these two points land on
    // the right and bottom grid lines.
    QCOMPARE(image.pixelColor(89, 12), grid);
    QCOMPARE(image.pixelColor(40, 29), grid);
    // The top-left corner and the pixel just inside the grid lines show the ground, so the
    // background fills the whole cell up to the grid.
    QCOMPARE(image.pixelColor(10, 10), ground);
    QCOMPARE(image.pixelColor(88, 28), ground);
    int inked = 0;
    // Only the inside of the cell, short of the grid lines, is scanned; more than ten pixels in
    // the ink colour show that the text was drawn in that colour.
    for (int y = 10; y < 29; ++y)
      for (int x = 10; x < 89; ++x)
        inked += image.pixelColor(x, y) == ink ? 1 : 0;
    QVERIFY(inked > 10);
    // Every pixel outside the cell must still be paper, so the long text is cut inside the cell
    // and does not run past it.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (!cell.rect.contains(x, y))
          QVERIFY2(image.pixelColor(x, y) == paper,
                   qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
  }
};

QTEST_MAIN(TestResultsListModel)
#include "tst_results_list_model.moc"
