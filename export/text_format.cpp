/*
 * writeLines writes the first line and then one line per row through a windows-1250 stream into a
 * QSaveFile, committed only after the last row. A stopped or failed export therefore leaves any
 * earlier report.txt untouched. TextFormat splits the header at the first "^" and writes every
 * column as caption and value. writeSingleColumn uses the whole header as the first line and
 * writes one column's text per row.
 */
#include "export/text_format.h"

#include "export/export_files.h"
#include "export/windows1250.h"

#include <QSaveFile>

#include <functional>

namespace vermilo {

namespace {

const QString kTextFile = QStringLiteral("report.txt");

// Writes the first line, then one line per row made by `rowLine`, each ended by CR LF.
ExportOutcome writeLines(const QString& workFolder, const QString& firstLine, int rows,
                         const std::function<void(int, QString&)>& rowLine,
                         const Progress& progress) {
  QString error;
  const std::optional<QString> path = prepareTarget(workFolder, kTextFile, error);
  if (!path)
    return ExportOutcome::failed(error);
  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly))
    return ExportOutcome::failed(cannotWriteMessage(*path, file.errorString()));
  Windows1250Stream stream(file);
  if (!stream.isValid())
    return ExportOutcome::failed(
        cannotWriteMessage(*path, QStringLiteral("brak strony kodowej windows-1250")));
  // Rows are appended to the stream's buffer, which flushIfLarge and the final flush write out to
  // the file.
  QString& text = stream.buffer();
  text += firstLine;
  text += QLatin1StringView("\r\n");
  for (int r = 0; r < rows; ++r) {
    // Progress is asked before each row with the count done so far; false discards everything
    // written.
    if (progress && !progress(r, rows)) {
      file.cancelWriting();
      return ExportOutcome::stopped();
    }
    rowLine(r, text);
    text += QLatin1StringView("\r\n");
    if (!stream.flushIfLarge())
      return ExportOutcome::failed(cannotWriteMessage(*path, file.errorString()));
  }
  // The last call reports rows of rows, and the caller can still stop there.
  if (progress && !progress(rows, rows)) {
    file.cancelWriting();
    return ExportOutcome::stopped();
  }
  if (!stream.flush() || !file.commit())
    return ExportOutcome::failed(cannotWriteMessage(*path, file.errorString()));
  return ExportOutcome::written(*path);
}

} // namespace

ExportOutcome TextFormat::write(const ExportJob& job, const QString& workFolder,
                                const Progress& progress) const {
  const qsizetype mark = job.header.indexOf(QLatin1Char('^'));
  const QString header = mark < 0 ? QString() : job.header.left(mark);
  const QString separator = mark < 0 ? job.header : job.header.mid(mark + 1);
  const ListTable& table = job.table;
  const int columns = int(table.columns.size());
  return writeLines(
      workFolder, header, table.rowCount(),
      [&](int r, QString& text) {
        const QStringList texts = table.row(r);
        for (int k = 0; k < columns; ++k) {
          // Every column is written, each as caption, separator, value, separator: separator ";"
          // with columns A and B holding 1 and 2 gives "A;1;B;2;", ending in a separator.
          text += table.columns.at(k).caption;
          text += separator;
          text += texts.value(k);
          text += separator;
        }
      },
      progress);
}

ExportOutcome writeSingleColumn(const ExportJob& job, int column, const QString& workFolder,
                                const Progress& progress) {
  return writeLines(
      workFolder, job.header, job.table.rowCount(),
      [&](int r, QString& text) { text += job.table.text(r, column); }, progress);
}

} // namespace vermilo
