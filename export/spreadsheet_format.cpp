#include "export/spreadsheet_format.h"

#include "export/export_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>

namespace vermilo {

namespace {

constexpr lxw_color_t kHeaderGrey = 0xC0C0C0;

enum Fill { NoFill, YellowFill, WhiteFill };

uint8_t alignmentOf(Qt::Alignment alignment) {
  if (alignment & Qt::AlignRight)
    return LXW_ALIGN_RIGHT;
  if (alignment & Qt::AlignHCenter)
    return LXW_ALIGN_CENTER;
  return LXW_ALIGN_LEFT;
}

int alignmentIndex(Qt::Alignment alignment) {
  const uint8_t a = alignmentOf(alignment);
  return a == LXW_ALIGN_RIGHT ? 0 : a == LXW_ALIGN_CENTER ? 1 : 2;
}

// The cell formats of one workbook, made once: libxlsxwriter keeps them until it closes.
struct Formats {
  lxw_format* title = nullptr;
  std::array<lxw_format*, 3> header{};              // by alignment
  std::array<std::array<lxw_format*, 3>, 3> cell{}; // by fill, then alignment
  lxw_format* commentLabel = nullptr;
  lxw_format* comment = nullptr;

  explicit Formats(lxw_workbook* book) {
    title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 10);
    format_set_font_color(title, LXW_COLOR_BLACK);
    constexpr std::array<Qt::Alignment, 3> alignments = {Qt::AlignRight, Qt::AlignHCenter,
                                                         Qt::AlignLeft};
    for (size_t a = 0; a < alignments.size(); ++a) {
      lxw_format* h = header[a] = workbook_add_format(book);
      format_set_bold(h);
      format_set_font_size(h, 8);
      format_set_pattern(h, LXW_PATTERN_SOLID);
      format_set_bg_color(h, kHeaderGrey);
      format_set_align(h, alignmentOf(alignments[a]));
      for (size_t fill = 0; fill < 3; ++fill) {
        lxw_format* c = cell[fill][a] = workbook_add_format(book);
        format_set_font_size(c, 8);
        format_set_align(c, alignmentOf(alignments[a]));
        if (fill != NoFill) {
          format_set_pattern(c, LXW_PATTERN_SOLID);
          format_set_bg_color(c, fill == YellowFill ? LXW_COLOR_YELLOW : LXW_COLOR_WHITE);
        }
      }
    }
    commentLabel = workbook_add_format(book);
    format_set_font_size(commentLabel, 8);
    format_set_italic(commentLabel);
    comment = workbook_add_format(book);
    format_set_font_size(comment, 8);
  }
};

class Sheet {
public:
  explicit Sheet(lxw_worksheet* sheet) : sheet_(sheet) {}
  void write(int row, int column, const QString& text, lxw_format* format) {
    const lxw_error error = worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                                   text.toUtf8().constData(), format);
    if (error != LXW_NO_ERROR && error_ == LXW_NO_ERROR)
      error_ = error;
  }
  lxw_worksheet* sheet() const { return sheet_; }
  lxw_error error() const { return error_; }

private:
  lxw_worksheet* sheet_;
  lxw_error error_ = LXW_NO_ERROR;
};

} // namespace

double SpreadsheetFormat::columnWidth(int pixels) {
  if (pixels <= 2)
    return 5;
  return pixels <= 50 ? 10 : 20;
}

ExportOutcome SpreadsheetFormat::write(const ExportJob& job, const QString& workFolder,
                                       const Progress& progress) const {
  QString error;
  const std::optional<QString> path = prepareTarget(workFolder, fileName(), error);
  if (!path)
    return ExportOutcome::failed(error);
  // The workbook of earlier versions had this name; one left behind would only mislead.
  removeIfPresent(QDir(workFolder).filePath(QStringLiteral("report.xls")));

  // The workbook is written under a passing name and renamed when complete.
  QTemporaryFile partial(*path + QStringLiteral(".XXXXXX"));
  if (!partial.open())
    return ExportOutcome::failed(cannotWriteMessage(*path, partial.errorString()));
  partial.close();
  const QByteArray partialName = QFile::encodeName(partial.fileName());

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(partialName.constData(), &options);
  if (book == nullptr)
    return ExportOutcome::failed(cannotWriteMessage(*path, QString()));
  lxw_worksheet* worksheet = workbook_add_worksheet(book, nullptr);
  const Formats formats(book);
  Sheet sheet(worksheet);

  const ListTable& table = job.table;
  // Columns too narrow to be seen (the lists' ids) are left out.
  QList<int> shown;
  for (int k = 0; k < table.columns.size(); ++k)
    if (!table.columns.at(k).isHidden())
      shown << k;
  for (int i = 0; i < shown.size(); ++i)
    worksheet_set_column(worksheet, lxw_col_t(i), lxw_col_t(i),
                         columnWidth(table.columns.at(shown.at(i)).width), nullptr);

  sheet.write(0, 0, job.header, formats.title);
  for (int i = 0; i < shown.size(); ++i) {
    const ListColumn& column = table.columns.at(shown.at(i));
    sheet.write(1, i, column.caption, formats.header[size_t(alignmentIndex(column.alignment))]);
  }

  const int rows = int(table.rows.size());
  bool stopped = false;
  for (int r = 0; r < rows && !stopped; ++r) {
    if (progress && !progress(r, rows)) {
      stopped = true;
      break;
    }
    const Fill fill = !job.highlight ? NoFill : r % 2 == 1 ? YellowFill : WhiteFill;
    for (int i = 0; i < shown.size(); ++i) {
      const int k = shown.at(i);
      sheet.write(r + 2, i, table.text(r, k),
                  formats.cell[fill][size_t(alignmentIndex(table.columns.at(k).alignment))]);
    }
  }
  // The comment keeps its place under the whole list even when the export was stopped.
  if (!job.comment.isEmpty()) {
    sheet.write(rows + 3, 0, QStringLiteral("Komentarz:"), formats.commentLabel);
    sheet.write(rows + 4, 0, job.comment, formats.comment);
  }
  if (!stopped && progress && !progress(rows, rows))
    stopped = true;

  const lxw_error closed = workbook_close(book);
  const lxw_error failure = sheet.error() != LXW_NO_ERROR ? sheet.error() : closed;
  if (failure != LXW_NO_ERROR)
    return ExportOutcome::failed(
        cannotWriteMessage(*path, QString::fromUtf8(lxw_strerror(failure))));
  if (!partial.rename(*path))
    return ExportOutcome::failed(cannotWriteMessage(*path, partial.errorString()));
  partial.setAutoRemove(false);
  return stopped ? ExportOutcome::stopped(*path) : ExportOutcome::written(*path);
}

} // namespace vermilo
