// The disk's own reason for a failure (which folder, what is wrong with it), on
// row 24 under the request, and the request that says what a refused name is.
#include <gtest/gtest.h>

#include <string>

#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace recovery {
namespace {

using platform::ProgramEnded;

const TerminationTexts kTexts{"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO",
                              "Programa: PELDRANO         Version: ENERO/96", false};
constexpr auto kWriteLine = static_cast<Statement>(56070);

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

struct Machine {
  explicit Machine(platform::KeyScript keys) : vm(std::move(keys)), console(vm.screen, vm.keyboard), recovery(console, vm.machine, kTexts) {}
  bool FailsAndWaits(int code) {
    try {
      recovery.ErrorRecovery(code, kWriteLine);
    } catch (const ProgramEnded& ended) {
      return ended.how == ProgramEnded::How::kScriptExhausted;
    }
    return false;
  }
  platform::VirtualMachine vm;
  console::Console console;
  Recovery recovery;
};

TEST(DiskReason, ShownOnRow24UnderTheRequestThatSaysWhatToMend) {
  static const struct {
    const char* what;
    int code;
    std::string reason;
    std::string row23;
  } cases[] = {
      {"drive A missing", platform::kDriveNotReady, "DRIVE A (CARPETA /oficina/A): NO EXISTE",
       "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar"},
      {"drive A read-only", platform::kAccessDenied, "DRIVE A (CARPETA /oficina/A): ES DE SOLO LECTURA",
       "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar"},
      {"a symbolic link", platform::kNotAPlainFile, "DRIVE A (CARPETA /oficina/A): REINGRES ES UN ENLACE SIMBOLICO",
       "ARCHIVO RECHAZADO: ES UN ENLACE SIMBOLICO. Quitelo y oprima cualquier tecla"},
      {"a hard link", platform::kSecondName, "CARPETA DE TRABAJO /oficina: MOV.REI TIENE OTRO NOMBRE (ENLACE DURO)",
       "ARCHIVO RECHAZADO: TIENE OTRO NOMBRE (ENLACE DURO). Quitelo y oprima una tecla"},
      {"a folder under the name", platform::kNotARegularFile, "DRIVE A (CARPETA /oficina/A): REINGRES ES UNA CARPETA",
       "ARCHIVO RECHAZADO: NO ES UN ARCHIVO COMUN. Quitelo y oprima cualquier tecla"},
      {"a disk with nothing to add", platform::kDriveNotReady, "",
       "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar"},
      {"a printer failure shows no disk reason", platform::kDeviceTimeout, "",
       "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar"},
  };
  for (const auto& c : cases) {
    Machine m(platform::KeyScript{});
    m.vm.files.reason = c.code == platform::kDeviceTimeout ? "DRIVE A (CARPETA /oficina/A): stale" : c.reason;
    ASSERT_TRUE(m.FailsAndWaits(c.code)) << c.what;
    EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(c.row23)) << c.what;
    EXPECT_EQ(m.vm.screen.Text(24, 1), Padded(c.reason)) << c.what;
    EXPECT_EQ(m.vm.screen.CursorRow(), 23) << c.what;
    EXPECT_EQ(m.vm.screen.CursorColumn(), static_cast<int>(c.row23.size()) + 1) << c.what;
  }
}

TEST(DiskReason, AReasonGivenByTheCallerIsShownAndGoesWithTheRequest) {
  const std::string given = "DRIVE A (CARPETA /oficina/A): REINGRES.$$$ NO SE LEE COMO SE GRABO";
  Machine waits(platform::KeyScript{});
  waits.vm.files.reason = "DRIVE A (CARPETA /oficina/A): stale";
  EXPECT_THROW(waits.recovery.ErrorRecovery(platform::kDriveNotReady, kWriteLine, given), ProgramEnded);
  EXPECT_EQ(waits.vm.screen.Text(24, 1), Padded(given)) << "the caller's reason, not the files' last one";

  Machine m(platform::Keys("x"));
  m.recovery.ErrorRecovery(platform::kDriveNotReady, kWriteLine, given);
  EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(""));
  EXPECT_EQ(m.vm.screen.Text(24, 1), Padded(""));
}

TEST(DiskReason, ARefusedNameIsRetriedThreeTimesThenEndsTheRun) {
  for (int code : {platform::kSecondName, platform::kNotARegularFile}) {
    Machine m(platform::Keys("abc") + platform::Keys("d"));
    for (int i = 0; i < 3; ++i) m.recovery.ErrorRecovery(code, kWriteLine);
    EXPECT_THROW(m.recovery.ErrorRecovery(code, kWriteLine), ProgramEnded) << code;
    EXPECT_NE(m.vm.screen.Text(16, 30).find("Codigo de Error:    " + std::to_string(code)), std::string::npos)
        << m.vm.screen.Dump();
  }
}

}  // namespace
}  // namespace recovery
