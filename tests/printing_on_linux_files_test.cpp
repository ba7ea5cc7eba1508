// The listing against the real file system: a diskette file that is a
// symbolic link is refused and nothing behind it reaches the paper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/printing.h"
#include "core/test_listing_file.h"
#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using namespace test::listing;
using platform::Keys;

// The operator's key, while row 23 asks for something, removes what is refused.
class RemovesOnRequest : public platform::Keyboard {
 public:
  RemovesOnRequest(platform::Keyboard& keys, const platform::VirtualScreen& screen, std::string path)
      : keys_(keys), screen_(screen), path_(std::move(path)) {}
  std::string Poll() override { return keys_.Poll(); }
  std::string Wait() override {
    if (screen_.Text(23, 1) != std::string(80, ' ')) {
      asked = screen_.Text(23, 1, 42);
      std::filesystem::remove(path_);
    }
    return keys_.Wait();
  }
  std::string asked;

 private:
  platform::Keyboard& keys_;
  const platform::VirtualScreen& screen_;
  std::string path_;
};

TEST(Printing, ADisketteFileThatIsALinkIsRefusedAndNothingBehindItIsPrinted) {
  platform::ScratchFolder scratch;
  std::filesystem::create_directories(scratch.Sub("A"));
  std::ofstream(scratch.Sub("payroll.txt")) << File(3);
  std::filesystem::create_symlink(scratch.Sub("payroll.txt"), scratch.Sub("A/LINEAS.DAT"));
  platform::LinuxFiles files(scratch.Path(), scratch.Sub("A"));
  platform::VirtualMachine vm(Keys("Sxx"));
  RemovesOnRequest keys(vm.keyboard, vm.screen, scratch.Sub("A/LINEAS.DAT"));
  platform::Machine machine{vm.screen, keys, vm.speaker, vm.clock, files, vm.printer, vm.programs};
  ProgramProfile profile = TestProfile();
  console::Console con(vm.screen, keys);
  recovery::Recovery recovery(con, machine, profile.termination);
  WorkFile workFile(files, recovery, profile.workFile, profile.rebuildFile);
  CaptureSession session(machine, con, profile, recovery, workFile);
  PrintingProcedure(session);
  EXPECT_EQ(keys.asked, "ARCHIVO RECHAZADO: ES UN ENLACE SIMBOLICO.");
  EXPECT_EQ(vm.printer.paper, "");
  EXPECT_EQ(vm.screen.Text(11, 18, 23), "NO HAY LINEAS DE PRUEBA") << vm.screen.Dump();
  EXPECT_EQ(vm.keyboard.Remaining(), 0u);
}

}  // namespace
}  // namespace core
