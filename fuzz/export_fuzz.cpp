// Any bytes as a capture program's work file, exported by option 2: a live
// notice that could not have been typed stops the export with nothing written;
// otherwise, whatever a foreign file holds, the diskette file must be lines of exactly
// 168 characters and CR LF, one a live notice the file really holds and then
// the summary line counting them, and the rebuilt work file must hold the
// header and those notices alone.
//
// Input: one byte that picks the program of the list (0: PELDRANO, 1: TORVELIS,
// 2: CUSTAVEN, and round again), then the work file's bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/diskette_file.h"
#include "core/notice_columns.h"
#include "core/notice_screen.h"
#include "core/records.h"
#include "core/test_session.h"
#include "programs/capture_programs.h"

#define REQUIRE(condition)          \
  do {                              \
    if (!(condition)) __builtin_trap(); \
  } while (false)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const core::ProgramProfile& profile = programs::PickedBy(data[0])->profile;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // "S" and Enter to write the file, the diskette put in, and taken out.
  core::test::TestSession t(profile, platform::Keys("S\rSS"));
  platform::VirtualMachine& vm = t.vm;
  t.OpenWorkFile(bytes);
  t.workFile.Close();

  // What the file holds: its header and its whole notice records up to the
  // count, a count that is negative or beyond them standing for all of them.
  const int records = static_cast<int>(bytes.size() / core::kRecordLength);
  core::Record first;
  first.bytes = bytes.substr(0, core::kRecordLength);
  first.bytes.resize(core::kRecordLength, ' ');
  const core::EmployerHeader header = core::DecodeHeader(first);
  const int held = std::min(records - 1, core::kMaximumNotices);
  const int counted = header.noticeCount < 0 || header.noticeCount > held ? held : header.noticeCount;
  std::vector<core::Record> live;
  bool damaged = false;
  for (int n = 1; n <= counted; ++n) {
    core::Record notice;
    notice.bytes = bytes.substr(static_cast<size_t>(n) * core::kRecordLength, core::kRecordLength);
    if (core::IsDeleted(notice)) continue;
    live.push_back(notice);
    if (profile.noticeScreen != nullptr && core::HasFileColumns(*profile.noticeScreen) &&
        core::FirstFault(*profile.noticeScreen, notice, vm.clock.Today()))
      damaged = true;
  }

  try {
    core::DisketteFileProcedure(t.session);
  } catch (const platform::ProgramEnded&) {
    return 0;  // no header to write from: the screen waits for one more key
  }
  if (records == 0) return 0;
  if (damaged) {
    // A notice no one could have typed is shown to the operator, never
    // written: nothing reaches drive A and the work file stays as it was.
    REQUIRE(!vm.files.Has(platform::Place::kDriveA, profile.disketteFile));
    REQUIRE(vm.files.Contents(platform::Place::kCurrentDirectory, profile.workFile) == bytes);
    return 0;
  }

  REQUIRE(vm.files.Has(platform::Place::kDriveA, profile.disketteFile));
  const std::string& diskette = vm.files.Contents(platform::Place::kDriveA, profile.disketteFile);
  REQUIRE(diskette.size() == (live.size() + 1) * 170);
  for (size_t i = 0; i <= live.size(); ++i) {
    const std::string line = diskette.substr(i * 170, 168);
    REQUIRE(diskette.compare(i * 170 + 168, 2, "\r\n") == 0);
    REQUIRE(line.back() == '9');
    REQUIRE(line.compare(133, 5, header.guideFirst + header.guideSecond) == 0);
    if (i < live.size()) REQUIRE(line.compare(11, 10, live[i].bytes, 0, 10) == 0);
  }
  const std::string count = std::to_string(live.size());
  REQUIRE(diskette.compare(live.size() * 170, 13, std::string(13, '*')) == 0);
  REQUIRE(diskette.compare(live.size() * 170 + 62 - count.size(), count.size(), count) == 0);

  const std::string& rebuilt = vm.files.Contents(platform::Place::kCurrentDirectory, profile.workFile);
  REQUIRE(rebuilt.size() == (live.size() + 1) * core::kRecordLength);
  for (size_t i = 0; i < live.size(); ++i) {
    core::Record copied;
    copied.bytes = rebuilt.substr((i + 1) * core::kRecordLength, core::kRecordLength);
    core::Record expected;
    profile.RebuildCopy(live[i], expected);
    REQUIRE(copied == expected);
  }
  return 0;
}
