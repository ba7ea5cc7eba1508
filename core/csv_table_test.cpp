#include "core/csv_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A literal with its zero bytes kept.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

Rows Cells(const CsvTable& table) {
  Rows rows;
  for (const CsvRow& row : table.rows) rows.push_back(row.cells);
  return rows;
}

TEST(CsvTable, ReadsTheWaysSpreadsheetsSaveATable) {
  const struct {
    const char* what;
    std::string bytes;
    char separator;
    CsvEncoding encoding;
    Rows rows;
  } cases[] = {
      {"commas and LF", "nss,paterno\n1234567890,GARCIA\n", ',', CsvEncoding::kUtf8,
       {{"nss", "paterno"}, {"1234567890", "GARCIA"}}},
      {"semicolons and CR LF, as a Spanish Excel", "nss;salario\r\n1;85,50\r\n", ';', CsvEncoding::kUtf8,
       {{"nss", "salario"}, {"1", "85,50"}}},
      {"tabs", "nss\tpaterno\n1\tRUIZ", '\t', CsvEncoding::kUtf8, {{"nss", "paterno"}, {"1", "RUIZ"}}},
      {"quoted cells with the separator, doubled quotes and a line end",
       "a,b\n\"x,y\",\"di \"\"jo\"\"\"\n\"dos\r\nlineas\",\"\"\n", ',', CsvEncoding::kUtf8,
       {{"a", "b"}, {"x,y", "di \"jo\""}, {"dos\r\nlineas", ""}}},
      {"UTF-8 with its mark", "\xEF\xBB\xBFpaterno\nMU\xC3\x91OZ\n", ',', CsvEncoding::kUtf8WithMark,
       {{"paterno"}, {"MU\xC3\x91OZ"}}},
      {"Windows-1252", "paterno;nombre\r\nMU\xD1OZ;JOS\xC9\r\n", ';', CsvEncoding::kWindows1252,
       {{"paterno", "nombre"}, {"MU\xC3\x91OZ", "JOS\xC3\x89"}}},
      {"Windows-1252 quotes and euro", "a\n\x93x\x94\x80\n", ',', CsvEncoding::kWindows1252,
       {{"a"}, {"\xE2\x80\x9Cx\xE2\x80\x9D\xE2\x82\xAC"}}},
      {"blank rows and rows of empty cells are left out", "a;b\r\n;\r\n\r\n1;2\r\n;;\r\n", ';',
       CsvEncoding::kUtf8, {{"a", "b"}, {"1", "2"}}},
      {"old Mac line ends", "a,b\r1,2\r", ',', CsvEncoding::kUtf8, {{"a", "b"}, {"1", "2"}}},
      {"an empty last cell", "a,b\n1,\n", ',', CsvEncoding::kUtf8, {{"a", "b"}, {"1", ""}}},
  };
  for (const auto& c : cases) {
    CsvRefusal refusal;
    std::optional<CsvTable> table = ReadCsv(c.bytes, refusal);
    ASSERT_TRUE(table) << c.what << ": " << refusal.message;
    EXPECT_EQ(table->separator, c.separator) << c.what;
    EXPECT_EQ(table->encoding, c.encoding) << c.what;
    EXPECT_EQ(Cells(*table), c.rows) << c.what;
  }
}

TEST(CsvTable, RowsKnowTheLineTheyStartOn) {
  CsvRefusal refusal;
  auto table = ReadCsv("a,b\n\n1,\"x\ny\"\n2,z\n", refusal);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rows.size(), 3u);
  EXPECT_EQ(table->rows[1].line, 3);
  EXPECT_EQ(table->rows[2].line, 5);
}

TEST(CsvTable, RefusesWhatItCannotReadExactlyWithTheLine) {
  CsvLimits small;
  small.mostRows = 3;
  const struct {
    const char* what;
    std::string bytes;
    int line;
    const char* message;
  } cases[] = {
      {"an empty file", "", 0, "el archivo esta vacio"},
      {"blanks only", " \r\n\r\n", 0, "el archivo esta vacio"},
      {"a zero byte", Bytes("a,b\n1,\0\n" "2"), 2, "un byte nulo: no es un archivo de texto"},
      {"binary", Bytes("\x7F" "ELF\x02\x01\x01\0\0\0"), 1, "un byte nulo: no es un archivo de texto"},
      {"a zero byte after old Mac line ends", Bytes("a\r1\r\0\r"), 3, "un byte nulo: no es un archivo de texto"},
      {"a zero byte after CR LF", Bytes("a\r\n1\r\n\0"), 3, "un byte nulo: no es un archivo de texto"},
      {"an open quote to the end", "a,b\n1,\"abc\n2,3\n", 2, "una comilla abierta en la linea 2 no se cierra"},
      {"text after a closing quote", "a\n\"x\"y\n", 2, "texto despues de la comilla que cierra un campo"},
      {"a quote inside a plain cell", "a\nO\"HARA\n", 2, "una comilla dentro de un campo sin comillas"},
      {"a byte Windows-1252 leaves undefined", "a\n\x81\n", 2,
       "el archivo no es UTF-8 ni Windows-1252 (un byte sin letra que le corresponda)"},
      {"a mark over text that is not UTF-8", "\xEF\xBB\xBF" "a\n\xD1\n", 0, "el archivo dice ser UTF-8 pero no lo es"},
      {"a cell of a megabyte", "a\n" + std::string(1 << 20, 'x') + "\n", 2, "un campo de mas de 1000 caracteres"},
      {"too many rows", "a\n1\n2\n3\n4\n", 4,
       "el archivo tiene mas filas de las que caben en un archivo de trabajo (32,767)"},
      {"too many columns", std::string(100, ',') + "\n", 1, "una fila de mas de 64 columnas"},
  };
  for (const auto& c : cases) {
    CsvRefusal refusal;
    EXPECT_FALSE(ReadCsv(c.bytes, refusal, std::string_view(c.what) == "too many rows" ? small : CsvLimits{}))
        << c.what;
    EXPECT_EQ(refusal.line, c.line) << c.what;
    EXPECT_EQ(refusal.message, c.message) << c.what;
  }
}

TEST(CsvTable, AMillionRowsStopAtTheLimitWithoutReadingOn) {
  std::string bytes = "nss\n";
  for (int i = 0; i < 1000000; ++i) bytes += "1234567890\n";
  CsvRefusal refusal;
  EXPECT_FALSE(ReadCsv(bytes, refusal));
  EXPECT_EQ(refusal.line, 32769);
}

// The file is read a piece at a time; wherever the pieces end (inside a
// quoted cell, between CR and LF, inside a character), the rows and the
// refusals are those of the file read whole.
TEST(CsvTable, PiecesOfAnySizeReadAsTheWholeFile) {
  const std::string files[] = {
      "nss;paterno\r\n1234567890;GARCIA\r\n4185790123;\"MU\xC3\x91OZ\"\r\n",
      "a,b\n\"x,y\",\"di \"\"jo\"\"\"\n\"dos\r\nlineas\",\"\"\n",
      "a,b\r1,2\r3,4",
      "\xEF\xBB\xBFpaterno\nMU\xC3\x91OZ\nPE\xC3\x91" "A\n",
      "paterno;nombre\r\nMU\xD1OZ;JOS\xC9\r\n",
      "a\n\"x\"y\n",
      "a\nO\"HARA\n",
      "a\n\"abierta\n1\n2\n",
      "a\n1\n\x81\n",
      "a\n" + std::string(3000, 'x') + "\n",
      "a;b\r\n;\r\n\r\n1;2\r\n;;\r\n",
      "a\n1\n" + std::string(1, '\0') + "\n",
  };
  for (const std::string& file : files) {
    CsvRefusal wholeRefusal;
    std::optional<CsvTable> whole = ReadCsv(file, wholeRefusal);
    for (size_t piece = 1; piece <= file.size(); ++piece) {
      CsvRefusal refusal;
      CsvFormat format;
      Rows rows;
      std::vector<int> lines;
      bool read = ReadCsvRows(file, refusal, {}, format, [&](CsvRow&& row) {
        rows.push_back(row.cells);
        lines.push_back(row.line);
        return true;
      }, piece);
      ASSERT_EQ(read, whole.has_value()) << piece << "-byte pieces of:\n" << file;
      if (whole) {
        EXPECT_EQ(rows, Cells(*whole)) << piece << "-byte pieces of:\n" << file;
        std::vector<int> wholeLines;
        for (const CsvRow& row : whole->rows) wholeLines.push_back(row.line);
        EXPECT_EQ(lines, wholeLines) << piece << "-byte pieces of:\n" << file;
        EXPECT_EQ(format.encoding, whole->encoding) << piece;
        EXPECT_EQ(format.separator, whole->separator) << piece;
      } else {
        EXPECT_EQ(refusal.message, wholeRefusal.message) << piece << "-byte pieces of:\n" << file;
        EXPECT_EQ(refusal.line, wholeRefusal.line) << piece << "-byte pieces of:\n" << file;
      }
    }
  }
}

// Between the reading that tells the encoding and the one of the rows, the
// payroll program saved the file again: nothing of it is taken.
TEST(CsvTable, AFileThatChangesWhileItIsReadIsRefused) {
  const std::string first = "nss;paterno\r\n1234567890;GARCIA\r\n";
  const std::string second = "nss;paterno\r\n1234567890;GARCIO\r\n";
  int readings = 0;
  const CsvSource source = [&](uint64_t offset, size_t room, std::string& piece) {
    if (offset == 0) ++readings;
    const std::string& now = readings == 1 ? first : second;
    if (offset < now.size()) piece.append(now.substr(static_cast<size_t>(offset), room));
    return true;
  };
  CsvRefusal refusal;
  CsvFormat format;
  EXPECT_FALSE(ReadCsvRows(source, refusal, {}, format, [](CsvRow&&) { return true; }));
  EXPECT_EQ(refusal.message, "el archivo cambio mientras se leia");
}

TEST(CsvTable, ColumnNamesIgnoreCaseAccentsAndBlanks) {
  EXPECT_EQ(ColumnKey(" Clave_Poblacional "), "clave_poblacional");
  EXPECT_EQ(ColumnKey("D\xC3\xADgito"), "digito");
  EXPECT_EQ(ColumnKey("CAUSA"), "causa");
  EXPECT_EQ(ColumnKey("Tipo_Salario"), "tipo_salario");
  EXPECT_EQ(ColumnKey(""), "");
}

}  // namespace
}  // namespace core
