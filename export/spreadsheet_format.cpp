#include "export/spreadsheet_format.h"

#include "export/export_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <array>
#include <locale.h>
#include <map>
#include <tuple>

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
  lxw_workbook* book;
  lxw_format* title = nullptr;
  std::array<lxw_format*, 3> header{}; // by alignment
  lxw_format* commentLabel = nullptr;
  lxw_format* comment = nullptr;

  explicit Formats(lxw_workbook* workbook) : book(workbook) {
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
    }
    commentLabel = workbook_add_format(book);
    format_set_font_size(commentLabel, 8);
    format_set_italic(commentLabel);
    comment = workbook_add_format(book);
    format_set_font_size(comment, 8);
  }

  // A list cell's format: its fill, its column's alignment and the number format of its value
  // (empty for text).
  lxw_format* cell(Fill fill, Qt::Alignment alignment, const QByteArray& numberFormat) {
    const auto key = std::make_tuple(int(fill), int(alignmentOf(alignment)), numberFormat);
    if (const auto found = cells_.find(key); found != cells_.end())
      return found->second;
    lxw_format* c = workbook_add_format(book);
    format_set_font_size(c, 8);
    format_set_align(c, alignmentOf(alignment));
    if (fill != NoFill) {
      format_set_pattern(c, LXW_PATTERN_SOLID);
      format_set_bg_color(c, fill == YellowFill ? LXW_COLOR_YELLOW : LXW_COLOR_WHITE);
    }
    if (!numberFormat.isEmpty())
      format_set_num_format(c, numberFormat.constData());
    cells_.emplace(key, c);
    return c;
  }

private:
  std::map<std::tuple<int, int, QByteArray>, lxw_format*> cells_;
};

// What a list cell holds: a date or a number as the list writes them is stored as a value the
// spreadsheet can count with, shown the same way; anything else (hours among them) stays text.
struct CellValue {
  enum Kind { Text, Number, Date } kind = Text;
  double number = 0;
  QDate date;
  QByteArray numberFormat; // "0", "0.00", "yyyy-mm-dd"
};

// Only up to 15 digits: beyond that a double no longer holds every digit the list shows.
constexpr int kMostDigits = 15;

CellValue cellValue(const QString& text, const RegionalSettings& regional) {
  CellValue value;
  if (text.isEmpty() || text.size() > kMostDigits + 2)
    return value;
  if (const std::optional<QDate> date = regional.parseDate(text);
      date && regional.formatDate(*date) == text) {
    value.kind = CellValue::Date;
    value.date = *date;
    value.numberFormat = regional.shortDateFormat().toLower().toLatin1();
    return value;
  }
  // A sign, digits, and the decimal separator with digits after it: nothing else.
  int digits = 0;
  int decimals = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
      if (decimals >= 0)
        ++decimals;
    } else if (c == QLatin1Char('-') && i == 0) {
      continue;
    } else if (c == regional.decimalSeparator() && decimals < 0 && digits > 0) {
      decimals = 0;
    } else {
      return value;
    }
  }
  if (digits == 0 || digits > kMostDigits || decimals == 0)
    return value;
  const std::optional<double> number = regional.parseNumber(text);
  // Read back as written, or left as text: "007" and "-0" keep their look.
  if (!number || regional.formatNumber(*number, std::max(decimals, 0)) != text)
    return value;
  value.kind = CellValue::Number;
  value.number = *number;
  value.numberFormat = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
  return value;
}

// libxlsxwriter writes its numbers (column widths, margins, cell values) with the C library's
// printf, which follows LC_NUMERIC: under a Polish locale "20,7" would make the file damaged.
// The writing thread uses the "C" numbers for as long as this lives; the process keeps its own.
class CNumbers {
public:
  CNumbers() {
    locale_t base = duplocale(uselocale(locale_t(nullptr)));
    if (base == locale_t(nullptr))
      return;
    numbers_ = newlocale(LC_NUMERIC_MASK, "C", base);
    if (numbers_ == locale_t(nullptr)) {
      freelocale(base);
      return;
    }
    previous_ = uselocale(numbers_);
  }
  ~CNumbers() {
    if (numbers_ == locale_t(nullptr))
      return;
    uselocale(previous_);
    freelocale(numbers_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;
  bool ok() const { return numbers_ != locale_t(nullptr); }

private:
  locale_t numbers_ = locale_t(nullptr);
  locale_t previous_ = locale_t(nullptr);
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
  void write(int row, int column, const CellValue& value, lxw_format* format) {
    lxw_error error = LXW_NO_ERROR;
    if (value.kind == CellValue::Number) {
      error =
          worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value.number, format);
    } else {
      lxw_datetime date{};
      date.year = value.date.year();
      date.month = value.date.month();
      date.day = value.date.day();
      error = worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &date, format);
    }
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

  const CNumbers numbers;
  if (!numbers.ok())
    return ExportOutcome::failed(
        cannotWriteMessage(*path, QStringLiteral("brak ustawień liczb „C”")));
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(partialName.constData(), &options);
  if (book == nullptr)
    return ExportOutcome::failed(cannotWriteMessage(*path, QString()));
  lxw_worksheet* worksheet = workbook_add_worksheet(book, nullptr);
  Formats formats(book);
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

  const int rows = table.rowCount();
  bool stopped = false;
  for (int r = 0; r < rows && !stopped; ++r) {
    if (progress && !progress(r, rows)) {
      stopped = true;
      break;
    }
    const Fill fill = !job.highlight ? NoFill : r % 2 == 1 ? YellowFill : WhiteFill;
    const QStringList texts = table.row(r);
    for (int i = 0; i < shown.size(); ++i) {
      const int k = shown.at(i);
      const QString text = texts.value(k);
      const CellValue value = cellValue(text, job.regional);
      lxw_format* format = formats.cell(fill, table.columns.at(k).alignment, value.numberFormat);
      if (value.kind == CellValue::Text)
        sheet.write(r + 2, i, text, format);
      else
        sheet.write(r + 2, i, value, format);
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
