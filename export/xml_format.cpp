/*
 * Writes a ListTable as an XML file through QSaveFile, naming row elements after the job header
 * and child elements after the column captions. xmlElementName derives each name and
 * isValidXmlName checks it before the file is opened. Each cell text passes through xmlText, which
 * swaps characters XML 1.0 cannot hold for U+FFFD and counts them for a note in the outcome. The
 * progress callback is asked before every row and once at the end; a false answer discards the
 * partly written file.
 */
#include "export/xml_format.h"

#include "export/export_files.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace vermilo {

namespace {

// The ranges follow the NameStartChar production of XML 1.0. Code points are compared whole, so
// supplementary characters must be joined from surrogate pairs first.
bool isNameStart(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds digits, '-', '.', the middle dot and the combining ranges, which may follow a name start
// but not begin a name.
bool isNameChar(char32_t c) {
  return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

QString invalidNameMessage(const QString& text, const QString& name) {
  return QStringLiteral("Nie można zapisać listy w formacie XML: z tekstu „%1” powstaje nazwa "
                        "elementu „%2”, której XML nie dopuszcza.")
      .arg(text, name);
}

// The Char production of XML 1.0: tab, line feed and carriage return are the only control
// characters allowed, and surrogate code points, U+FFFE and U+FFFF are excluded.
bool isXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character XML 1.0 cannot hold (control characters, half a surrogate
// pair) as U+FFFD; `replaced` counts them. A clean text, the usual case, is not copied.
QString xmlText(const QString& text, int& replaced) {
  QString clean;
  bool changed = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // A valid pair is kept, or copied once a change has begun, and both of its units are stepped
    // over.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      if (changed)
        clean += QStringView(text).sliced(i, 2);
      ++i;
    } else if (c.isSurrogate() || !isXmlChar(c.unicode())) {
      if (!changed) {
        // The first bad character starts the copy with everything before it. For example, "a",
        // U+0001, "b" gives "a", U+FFFD, "b", and replaced rises by one.
        clean = text.left(i);
        changed = true;
      }
      clean += QChar(QChar::ReplacementCharacter);
      ++replaced;
    } else if (changed) {
      clean += c;
    }
  }
  return changed ? clean : text;
}

QString replacedNote(int replaced) {
  return QStringLiteral("Lista zawierała znaki, których nie można zapisać w pliku XML (np. znaki "
                        "sterujące). W pliku zastąpiono je znakiem „%1” (liczba zastąpionych "
                        "znaków: %2).")
      .arg(QChar(QChar::ReplacementCharacter))
      .arg(replaced);
}

} // namespace

QString xmlElementName(const QString& text) {
  // Example: " 2 kg?" trims to "2 kg?", gains "_" before the digit, and ends as "_2_kg_".
  QString name = text.trimmed();
  if (!name.isEmpty() && name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9'))
    name.prepend(QLatin1Char('_'));
  static constexpr QLatin1StringView removed(".%()/\\<>;$#@:");
  QString cleaned;
  cleaned.reserve(name.size());
  for (const QChar c : name) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('?'))
      cleaned += QLatin1Char('_');
    else if (!removed.contains(c))
      cleaned += c;
  }
  return cleaned;
}

bool isValidXmlName(QStringView name) {
  if (name.isEmpty())
    return false;
  bool first = true;
  // toUcs4 joins surrogate pairs, so each c is one code point; the first must be a name start and
  // the rest name characters.
  for (const char32_t c : name.toUcs4()) {
    if (!(first ? isNameStart(c) : isNameChar(c)))
      return false;
    first = false;
  }
  return true;
}

ExportOutcome XmlFormat::write(const ExportJob& job, const QString& workFolder,
                               const Progress& progress) const {
  QString error;
  const std::optional<QString> path = prepareTarget(workFolder, fileName(), error);
  if (!path)
    return ExportOutcome::failed(error);

  const ListTable& table = job.table;
  const int rows = table.rowCount();
  const int columns = int(table.columns.size());
  // A list without rows names no element but the root.
  const QString rowName = xmlElementName(job.header);
  QStringList columnNames;
  // Names are checked, and column names collected, only when there are rows; otherwise the loop
  // below writes just the root.
  if (rows > 0) {
    if (!isValidXmlName(rowName))
      return ExportOutcome::failed(invalidNameMessage(job.header, rowName));
    for (const ListColumn& column : table.columns) {
      // The caption is trimmed only for the emptiness test, since xmlElementName trims it again.
      const QString name =
          column.caption.trimmed().isEmpty() ? QStringLiteral("_") : xmlElementName(column.caption);
      if (!isValidXmlName(name))
        return ExportOutcome::failed(invalidNameMessage(column.caption, name));
      columnNames << name;
    }
  }

  QSaveFile file(*path);
  if (!file.open(QIODevice::WriteOnly))
    return ExportOutcome::failed(cannotWriteMessage(*path, file.errorString()));
  // The element tree alone: no declaration and no indentation.
  QXmlStreamWriter xml(&file);
  int replaced = 0;
  xml.writeStartElement(QStringLiteral("xml"));
  for (int r = 0; r < rows; ++r) {
    // Asked before each row with the count done so far. False cancels the save file, so any file
    // already at the path stays as it was.
    if (progress && !progress(r, rows)) {
      file.cancelWriting();
      return ExportOutcome::stopped();
    }
    xml.writeStartElement(rowName);
    const QStringList texts = table.row(r);
    for (int k = 0; k < columns; ++k)
      xml.writeTextElement(columnNames.at(k), xmlText(texts.value(k), replaced));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  if (progress && !progress(rows, rows)) {
    file.cancelWriting();
    return ExportOutcome::stopped();
  }
  // A stream error and a failed commit are both reported with the file's error string.
  if (xml.hasError() || !file.commit())
    return ExportOutcome::failed(cannotWriteMessage(*path, file.errorString()));
  return ExportOutcome::written(*path, replaced > 0 ? replacedNote(replaced) : QString());
}

} // namespace vermilo
