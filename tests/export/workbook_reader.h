// A small reader of .xlsx workbooks for the tests: the members of the zip, and the cells of the
// first sheet with their type, value and number format.
#pragma once

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace vermilo::test {

// The standard output of Python with this program and arguments; nothing when it failed.
// Debian's own Python first: it starts at once, where a shim on PATH may take a second.
inline QByteArray pythonOutput(const QString& program, const QStringList& arguments) {
  QProcess process;
  const QString python = QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()
                             ? QStringLiteral("/usr/bin/python3")
                             : QStringLiteral("python3");
  process.start(python, QStringList{QStringLiteral("-c"), program} + arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return {};
  return process.readAllStandardOutput();
}

// One member of a zip file, read with Python's zipfile.
inline QByteArray zipMember(const QString& zip, const QString& member) {
  return pythonOutput(
      QStringLiteral("import sys, zipfile; "
                     "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
      {zip, member});
}

inline QStringList zipMembers(const QString& zip) {
  return QString::fromUtf8(
             pythonOutput(
                 QStringLiteral("import sys, zipfile; "
                                "print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                 {zip}))
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct WorkbookCell {
  QString type;   // the cell's t attribute: empty or "n" for a number, "inlineStr", "s", ...
  QString value;  // the number of <v>, or the text of <t> or of the shared strings
  QString format; // the number format's code; empty for the general format
};

// The cells of the first sheet by reference ("A1").
inline QMap<QString, WorkbookCell> workbookCells(const QString& workbook) {
  // The formats a workbook may use without declaring them.
  QMap<int, QString> formats = {{0, QString()},
                                {1, QStringLiteral("0")},
                                {2, QStringLiteral("0.00")},
                                {14, QStringLiteral("m/d/yyyy")}};
  QList<int> styles;
  QXmlStreamReader css(zipMember(workbook, QStringLiteral("xl/styles.xml")));
  bool cellStyles = false;
  while (!css.atEnd()) {
    const QXmlStreamReader::TokenType token = css.readNext();
    if (token == QXmlStreamReader::EndElement && css.name() == QLatin1StringView("cellXfs"))
      cellStyles = false;
    if (token != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = css.attributes();
    if (css.name() == QLatin1StringView("numFmt"))
      formats[a.value(QLatin1StringView("numFmtId")).toInt()] =
          a.value(QLatin1StringView("formatCode")).toString();
    else if (css.name() == QLatin1StringView("cellXfs"))
      cellStyles = true;
    else if (css.name() == QLatin1StringView("xf") && cellStyles)
      styles << a.value(QLatin1StringView("numFmtId")).toInt();
  }

  // Texts the office keeps once for the whole workbook, by their position.
  QStringList shared;
  QXmlStreamReader strings(zipMember(workbook, QStringLiteral("xl/sharedStrings.xml")));
  while (!strings.atEnd()) {
    if (strings.readNext() != QXmlStreamReader::StartElement)
      continue;
    if (strings.name() == QLatin1StringView("si"))
      shared << QString();
    else if (strings.name() == QLatin1StringView("t") && !shared.isEmpty())
      shared.last() += strings.readElementText();
  }

  QMap<QString, WorkbookCell> cells;
  QXmlStreamReader sheet(zipMember(workbook, QStringLiteral("xl/worksheets/sheet1.xml")));
  QString cell;
  while (!sheet.atEnd()) {
    if (sheet.readNext() != QXmlStreamReader::StartElement)
      continue;
    const QXmlStreamAttributes a = sheet.attributes();
    if (sheet.name() == QLatin1StringView("c")) {
      cell = a.value(QLatin1StringView("r")).toString();
      cells[cell] = {a.value(QLatin1StringView("t")).toString(), QString(),
                     formats.value(styles.value(a.value(QLatin1StringView("s")).toInt()))};
    } else if (sheet.name() == QLatin1StringView("v") || sheet.name() == QLatin1StringView("t")) {
      cells[cell].value = sheet.readElementText();
    }
  }
  for (WorkbookCell& c : cells)
    if (c.type == QLatin1StringView("s"))
      c.value = shared.value(c.value.toInt());
  return cells;
}

} // namespace vermilo::test
