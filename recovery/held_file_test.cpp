// A file another program holds open: its own request, the file named on row 24.
#include <gtest/gtest.h>

#include <string>

#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace recovery {
namespace {

using platform::MemoryFiles;
using platform::ProgramEnded;

const TerminationTexts kTexts{"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO",
                              "Programa: PELDRANO         Version: ENERO/96", false};
constexpr auto kOpenWork = static_cast<Statement>(52120);
const std::string kHeldRequest = "OTRO PROGRAMA TIENE ABIERTO EL ARCHIVO. Cierrelo y oprima cualquier tecla";

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// Reads the screen when the handler asks for a key.
struct LookingKeyboard : platform::Keyboard {
  const platform::VirtualScreen& screen;
  std::string row23, row24;
  explicit LookingKeyboard(const platform::VirtualScreen& s) : screen(s) {}
  std::string Poll() override { return ""; }
  std::string Wait() override {
    row23 = screen.Text(23, 1);
    row24 = screen.Text(24, 1);
    return "x";
  }
};

TEST(HeldFile, IsAskedToBeClosedNamingTheFileAndTheStepGoesOnOnceItIs) {
  platform::VirtualMachine vm;
  LookingKeyboard keyboard(vm.screen);
  platform::Machine machine{vm.screen, keyboard, vm.speaker, vm.clock, vm.files, vm.printer, vm.programs};
  console::Console console(vm.screen, keyboard);
  Recovery recovery(console, machine, kTexts);
  vm.files.reason = "C:\\Users\\ana\\Documents\\Avisos\\MOV.REI";
  vm.files.FailNext(MemoryFiles::Operation::kOpen, {platform::kHeldByAnotherProgram});
  int handle = -1;
  RunDeviceStep(recovery, kOpenWork, [&] {
    return vm.files.Open(platform::Place::kCurrentDirectory, "MOV.REI", platform::OpenMode::kReadWriteCreate, handle);
  });
  EXPECT_EQ(keyboard.row23, Padded(kHeldRequest));
  EXPECT_EQ(keyboard.row24, Padded("C:\\Users\\ana\\Documents\\Avisos\\MOV.REI"));
  EXPECT_EQ(vm.screen.Text(24, 1), Padded("")) << "the name goes with the request";
  EXPECT_GE(handle, 0);
}

TEST(HeldFile, CountsAsADiskFailureEndingTheRunOnlyAtTheFourthInARow) {
  platform::VirtualMachine vm(platform::Keys("abcd"));
  console::Console console(vm.screen, vm.keyboard);
  Recovery recovery(console, vm.machine, kTexts);
  int tries = 0;
  try {
    RunDeviceStep(recovery, kOpenWork, [&] {
      ++tries;
      return platform::kHeldByAnotherProgram;
    });
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.how, ProgramEnded::How::kHalted);
  }
  EXPECT_EQ(tries, 4);
  EXPECT_NE(vm.screen.Text(16, 1).find("Codigo de Error:    55"), std::string::npos) << vm.screen.Text(16, 1);
}

}  // namespace
}  // namespace recovery
