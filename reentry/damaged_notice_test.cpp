// Option 2 with a notice the capture could never have stored: one whose name
// holds a CR LF (it would split its diskette line in two) or whose number
// holds a zero byte. The notice is named on the screen, nothing reaches drive
// A, and the work file is left as it was for option 13 or 14 to mend.
#include <gtest/gtest.h>

#include <string>

#include "core/test_day_run.h"
#include "core/program.h"
#include "platform/cp437.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/program.h"

namespace reentry {
namespace {

using core::test::Pad;
using core::test::Spaces;
using platform::Keys;
using platform::Place;

std::string HeaderRecord(char noticeCount) {
  return "Z987654321" "6" + Pad("CONSTRUCCIONES RUIZ SA", 30) + "27" "406" + std::string{noticeCount, '\0'} +
         std::string(36, '*') + Spaces(73);
}

std::string Notice(std::string numberAndDigit, std::string paternal) {
  return numberAndDigit + Pad(paternal, 27) + Pad("LARA", 27) + Pad("ANA", 27) + "004525" "000000" "2" "1" "6"
         "20011996" "005" + Spaces(9) + Spaces(10) + " " + "GOLA800229MDFRPN07" " ";
}

struct Outcome {
  std::string row16, row17;
  bool diskette = false;
  std::string workFile;
};

// Option 2 and "S"; the program is left waiting at the screen it shows then.
Outcome Option2(const std::string& work) {
  platform::VirtualMachine vm(Keys("2\r") + Keys("S\r"), {28, 1, 1996});
  vm.files.Contents(Place::kCurrentDirectory, "MOV.REI") = work;
  try {
    core::RunCaptureProgram(vm.machine, Program().profile);
  } catch (const std::exception&) {
  }
  return {vm.screen.Text(16, 5, 60), vm.screen.Text(17, 5, 40),
          vm.files.Has(Place::kDriveA, "REINGRES") || vm.files.Has(Place::kDriveA, "REINGRES.$$$"),
          vm.files.Contents(Place::kCurrentDirectory, "MOV.REI")};
}

TEST(DamagedNotice, IsNamedOnTheScreenAndNothingReachesDriveA) {
  const std::string good = Notice("1234567890" "3", "GOMEZ"), other = Notice("2468013579" "5", "RUIZ");
  const struct {
    const char* what;
    std::string notice;
    const char* named;  // UTF-8, as the screen shows it
  } cases[] = {
      {"a CR LF inside the paternal surname", Notice("4185790123" "9", "MAR\r\nTINEZ"),
       "EL AVISO No. 2 ESTA DAÑADO: APELLIDO PATERNO"},
      {"a zero byte in the social security number", Notice(std::string("41857\0" "0123" "9", 11), "MARTINEZ"),
       "EL AVISO No. 2 ESTA DAÑADO: NUMERO DE SEGURIDAD SOCIAL"},
      {"a check digit that does not match", Notice("4185790123" "8", "MARTINEZ"),
       "EL AVISO No. 2 ESTA DAÑADO: DIGITO VERIFICADOR"},
      {"a salary of zero", Notice("4185790123" "9", "MARTINEZ").replace(92, 6, "000000"),
       "EL AVISO No. 2 ESTA DAÑADO: SALARIO BASE DE COTIZACION"},
      {"a date past today", Notice("4185790123" "9", "MARTINEZ").replace(107, 8, "03021996"),
       "EL AVISO No. 2 ESTA DAÑADO: FECHA DE MOVIMIENTO"},
      {"the zeros after the salary overwritten", Notice("4185790123" "9", "MARTINEZ").replace(98, 6, "000\x1b[2"),
       "EL AVISO No. 2 ESTA DAÑADO: CONSTANTE DEL REGISTRO"},
  };
  for (const auto& c : cases) {
    const std::string work = HeaderRecord(3) + good + c.notice + other;
    Outcome run = Option2(work);
    EXPECT_EQ(run.row16, Pad(platform::Cp437(c.named), 60)) << c.what;
    EXPECT_FALSE(run.diskette) << c.what;
    EXPECT_EQ(run.workFile, work) << c.what;
  }
}

TEST(DamagedNotice, EveryDamagedNoticeIsCountedAndTheFirstNamed) {
  const std::string bad = Notice("4185790123" "9", "MAR\x07TINEZ");
  const std::string work = HeaderRecord(3) + bad + Notice("1234567890" "3", "GOMEZ") + bad;
  Outcome run = Option2(work);
  EXPECT_EQ(run.row16, Pad(platform::Cp437("EL AVISO No. 1 ESTA DAÑADO: APELLIDO PATERNO"), 60));
  EXPECT_EQ(run.row17, Pad(platform::Cp437("AVISOS DAÑADOS EN TOTAL : 2"), 40));
  EXPECT_EQ(run.workFile, work);
}

TEST(DamagedNotice, ADeletedNoticeIsNotChecked) {
  std::string deleted = Notice("4185790123" "9", "MAR\r\nTINEZ");
  deleted.replace(0, 11, Spaces(11));
  const std::string work = HeaderRecord(2) + deleted + Notice("1234567890" "3", "GOMEZ");
  Outcome run = Option2(work);
  EXPECT_EQ(run.row16.substr(0, 20), "Coloque en el Drive ") << "no damage named: the diskette is asked for";
}

}  // namespace
}  // namespace reentry
