// The work-file reader over arbitrary bytes: whatever a damaged or foreign file
// holds, opening, reading (one notice or many at a time) and rebuilding it must
// neither crash nor find notices the file does not hold.
//
// Input: one byte that says where the work file ends and the rebuild file
// begins (255: no rebuild file), then the bytes of both.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "core/notice_reader.h"
#include "core/records.h"
#include "core/work_file.h"
#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = data[0] == 255 ? bytes.size() : bytes.size() * data[0] / 255;

  platform::VirtualMachine vm;
  console::Console console(vm.screen, vm.keyboard);
  recovery::Recovery recovery(console, vm.machine, {"PELDRANO", "AVISO", "Programa: PELDRANO", false});
  vm.files.Contents(platform::Place::kCurrentDirectory, "MOV.REI") = bytes.substr(0, split);
  if (data[0] != 255) vm.files.Contents(platform::Place::kCurrentDirectory, "REINVO.RAN") = bytes.substr(split);

  core::Record first;
  first.bytes = bytes.substr(0, core::kRecordLength);
  first.bytes.resize(core::kRecordLength, ' ');
  core::DecodeHeader(first);

  // In memory nothing fails, so the error handler is never called: a device
  // step that reaches it ends the run with an exception, and the fuzzer with it.
  core::WorkFile workFile(vm.files, recovery, "MOV.REI", "REINVO.RAN");
  int records = workFile.Open();
  core::EmployerHeader header = workFile.ReadHeader();
  int read = 0;
  int live = 0;
  core::Record notice;
  for (int n = 1; n <= header.noticeCount && workFile.ReadNotice(n, notice); ++n) {
    Require(notice.bytes.size() == static_cast<size_t>(core::kRecordLength));
    if (!core::IsDeleted(notice)) ++live;
    ++read;
  }
  Require(read <= (records > 0 ? records - 1 : 0));

  // Read many at a time, the same notices come, and no others.
  core::NoticeReader reader(workFile, header.noticeCount, recovery::kRebuildReadNotice);
  core::Record one;
  int given = 0;
  for (core::Record many; reader.Next(many); ++given) Require(workFile.ReadNotice(given + 1, one) && one == many);
  Require(given == read);

  int kept = workFile.Rebuild(header, std::string(36, '*'), nullptr);
  Require(kept == live);
  Require(workFile.Open() == kept + 1);
  Require(workFile.ReadHeader().noticeCount == kept);
  workFile.Close();
  return 0;
}
