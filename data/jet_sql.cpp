/*
 * Splits a Jet-dialect statement into tokens and reduces it to a shape: words are upper-cased and
 * every number or date becomes a marker. The statement is accepted only when that shape equals the
 * shape of an entry in kKnownStatements. An accepted statement is rebuilt token by token as SQLite
 * text. Numbers, dates and named parameters become '?' with a BoundSlot in the same order.
 * YEAR(Data) and Month(Data) become substrings of the stored yyyy-MM-dd text or a range of texts,
 * and DELETE loses its '*'. storedDateFromText reads a :Data value with the same regional date
 * format the '#' literals use.
 */
#include "data/jet_sql.h"

#include "data/database.h"
#include "data/regional_settings.h"

#include <QDate>
#include <QSet>
#include <QStringList>

namespace vermilo {

namespace {

// The five token kinds; shapeOf and translateJetSql each switch over all of them.
enum class Kind { Word, Number, Date, Parameter, Symbol };

struct Token {
  Kind kind;
  QString text;   // word, parameter name (without ':'), symbol, or the date text between '#'
  QVariant value; // Number: qint64; Date: ISO text
};

// QChar::isLetter is Unicode-wide, so Polish letters start and continue words as well.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
// A number starts only at '0'..'9'; other Unicode digits pass only inside a word, through
// isWordChar.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString quoted(const QString& text) { return QStringLiteral("\"") + text + QStringLiteral("\""); }

// Splits a statement into tokens. Without regional settings the date bindings are not read: that
// is how the catalogue below, whose date bindings are placeholders, is read.
std::vector<Token> tokenize(const QString& text, const RegionalSettings* regional) {
  std::vector<Token> tokens;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('#')) {
      // A date runs to the next '#' with no escape or nesting; a '#' with no partner throws.
      const qsizetype end = text.indexOf(QLatin1Char('#'), i + 1);
      if (end < 0)
        throw DatabaseError(QStringLiteral("Błąd składni w wyrażeniu daty: ") +
                            quoted(text.mid(i)));
      const QString inside = text.mid(i + 1, end - i - 1);
      Token token{Kind::Date, inside, {}};
      // Without regional settings the token keeps an empty value, because only its "<d>" marker
      // counts for the catalogue's shapes.
      if (regional) {
        const auto date = regional->parseDate(inside);
        if (!date)
          throw DatabaseError(QStringLiteral("Nieprawidłowa data: ") + quoted(inside));
        token.value = date->toString(Qt::ISODate);
      }
      tokens.push_back(std::move(token));
      i = end + 1;
    } else if (isAsciiDigit(c)) {
      qsizetype end = i;
      while (end < n && isAsciiDigit(text.at(end)))
        ++end;
      const QString digits = text.mid(i, end - i);
      bool ok = false;
      const qint64 value = digits.toLongLong(&ok);
      // More than 15 digits is refused even when the value fits qint64: a 16-digit run throws
      // here. toLongLong alone would fail only past the qint64 range.
      if (!ok || digits.size() > 15)
        throw DatabaseError(QStringLiteral("Nieprawidłowa liczba: ") + quoted(digits));
      tokens.push_back(Token{Kind::Number, digits, value});
      i = end;
    } else if (isWordStart(c)) {
      qsizetype end = i;
      while (end < n && isWordChar(text.at(end)))
        ++end;
      tokens.push_back(Token{Kind::Word, text.mid(i, end - i), {}});
      i = end;
    } else if (c == QLatin1Char(':') && i + 1 < n && isWordStart(text.at(i + 1))) {
      qsizetype end = i + 1;
      while (end < n && isWordChar(text.at(end)))
        ++end;
      tokens.push_back(Token{Kind::Parameter, text.mid(i + 1, end - i - 1), {}});
      i = end;
    } else if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && i + 1 < n &&
               text.at(i + 1) == QLatin1Char('=')) {
      tokens.push_back(Token{Kind::Symbol, text.mid(i, 2), {}});
      i += 2;
    } else if (QStringLiteral("(),;*=<>").contains(c)) {
      tokens.push_back(Token{Kind::Symbol, QString(c), {}});
      ++i;
    } else {
      throw DatabaseError(QStringLiteral("Błąd składni: nieoczekiwany znak ") + quoted(QString(c)) +
                          QStringLiteral(" w poleceniu ") + quoted(text));
    }
  }
  // A closing ';' is optional; anything after it is a second statement and is refused below.
  if (!tokens.empty() && tokens.back().kind == Kind::Symbol &&
      tokens.back().text == QLatin1String(";"))
    tokens.pop_back();
  return tokens;
}

// The statement with its literals taken out: what must match one of the known statements.
QString shapeOf(const std::vector<Token>& tokens) {
  // Tokens are joined with single spaces, so spacing and letter case in the text do not matter.
  // For example, "Pora=3" and the catalogue's "Pora=0" both give "PORA = <n>".
  QStringList parts;
  parts.reserve(qsizetype(tokens.size()));
  for (const Token& token : tokens) {
    switch (token.kind) {
    case Kind::Word:
      parts << token.text.toUpper();
      break;
    case Kind::Number:
      parts << QStringLiteral("<n>");
      break;
    case Kind::Date:
      parts << QStringLiteral("<d>");
      break;
    case Kind::Parameter:
      parts << QLatin1Char(':') + token.text.toUpper();
      break;
    case Kind::Symbol:
      parts << token.text;
      break;
    }
  }
  return parts.join(QLatin1Char(' '));
}

// Every statement the program sends, with '#d#' for a date text and 0 for a whole number.
const char* const kKnownStatements[] = {
    "SELECT * FROM Ustawienia;",
    "SELECT DISTINCT YEAR(Data) AS mies FROM Dane;",
    "SELECT MAX(Data) as dat FROM Dane;",
    "SELECT MAX(Pora) AS pora FROM Dane WHERE Data=#d# ;",
    "SELECT Data,Godz,Wynik FROM Dane WHERE Data=#d# AND Pora=0;",
    "SELECT Wynik FROM Dane WHERE Data BETWEEN #d# AND #d# ;",
    "SELECT Max(Pora) as por FROM Dane WHERE Data=#d# AND Pora<7;",
    "SELECT Godz FROM Dane WHERE Data=#d# AND Pora=0;",
    "SELECT id,Dawka FROM Dawkowanie WHERE Liczba_od>=0 AND Liczba_do<=0;",
    "SELECT COUNT(id) as Suma FROM Dane WHERE Data=#d# AND Pora=0;",
    "INSERT INTO Dane (Data, Godz, Wynik, Wynik_mol, Pora, Opis,Insulina) VALUES (:Data, :Godz, "
    ":Wynik, :Wynik_mol, :Pora, :Opis,:Insulina);",
    "UPDATE Dane SET Wynik=:Wynik, Wynik_mol=:Wynik_mol, Pora=:Pora, Godz=:Godz,Opis=:Opis,"
    "Insulina=:Insulina WHERE id=0;",
    "UPDATE Ustawienia SET Kolor_malo_krwi=:Kolor_malo_krwi,Kolor_duzo_krwi=:Kolor_duzo_krwi,"
    "liczba_za_malo=:liczba_za_malo,liczba_za_duzo=:liczba_za_duzo,Pokazuj_kolory=:Pokazuj_kolory,"
    "auto_zwijanie=:auto_zwijanie,lista_zamknieta=:lista_zamknieta,Grupuj_dane=:Grupuj_dane,"
    "Kolor_norma_krwi=:Kolor_norma_krwi,Liczba_norma1=:Liczba_norma1,Liczba_norma2=:Liczba_norma2,"
    "Zapis=:Zapis WHERE id=1;",
    "SELECT * FROM Dane WHERE Data=#d#  ORDER BY Data,Godz,Pora ;",
    "SELECT * FROM Dane WHERE Data BETWEEN #d# AND #d#  ORDER BY Data,Godz,Pora ;",
    "SELECT * FROM Dane WHERE Month(Data)=0 AND YEAR(Data)=0 ORDER BY Data,Godz,Pora ;",
    "SELECT * FROM Dane WHERE YEAR(Data)=0 ORDER BY Data,Godz,Pora ;",
    "SELECT * FROM Dane WHERE Pora=0 AND YEAR(Data)=0 ORDER BY Data,Godz,Pora ;",
    "SELECT Max(Wynik) as wyn FROM Dane WHERE YEAR(Data)=0;",
    "SELECT Min(Wynik) as wyn FROM Dane WHERE YEAR(Data)=0;",
    "SELECT * FROM Dane WHERE Wynik=0 AND YEAR(Data)=0;",
    "SELECT AVG(Wynik) as Wyn FROM Dane WHERE Data=#d#;",
    "SELECT Wynik FROM Dane WHERE Data=#d# AND Pora=0;",
    "DELETE * FROM Dane WHERE id=0;",
    // A row of the list is deleted only while the diary still holds it as shown.
    "SELECT Data,Godz,Wynik FROM Dane WHERE id=0;",
    "SELECT COUNT(id) as ilosc FROM Dane;",
    "SELECT COUNT(id) as ilosc FROM Dane WHERE YEAR(Data)=0;",
    "SELECT COUNT(id) as ilosc FROM Dane WHERE Data BETWEEN #d# AND #d# ;",
    "DELETE * FROM Dane;",
    "DELETE * FROM Dane WHERE YEAR(Data)=0;",
    "DELETE * FROM Dane WHERE Data BETWEEN #d# AND #d# ;",
    "SELECT id,Krew,Dawka FROM Dawkowanie;",
    "INSERT INTO Dawkowanie (Id_User,Krew,Dawka) VALUES (:Id_User,:Krew,:Dawka);",
    "UPDATE Dawkowanie SET Dawka=:Dawka WHERE id=0;",
    // The bounds of a band, given from its text to rows that lack them.
    "SELECT id,Krew,Liczba_od,Liczba_do FROM Dawkowanie;",
    "UPDATE Dawkowanie SET Liczba_od=:Liczba_od,Liczba_do=:Liczba_do WHERE id=0;",
    "INSERT INTO Testy (Test) VALUES (:param);",
    "DELETE * FROM Testy;",
};

const QSet<QString>& knownShapes() {
  // Built once, on the first call; the catalogue is tokenized without regional settings so '#d#'
  // is not read as a date.
  static const QSet<QString> shapes = [] {
    QSet<QString> set;
    for (const char* statement : kKnownStatements)
      set.insert(shapeOf(tokenize(QString::fromUtf8(statement), nullptr)));
    return set;
  }();
  return shapes;
}

bool isWord(const std::vector<Token>& tokens, std::size_t i, const char* word) {
  return i < tokens.size() && tokens[i].kind == Kind::Word &&
         tokens[i].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const std::vector<Token>& tokens, std::size_t i, const char* symbol) {
  return i < tokens.size() && tokens[i].kind == Kind::Symbol &&
         tokens[i].text == QLatin1String(symbol);
}

} // namespace

TranslatedStatement translateJetSql(const QString& text, const RegionalSettings& regional) {
  const std::vector<Token> tokens = tokenize(text, &regional);
  // The shape check comes first, so the rewriting loop below only ever sees the token sequences of
  // known statements.
  if (!knownShapes().contains(shapeOf(tokens)))
    throw DatabaseError(QStringLiteral("Nieobsługiwane polecenie SQL: ") + quoted(text));

  TranslatedStatement out;
  QStringList parts;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    switch (token.kind) {
    case Kind::Number:
    case Kind::Date:
      parts << QStringLiteral("?");
      // The binding order equals the order of '?' in out.sql. A Number binds its qint64, and a
      // Date binds its ISO text.
      out.bindings.push_back(BoundSlot{token.value, {}});
      break;
    case Kind::Parameter:
      parts << QStringLiteral("?");
      // The parameter is kept by its name as written, without ':' and in its own case.
      out.bindings.push_back(BoundSlot{{}, token.text});
      break;
    case Kind::Symbol:
      parts << token.text;
      break;
    case Kind::Word:
      // The dates are stored as yyyy-MM-dd text, so the year and month are fixed substrings,
      // and a year compared with a number is a range of texts the index on Data can serve.
      if (isWord(tokens, i, "YEAR") && isSymbol(tokens, i + 1, "(") &&
          isWord(tokens, i + 2, "Data") && isSymbol(tokens, i + 3, ")") &&
          isSymbol(tokens, i + 4, "=") && i + 5 < tokens.size() &&
          tokens[i + 5].kind == Kind::Number && tokens[i + 5].value.toLongLong() >= 0 &&
          tokens[i + 5].value.toLongLong() <= 9999) {
        const QString year =
            QStringLiteral("%1").arg(tokens[i + 5].value.toLongLong(), 4, 10, QLatin1Char('0'));
        parts << QStringLiteral("Data BETWEEN ? AND ?");
        out.bindings.push_back(BoundSlot{year + QStringLiteral("-01-01"), {}});
        out.bindings.push_back(BoundSlot{year + QStringLiteral("-12-31"), {}});
        i += 5;
      } else if ((isWord(tokens, i, "YEAR") || isWord(tokens, i, "Month")) &&
                 isSymbol(tokens, i + 1, "(") && isWord(tokens, i + 2, "Data") &&
                 isSymbol(tokens, i + 3, ")")) {
        parts << (isWord(tokens, i, "YEAR") ? QStringLiteral("CAST(substr(Data,1,4) AS INTEGER)")
                                            : QStringLiteral("CAST(substr(Data,6,2) AS INTEGER)"));
        i += 3;
      } else if (isWord(tokens, i, "DELETE") && isSymbol(tokens, i + 1, "*")) {
        parts << token.text;
        ++i;
      } else {
        parts << token.text;
      }
      break;
    }
  }
  // Joining with spaces puts spaces around parentheses and keeps '<=' as one token, both of which
  // SQLite reads the same way.
  out.sql = parts.join(QLatin1Char(' '));
  return out;
}

QString storedDateFromText(const QVariant& value, const RegionalSettings& regional) {
  // A QDate is taken only when valid. Any other type is turned into text and read with the
  // regional short date format, like a '#' literal.
  if (value.metaType().id() == QMetaType::QDate) {
    const QDate date = value.toDate();
    if (!date.isValid())
      throw DatabaseError(QStringLiteral("Nieprawidłowa data"));
    return date.toString(Qt::ISODate);
  }
  const QString text = value.toString();
  const auto date = regional.parseDate(text);
  if (!date)
    throw DatabaseError(QStringLiteral("Nieprawidłowa data: ") + quoted(text));
  return date->toString(Qt::ISODate);
}

} // namespace vermilo
