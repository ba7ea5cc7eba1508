// PELDRANO's notices taken from a payroll's CSV: the rows the day's operator
// types by hand give the very records typing them gives, in any encoding and
// separator a spreadsheet saves; any refused row leaves the work file as it was.
#include <gtest/gtest.h>

#include <utility>
#include <string>
#include <vector>

#include "core/test_day_run.h"
#include "core/notice_screen.h"
#include "core/file_commands.h"
#include "core/test_import.h"
#include "fields/check_digits.h"
#include "platform/device_codes.h"
#include "reentry/program.h"

namespace reentry {
namespace {

using core::test::Pad;
using core::test::Spaces;

std::string HeaderRecord(char noticeCount, char high = 0) {
  return "Z987654321" "6" + Pad("CONSTRUCCIONES RUIZ SA", 30) + "27" "406" + std::string{noticeCount, high} +
         std::string(36, '*') + Spaces(73);
}

// The records the day's capture stores for MARTINEZ and RUIZ.
const std::string kMartinezRecord = "4185790123" "9" + Pad("MARTINEZ", 27) + Pad("PE&A", 27) + Pad("JOSE LUIS", 27) +
                                    "018560" "000000" "1" "0" "0" "15011996" "023" + Spaces(9) + "A-17      " " " +
                                    "MAPR750612HDFRRS03" " ";
const std::string kRuizRecord = "1234567890" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) +
                                "100000" "000000" "3" "2" "5" "22011996" "114" + Spaces(9) + "0042      " " " +
                                Spaces(18) + " ";

const std::string kHeaderLine =
    "nss;digito;clave_poblacional;paterno;materno;nombre;clave_trabajador;salario;tipo_trabajador;tipo_salario;"
    "tipo_pago;umf;fecha\r\n";

using core::test::Imported;

Imported Import(const std::string& csv, std::vector<const char*> extra = {}, const std::string& work = HeaderRecord(0)) {
  return core::test::RunImport(Program().profile, work, csv, std::move(extra));
}

TEST(PeldranoImport, TheDaysRowsGiveTheRecordsTypingThemGives) {
  const struct {
    const char* what;
    std::string csv;
  } cases[] = {
      {"UTF-8, semicolons, CR LF, accents as typed",
       kHeaderLine +
           "4185790123;9;MAPR750612HDFRRS03;Mart\xC3\xADnez;Pe\xC3\xB1" "a;Jos\xC3\xA9 Luis;A-17;185.6;1;0;0;23;15/01/1996\r\n"
           "12345678903;;;Ruiz;;Pedro;0042;1000;3;2;5;114;22011996\r\n"},
      {"Windows-1252 as a Spanish Excel saves it, decimal comma",
       kHeaderLine +
           "4185790123;9;MAPR750612HDFRRS03;MART\xCDNEZ;PE\xD1" "A;JOS\xC9 LUIS;A-17;185,60;1;0;0;023;15011996\r\n"
           "1234567890;3;;RUIZ;;PEDRO;0042;1000.00;3;2;5;114;22011996\r\n"},
      {"UTF-8 with its mark, commas, quoted cells, columns in another order, names in any case",
       "\xEF\xBB\xBF" "Fecha,UMF,Tipo_Pago,Tipo_Salario,Tipo_Trabajador,Salario,Clave_Trabajador,Nombre,Materno,"
       "Paterno,Clave_Poblacional,D\xC3\xADgito,NSS\n"
       "15/01/1996,23,0,0,1,\"185.6\",\"A-17\",\"JOSE  LUIS\",\"pe\xC3\xB1" "a\",\"Martinez\",mapr750612hdfrrs03,9,4185790123\n"
       "22011996,114,5,2,3,1000,0042,PEDRO,,RUIZ,,3,1234567890\n"},
      {"tabs, no check-digit column, the digit as the eleventh",
       "nss\tpaterno\tnombre\tsalario\ttipo_trabajador\ttipo_salario\ttipo_pago\tumf\tfecha\tclave_trabajador\t"
       "clave_poblacional\tmaterno\n"
       "41857901239\tMARTINEZ\tJOSE LUIS\t185.60\t1\t\t0\t23\t15011996\tA-17\tMAPR750612HDFRRS03\tPE\xC3\x91" "A\n"
       "12345678903\tRUIZ\tPEDRO\t1000\t3\t2\t5\t114\t22011996\t0042\t\t\n"},
  };
  for (const auto& c : cases) {
    Imported run = Import(c.csv);
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.out << run.err;
    EXPECT_EQ(run.workFile, HeaderRecord(2) + kMartinezRecord + kRuizRecord) << c.what;
    EXPECT_NE(run.out.find("2 avisos agregados a MOV.REI (ahora 2)"), std::string::npos) << run.out;
    for (size_t at = 2 * 157; at <= run.workFile.size() && at > 157; at += 157) {
      core::Record notice;
      notice.bytes = run.workFile.substr(at - 157, 157);
      EXPECT_FALSE(core::FirstFault(*Program().profile.noticeScreen, notice, {28, 1, 1996})) << "option 2 takes it";
    }
  }
}

TEST(PeldranoImport, ARefusedRowWritesNothingAndIsReportedWithItsLine) {
  const std::string good = "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  const struct {
    const char* what;
    std::string row;
    const char* reported;
  } cases[] = {
      {"a wrong check digit", "4185790123;8;;MARTINEZ;;JOSE;;85;1;0;0;23;15011996\r\n",
       "linea 3, columna digito, valor '8': ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente."},
      {"an incomplete number", "418579012;8;;MARTINEZ;;JOSE;;85;1;0;0;23;15011996\r\n",
       "linea 3, columna nss, valor '418579012': ERROR : Numero de Seguridad Social Incompleto."},
      {"a digit in a name", "4185790123;9;;MARTIN3Z;;JOSE;;85;1;0;0;23;15011996\r\n",
       "linea 3, columna paterno, valor 'MARTIN3Z': ERROR : Caracter no admitido en este campo."},
      {"an empty given name", "4185790123;9;;MARTINEZ;;;;85;1;0;0;23;15011996\r\n",
       "linea 3, columna nombre, valor '': ERROR :Campo Vac\xC3\xADo. Es Necesaria la Captura."},
      {"a letter the editor cannot type", "4185790123;9;;MART\xC3\x87NEZ;;JOSE;;85;1;0;0;23;15011996\r\n",
       "linea 3, columna paterno, valor 'MART\xC3\x87NEZ': ERROR : Caracter no admitido en este campo."},
      {"a zero salary", "4185790123;9;;MARTINEZ;;JOSE;;0.00;1;0;0;23;15011996\r\n",
       "linea 3, columna salario, valor '0.00': ERROR : El Salario debe ser mayor de cero, anote nuevamente."},
      {"a salary with thousands", "4185790123;9;;MARTINEZ;;JOSE;;1,234;1;0;0;23;15011996\r\n",
       "linea 3, columna salario, valor '1,234': ERROR : El Salario se anota en pesos"},
      {"worker type 4", "4185790123;9;;MARTINEZ;;JOSE;;85;4;0;0;23;15011996\r\n",
       "linea 3, columna tipo_trabajador, valor '4': ERROR : El Tipo de Trabajador debe ser 1 o 2 o 3"},
      {"a population key with month 13", "4185790123;9;MAPR751312HDFRRS03;MARTINEZ;;JOSE;;85;1;0;0;23;15011996\r\n",
       "columna clave_poblacional, valor 'MAPR751312HDFRRS03': ERROR :En las Posiciones 7 y 8 el Mes Debe ser"},
      {"a date past today", "4185790123;9;;MARTINEZ;;JOSE;;85;1;0;0;23;03021996\r\n",
       "linea 3, columna fecha, valor '03021996': ERROR :  Fecha invalida, anote nuevamente."},
      {"no date and no --fecha", "4185790123;9;;MARTINEZ;;JOSE;;85;1;0;0;23;\r\n",
       "linea 3, columna fecha, valor '': ERROR : Falta la Fecha de Movimiento"},
      {"the number of row 2 again", "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n",
       "linea 3, columna nss, valor '1234567890': el mismo numero de seguridad social que la linea 2"},
      {"a row of another length", "4185790123;9;;MARTINEZ\r\n", "linea 3: la fila tiene 4 campos y el encabezado 13"},
  };
  for (const auto& c : cases) {
    Imported run = Import(kHeaderLine + good + c.row);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.workFile, HeaderRecord(0)) << c.what;
    EXPECT_NE(run.out.find(c.reported), std::string::npos) << c.what << "\n" << run.out;
    EXPECT_NE(run.out.find("2 filas, 1 rechazada; no se agrego ningun aviso"), std::string::npos) << run.out;
  }
}

TEST(PeldranoImport, ATableItCannotTakeIsRefusedBeforeAnyRow) {
  const struct {
    const char* what;
    std::string csv;
    const char* said;
  } cases[] = {
      {"an unknown column", "nss;apellido\r\n1;2\r\n", "columna desconocida 'apellido' (se esperan: nss, digito,"},
      {"a missing column", "nss;digito\r\n1;2\r\n", "falta la columna 'paterno'"},
      {"a column twice", "nss;NSS\r\n1;2\r\n", "la columna 'nss' esta dos veces"},
      {"an empty file", "", "el archivo esta vacio"},
      {"an open quote to the end", kHeaderLine + "\"4185790123;9\r\n", "linea 2: una comilla abierta"},
      {"a zero byte", kHeaderLine + std::string("41857\0", 6), "linea 2: un byte nulo"},
  };
  for (const auto& c : cases) {
    Imported run = Import(c.csv);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.workFile, HeaderRecord(0)) << c.what;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << "\n" << run.err;
  }
}

// A table that cannot be opened says why in words a clerk can act on (the
// spreadsheet that still holds it, a link), and the work file is untouched.
TEST(PeldranoImport, ATableThatCannotBeOpenedSaysWhy) {
  const std::string row = "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  static const struct {
    int code;
    const char* said;
  } kCases[] = {
      {platform::kHeldByAnotherProgram, "otro programa lo tiene abierto (una hoja de calculo?): cierrelo"},
      {platform::kNotAPlainFile, "es un enlace simbolico: indique el archivo mismo"},
      {platform::kSecondName, "tiene otro nombre (un enlace duro): use una copia"},
      {platform::kNotARegularFile, "no es un archivo comun (una carpeta, una tuberia o un dispositivo)"},
      {platform::kAccessDenied, "acceso negado"},
  };
  for (const auto& c : kCases) {
    Imported run = core::test::RunImport(Program().profile, HeaderRecord(0), kHeaderLine + row, {}, {28, 1, 1996},
                                         [&](platform::MemoryFiles& files) {
                                           files.FailNext(platform::MemoryFiles::Operation::kOpen, {c.code});
                                         });
    EXPECT_EQ(run.status, 1) << c.code;
    EXPECT_EQ(run.err, "nomina.csv: no se pudo leer: " + std::string(c.said) +
                           (c.code == platform::kHeldByAnotherProgram ? " y vuelva a intentar\n" : "\n"))
        << c.code;
    EXPECT_EQ(run.workFile, HeaderRecord(0)) << c.code;
  }
}

TEST(PeldranoImport, TheWorkFileDecidesWhetherTheNoticesFit) {
  const std::string row = "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  Imported noWorkFile = Import(kHeaderLine + row, {}, "");
  EXPECT_EQ(noWorkFile.status, 1);
  EXPECT_NE(noWorkFile.err.find("MOV.REI: no existe; capture primero el encabezado"), std::string::npos)
      << noWorkFile.err;
  EXPECT_FALSE(noWorkFile.workFileExists) << "no empty work file is left behind";
  Imported headerless = core::test::RunImport(Program().profile, std::string(100, ' '), kHeaderLine + row);
  EXPECT_EQ(headerless.status, 1);
  EXPECT_NE(headerless.err.find("no tiene encabezado"), std::string::npos) << headerless.err;

  // A work file of 32,766 notices (deleted ones count): two more cannot be counted.
  std::string deletedRuiz = kRuizRecord;
  deletedRuiz.replace(0, 11, Spaces(11));
  std::string full = HeaderRecord(static_cast<char>(0xFE), 0x7F);
  for (int n = 0; n < 32766; ++n) full += deletedRuiz;
  const std::string other = "4185790123;9;;MARTINEZ;;JOSE;;85;1;0;0;23;15011996\r\n";
  Imported tooMany = Import(kHeaderLine + row + other, {}, full);
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_TRUE(tooMany.workFile == full);
  EXPECT_NE(tooMany.out.find("el limite es 32,767"), std::string::npos) << tooMany.out;

  // A notice already in the work file is not imported again.
  Imported twice = Import(kHeaderLine + row, {}, HeaderRecord(1) + kRuizRecord);
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.workFile, HeaderRecord(1) + kRuizRecord);
  EXPECT_NE(twice.out.find("ya tiene un aviso en el archivo de trabajo"), std::string::npos);

  // After a deletion, the same number may come again.
  std::string deleted = kRuizRecord;
  deleted.replace(0, 11, Spaces(11));
  Imported again = Import(kHeaderLine + row, {}, HeaderRecord(1) + deleted);
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(again.workFile, HeaderRecord(2) + deleted + kRuizRecord);
}

// More rows than one write takes: every notice lands in file order behind
// the ones already there, and the count names the last.
TEST(PeldranoImport, ATableOfManyBlocksIsAppendedWholeAndInOrder) {
  const int rows = 1000;
  std::string csv = kHeaderLine;
  std::vector<std::string> numbers;
  for (int n = 0; n < rows; ++n) {
    std::string number = std::to_string(5000000000LL + n * 7);
    numbers.push_back(number);
    csv += number + ";" + std::to_string(fields::SocialSecurityCheckDigit(number)) +
           ";;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  }
  Imported run = Import(csv, {}, HeaderRecord(1) + kMartinezRecord);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_EQ(run.workFile.size(), static_cast<size_t>(rows + 2) * 157);
  EXPECT_EQ(run.workFile.substr(0, 157), HeaderRecord(static_cast<char>((rows + 1) % 256), (rows + 1) / 256));
  EXPECT_EQ(run.workFile.substr(157, 157), kMartinezRecord);
  for (int n = 0; n < rows; ++n) {
    const std::string notice = run.workFile.substr(static_cast<size_t>(n + 2) * 157, 157);
    ASSERT_EQ(notice.substr(0, 10), numbers[static_cast<size_t>(n)]) << "notice " << n + 2;
    EXPECT_EQ(notice.substr(11), kRuizRecord.substr(11)) << "notice " << n + 2;
  }
  EXPECT_NE(run.out.find("1000 avisos agregados a MOV.REI (ahora 1001)"), std::string::npos) << run.out;
}

// The notices go into the work file, past its count, while the rows are
// still being read: whatever stops the import late, a refused row or a table
// that cannot be read to its end, leaves the file byte for byte as it was.
TEST(PeldranoImport, ARefusalMetAfterManyBlocksLeavesTheWorkFileAsItWas) {
  std::string rows;
  for (int n = 0; n < 1000; ++n) {
    const std::string number = std::to_string(5000000000LL + n * 7);
    rows += number + ";" + std::to_string(fields::SocialSecurityCheckDigit(number)) +
            ";;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  }
  const std::string before = HeaderRecord(1) + kMartinezRecord;
  static const struct {
    const char* what;
    const char* last;  // the table's end, after the thousand good rows
    const char* said;
  } kCases[] = {
      {"a wrong check digit", "1234567890;4;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n", "1 rechazada;"},
      {"a row of another length", "1234567890;3;;RUIZ\r\n", "1 rechazada;"},
      {"a quote left open", "1234567890;3;;\"RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n", "no se cierra"},
  };
  for (const auto& c : kCases) {
    Imported run = Import(kHeaderLine + rows + c.last, {}, before);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_TRUE(run.workFile == before) << c.what << ": " << run.workFile.size() << " bytes";
    EXPECT_NE((run.out + run.err).find(c.said), std::string::npos) << c.what << ":\n" << run.out << run.err;
  }
}

TEST(PeldranoImport, TheHelpNamesEveryFileCommandItAnswers) {
  const std::string help = core::FileCommandsHelp(Program().profile);
  for (const char* argument : {"--importar ARCHIVO.csv", "--revisar\n", "--fecha DDMMAAAA", "--informe",
                               "--revisar-disquete [ARCHIVO]", "MOV.REI", "A:REINGRES"})
    EXPECT_NE(help.find(argument), std::string::npos) << argument << " in:\n" << help;
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    size_t columns = 0;
    for (unsigned char c : help.substr(start, end - start)) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << help.substr(start, end - start);
  }
  core::ProgramProfile noColumns = Program().profile;
  noColumns.noticeScreen = nullptr;
  EXPECT_EQ(core::FileCommandsHelp(noColumns), "") << "a program that imports nothing lists none";
}

TEST(PeldranoImport, CheckingOnlyWritesNothingAndOneDateServesEveryRow) {
  const std::string undated = "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;\r\n";
  Imported check = Import(kHeaderLine + undated, {"--revisar", "--fecha", "22/01/1996"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.workFile, HeaderRecord(0));
  EXPECT_NE(check.out.find("1 fila, correcta (revision: no se agrego ningun aviso)"), std::string::npos);

  Imported dated = Import(kHeaderLine + undated, {"--fecha", "22011996"});
  EXPECT_EQ(dated.status, 0) << dated.out << dated.err;
  EXPECT_EQ(dated.workFile, HeaderRecord(1) + kRuizRecord);
  EXPECT_NE(dated.out.find("1 fila, correcta; 1 aviso agregado a MOV.REI (ahora 1)"), std::string::npos) << dated.out;

  // Without its date column at all, once --fecha gives the date.
  Imported noColumn = Import("nss;digito;paterno;nombre;salario;tipo_trabajador;tipo_salario;tipo_pago;umf\r\n"
                        "1234567890;3;RUIZ;PEDRO;1000;3;2;5;114\r\n",
                        {"--fecha", "22011996"});
  EXPECT_EQ(noColumn.status, 0) << noColumn.out << noColumn.err;
  EXPECT_EQ(noColumn.workFile.substr(157, 100), kRuizRecord.substr(0, 100));

  EXPECT_EQ(Import(kHeaderLine, {"--fecha", "1/1/96"}).status, 2);
}

TEST(PeldranoImport, TheFullReportGoesBesideTheTable) {
  std::string rows;
  for (int i = 0; i < 25; ++i) rows += "4185790123;8;;MARTINEZ;;JOSE;;85;1;0;0;23;15011996\r\n";
  Imported run = Import(kHeaderLine + rows, {"--informe"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("... y 5 filas rechazadas mas"), std::string::npos) << run.out;
  EXPECT_NE(run.report.find("linea 26, columna digito"), std::string::npos) << run.report;
  EXPECT_NE(run.report.find("25 filas, 25 rechazadas"), std::string::npos) << run.report;
  EXPECT_NE(run.out.find("informe completo: nomina.informe.txt"), std::string::npos) << run.out;

  // A report that does not reach the disk is not said to be written.
  Imported unflushed = core::test::RunImport(Program().profile, HeaderRecord(0), kHeaderLine + rows, {"--informe"},
                                             {28, 1, 1996}, [](platform::MemoryFiles& files) {
                                               files.FailNext(platform::MemoryFiles::Operation::kSync,
                                                              {platform::kDeviceIoError});
                                             });
  EXPECT_EQ(unflushed.out.find("informe completo"), std::string::npos) << unflushed.out;
  EXPECT_NE(unflushed.err.find("nomina.informe.txt: no se pudo escribir el informe: error de disco 57"),
            std::string::npos)
      << unflushed.err;
}

// A capture program running in the folder holds the work file's lock: the
// import is refused and writes nothing.
TEST(PeldranoImport, AWorkFileInUseByAProgramIsLeftAlone) {
  platform::MemoryFiles files;
  files.locksBetweenHandles = true;
  files.Contents(platform::Place::kCurrentDirectory, "MOV.REI") = HeaderRecord(0);
  files.Contents(platform::Place::kCurrentDirectory, "nomina.csv") =
      kHeaderLine + "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  int held = -1;
  ASSERT_EQ(files.Open(platform::Place::kCurrentDirectory, "MOV.REI", platform::OpenMode::kReadWriteCreate, held), 0);
  ASSERT_EQ(files.Lock(held), 0);
  core::FileCommandHost host{
      .folder = files,
      .filesIn = [&](const std::string&) { return std::make_unique<platform::ForwardingFiles>(files); },
      .today = {28, 1, 1996}};
  const char* arguments[] = {"peldrano", "--importar", "nomina.csv"};
  EXPECT_EQ(core::RunFileCommand(arguments, Program().profile, host), 1);
  EXPECT_NE(host.err.find("MOV.REI: otro programa lo esta usando"), std::string::npos) << host.err;
  EXPECT_EQ(files.Contents(platform::Place::kCurrentDirectory, "MOV.REI"), HeaderRecord(0));
}

// A disk that fails while the rows are appended: nothing is counted, the
// command says what the error handler would have asked the operator, and
// ends with status 1 instead of waiting for a key nobody will press.
TEST(PeldranoImport, ADiskFailureWhileAppendingEndsTheCommandWithNothingCounted) {
  platform::MemoryFiles files;
  files.Contents(platform::Place::kCurrentDirectory, "MOV.REI") = HeaderRecord(0);
  files.Contents(platform::Place::kCurrentDirectory, "nomina.csv") =
      kHeaderLine + "1234567890;3;;RUIZ;;PEDRO;0042;1000;3;2;5;114;22011996\r\n";
  files.FailNext(platform::MemoryFiles::Operation::kWrite, {70});
  core::FileCommandHost host{
      .folder = files,
      .filesIn = [&](const std::string&) { return std::make_unique<platform::ForwardingFiles>(files); },
      .today = {28, 1, 1996}};
  const char* arguments[] = {"peldrano", "--importar", "nomina.csv"};
  EXPECT_EQ(core::RunFileCommand(arguments, Program().profile, host), 1);
  EXPECT_EQ(host.err, "MOV.REI: la importacion se detuvo: VERIFIQUE UNIDAD DE DISCO\n");
  EXPECT_EQ(host.out, "");
  const std::string work = files.Contents(platform::Place::kCurrentDirectory, "MOV.REI");
  EXPECT_EQ(work.substr(0, 157), HeaderRecord(0)) << "the count still says 0";
}

}  // namespace
}  // namespace reentry
