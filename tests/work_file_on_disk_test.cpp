// The work file's lock on the real file system, where a lock belongs to one
// open file and a name can be made to point at another.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/work_file.h"
#include "platform/linux/files.h"
#include "platform/linux/test_folder.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

struct Program {
  explicit Program(const std::string& folder, platform::KeyScript keys = {})
      : vm(std::move(keys)),
        files(folder, folder + "/A"),
        machine{vm.screen, vm.keyboard, vm.speaker, vm.clock, files, vm.printer, vm.programs},
        console(vm.screen, vm.keyboard),
        recovery(console, machine, {"PELDRANO", "T", "V", false}),
        workFile(files, recovery, "MOV.REI", "REINVO.RAN") {}
  platform::VirtualMachine vm;
  platform::LinuxFiles files;
  platform::Machine machine;
  console::Console console;
  recovery::Recovery recovery;
  WorkFile workFile;
};

// After option 2 the rebuilt file holds the lock under the work file's name:
// the next option opens it as this run's, and a second program is kept out.
TEST(WorkFileOnDisk, TheLockFollowsTheRebuiltFileAndStillKeepsASecondProgramOut) {
  platform::ScratchFolder folder;
  Program first(folder.Path());
  ASSERT_TRUE(first.workFile.Lock());
  first.workFile.Open();
  EmployerHeader header;
  header.registration = "A123456789";
  first.workFile.WriteHeader(header, std::string(36, '*'));
  Record live, deleted;
  live.Set(0, 10, "1234567890");
  header.noticeCount = 2;
  ASSERT_TRUE(first.workFile.AppendNotice(1, live));
  ASSERT_TRUE(first.workFile.AppendNotice(2, deleted));
  EXPECT_EQ(first.workFile.Rebuild(header, std::string(36, '*'), nullptr), 1);

  EXPECT_EQ(first.workFile.Open(), 2) << first.vm.screen.Dump();
  first.workFile.Close();
  Program second(folder.Path());
  EXPECT_FALSE(second.workFile.Lock());
}

}  // namespace
}  // namespace core
