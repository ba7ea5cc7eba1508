// REINGRES read back as the institute reads it: a file option 2 wrote passes;
// each damage is named at its line and column with the field's name.
#include "core/diskette_check.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_day_run.h"
#include "platform/cp437.h"
#include "reentry/program.h"
#include "reentry/record.h"

namespace reentry {
namespace {

using core::test::Pad;
using core::test::Spaces;

const platform::Date kToday{28, 1, 1996};

core::EmployerHeader Employer() {
  core::EmployerHeader h;
  h.registration = "Z987654321";
  h.checkDigit = "6";
  h.name = Pad("CONSTRUCCIONES RUIZ SA", 30);
  h.guideFirst = "27";
  h.guideSecond = "406";
  return h;
}

core::Record Notice(std::string numberAndDigit, std::string paternal) {
  core::Record r;
  r.bytes = numberAndDigit + Pad(paternal, 27) + Pad("LARA", 27) + Pad("ANA", 27) + "004525" "000000" "2" "1" "6"
            "20011996" "005" + Spaces(9) + "A-17      " + " " + "GOLA800229MDFRPN07" " ";
  return r;
}

// Three notices as option 2 writes them, and the summary line.
std::string GoodFile() {
  const core::EmployerHeader h = Employer();
  std::string file;
  for (const core::Record& n : {Notice("4185790123" "9", "MARTINEZ"), Notice("2468013579" "5", "GOMEZ"),
                                Notice("1234567890" "3", "RUIZ")})
    file += Program().profile.DisketteLine(h, n) + "\r\n";
  return file + core::SummaryLine(h, 3) + "\r\n";
}

TEST(DisketteCheck, AFileOption2WritesPasses) {
  core::DisketteCheck check = core::CheckDisketteFile(GoodFile(), Program().profile, kToday);
  EXPECT_EQ(check.lines, 4);
  EXPECT_EQ(check.notices, 3);
  EXPECT_TRUE(check.faults.empty()) << check.faults[0].field << " " << check.faults[0].line;
  core::EmployerHeader h = Employer();
  EXPECT_TRUE(core::CheckDisketteFile(core::SummaryLine(h, 0) + "\r\n", Program().profile, kToday).faults.empty())
      << "a file of no notices is the summary line alone";
}

TEST(DisketteCheck, EachDamageIsNamedAtItsLineAndColumn) {
  const struct {
    const char* what;
    size_t at;  // byte offset into the good file
    std::string bytes;
    int line, column;
    const char* field;
  } cases[] = {
      {"a letter in the social security number", 170 + 14, "X", 2, 12, "NUMERO DE SEGURIDAD SOCIAL"},
      {"a wrong check digit", 22 - 1, "0", 1, 22, "DIGITO VERIFICADOR"},
      {"a digit in the paternal surname", 340 + 24, "7", 3, 23, "APELLIDO PATERNO"},
      {"a control byte in the given name", 80, "\x1b", 1, 77, "NOMBRE DEL ASEGURADO"},
      {"a zero salary", 170 + 103, "000000", 2, 104, "SALARIO BASE DE COTIZACION"},
      {"the zeros after the salary", 109, "000001", 1, 110, "CONSTANTE"},
      {"worker type 4", 115, "4", 1, 116, "TIPO DE TRABAJADOR"},
      {"salary type 3", 116, "3", 1, 117, "TIPO DE SALARIO"},
      {"reduced week 7", 117, "7", 1, 118, "TIPO DE PAGO"},
      {"a date past today", 118, "03021996", 1, 119, "FECHA DE MOVIMIENTO"},
      {"a letter in the UMF", 128, "X", 1, 127, "UMF"},
      {"a byte in the spaces after the UMF", 129, "#", 1, 130, "ESPACIO"},
      {"another movement type", 131, "07", 1, 132, "CONSTANTE"},
      {"a guide group the institute does not give", 135, "401", 1, 134, "NUMERO DE GUIA"},
      {"a tab in the worker key", 340 + 140, "\t", 3, 139, "CLAVE DEL TRABAJADOR"},
      {"a population key with month 13", 155, "13", 1, 150, "CLAVE UNICA DE REGISTRO POBLACIONAL"},
      {"no 9 at the end", 167, "8", 1, 168, "FIN DE LINEA"},
      {"another employer on line 2", 170 + 9, "0", 2, 11, "DIGITO VERIFICADOR DEL REGISTRO PATRONAL"},
      {"a count of 2 in the summary", 510 + 61, "2", 4, 57, "CUENTA DE AVISOS"},
      {"a line end inside a name", 30, "\r\n", 1, 31, "LINEA"},
  };
  for (const auto& c : cases) {
    std::string file = GoodFile();
    file.replace(c.at, c.bytes.size(), c.bytes);
    core::DisketteCheck check = core::CheckDisketteFile(file, Program().profile, kToday);
    ASSERT_FALSE(check.faults.empty()) << c.what;
    EXPECT_EQ(check.faults[0].line, c.line) << c.what;
    EXPECT_EQ(check.faults[0].column, c.column) << c.what;
    EXPECT_EQ(check.faults[0].field, c.field) << c.what;
  }
}

TEST(DisketteCheck, TheFileMustEndWithTheSummaryLineAndItsLineEnd) {
  const std::string good = GoodFile();
  const struct {
    const char* what;
    std::string file;
    int line;
    const char* field;
  } cases[] = {
      {"no summary line", good.substr(0, 510), 4, "RESUMEN"},
      {"no line end after the summary", good.substr(0, good.size() - 2), 4, "FIN DE LINEA"},
      {"an end-of-file byte after it", good + "\x1a", 5, "LINEA"},
      {"an empty file", "", 1, "RESUMEN"},
  };
  for (const auto& c : cases) {
    core::DisketteCheck check = core::CheckDisketteFile(c.file, Program().profile, kToday);
    ASSERT_FALSE(check.faults.empty()) << c.what;
    EXPECT_EQ(check.faults[0].line, c.line) << c.what;
    EXPECT_EQ(check.faults[0].field, c.field) << c.what;
  }
}

}  // namespace
}  // namespace reentry
