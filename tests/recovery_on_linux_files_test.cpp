// The error handler against the real file system: a missing drive A asked
// for and a symbolic link under a fixed name refused, each step going on once
// the operator has put it right.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace recovery {
namespace {

using platform::VirtualMachine;

const TerminationTexts kReentryTexts{"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO",
                                     "Programa: PELDRANO         Version: ENERO/96", false};
constexpr auto kWriteDiskette = static_cast<Statement>(56020);

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// A keyboard whose key press also does something in the world, as the operator
// does when asked to put the diskette in.
struct ActingKeyboard : platform::Keyboard {
  std::function<void()> act;
  std::string Poll() override { return ""; }
  std::string Wait() override {
    act();
    return "x";
  }
};

TEST(ErrorRecovery, AMissingDriveAIsAskedForAndTheStepGoesOnOnceItIsThere) {
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("recovery_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  platform::LinuxFiles files(root.string(), (root / "A").string());
  VirtualMachine vm;
  ActingKeyboard keyboard;
  keyboard.act = [&] { std::filesystem::create_directory(root / "A"); };
  platform::Machine machine{vm.screen, keyboard, vm.speaker, vm.clock, files, vm.printer, vm.programs};
  console::Console console(vm.screen, keyboard);
  Recovery recovery(console, machine, kReentryTexts);

  int handle = -1;
  RunDeviceStep(recovery, kWriteDiskette, [&] {
    return files.Open(platform::Place::kDriveA, "REINGRES", platform::OpenMode::kCreateTruncate, handle);
  });
  EXPECT_EQ(vm.screen.bells, 1);
  EXPECT_TRUE(std::filesystem::exists(root / "A" / "REINGRES"));
  files.CloseAll();
  std::filesystem::remove_all(root);
}

TEST(ErrorRecovery, ALinkUnderAFixedNameIsNamedOnRow23AndTheStepGoesOnOnceItIsRemoved) {
  platform::ScratchFolder scratch;
  std::filesystem::create_directories(scratch.Sub("elsewhere"));
  std::ofstream(scratch.Sub("elsewhere/payroll")) << "not ours";
  std::filesystem::create_symlink(scratch.Sub("elsewhere/payroll"), scratch.Sub("MOV.REI"));
  platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
  VirtualMachine vm;
  ActingKeyboard keyboard;
  std::string row23;
  keyboard.act = [&] {
    row23 = vm.screen.Text(23, 1);
    std::filesystem::remove(scratch.Sub("MOV.REI"));
  };
  platform::Machine machine{vm.screen, keyboard, vm.speaker, vm.clock, files, vm.printer, vm.programs};
  console::Console console(vm.screen, keyboard);
  Recovery recovery(console, machine, kReentryTexts);
  int handle = -1;
  RunDeviceStep(recovery, kWriteDiskette, [&] {
    return files.Open(platform::Place::kCurrentDirectory, "MOV.REI", platform::OpenMode::kReadWriteCreate, handle);
  });
  EXPECT_EQ(row23, Padded("ARCHIVO RECHAZADO: ES UN ENLACE SIMBOLICO. Quitelo y oprima cualquier tecla"));
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch.Sub("MOV.REI")));
  std::ifstream kept(scratch.Sub("elsewhere/payroll"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not ours");
  files.CloseAll();
}

}  // namespace
}  // namespace recovery
