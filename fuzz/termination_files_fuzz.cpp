// CUSTAVEN's two files over arbitrary bytes. As BAJA.RAN, option 2 must write a
// BAJAS02.DAT of whole 168-character lines, one per live notice the file holds
// and the summary counting them, and rebuild the work file to the header and
// those notices. As BAJAS02.DAT, option 3 must print nothing unless the
// diskette's first line carries the work file's registration and guide first
// part, and otherwise print lines no wider than the listing's widest, with no
// control byte but the line ends and a final form feed.
//
// Input: one byte whose low bit chooses the file (0: BAJA.RAN, 1: BAJAS02.DAT),
// then the file's bytes. As BAJA.RAN without a whole header, option 2 writes
// nothing and leaves no work file behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/diskette_file.h"
#include "core/notice_columns.h"
#include "core/notice_screen.h"
#include "core/printing.h"
#include "core/records.h"
#include "core/session.h"
#include "core/work_file.h"
#include "platform/virtual/virtual_machine.h"
#include "termination/program.h"

namespace {

using platform::Place;

// The line of the broken expectation comes first in the fuzzer's report.
void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "expectation of line %d broken\n", line);
  std::abort();
}

struct Custaven {
  explicit Custaven(platform::KeyScript keys)
      : vm(std::move(keys)),
        console(vm.screen, vm.keyboard),
        recovery(console, vm.machine, profile.termination),
        workFile(vm.files, recovery, profile.workFile, profile.rebuildFile),
        session(vm.machine, console, profile, recovery, workFile) {}
  std::string& File(Place place, const std::string& name) { return vm.files.Contents(place, name); }

  const core::ProgramProfile& profile = termination::Program().profile;
  platform::VirtualMachine vm;
  console::Console console;
  recovery::Recovery recovery;
  core::WorkFile workFile;
  core::CaptureSession session;
};

void ExportWorkFile(const std::string& bytes) {
  // Go on, the diskette is in, the diskette is out.
  Custaven c(platform::Keys("S\rSs"));
  c.File(Place::kCurrentDirectory, "BAJA.RAN") = bytes;
  c.session.recordCount = c.workFile.Open();
  const bool hasHeader = c.session.recordCount > 0;
  int live = 0;
  bool damaged = false;
  core::Record notice;
  for (int n = 1; n <= c.workFile.ReadHeader().noticeCount && c.workFile.ReadNotice(n, notice); ++n) {
    if (core::IsDeleted(notice)) continue;
    ++live;
    if (core::FirstFault(*c.profile.noticeScreen, notice, c.vm.clock.Today())) damaged = true;
  }
  c.workFile.Close();
  core::DisketteFileProcedure(c.session);
  if (!hasHeader) {
    // Nothing to write from: no file on drive A, and the work file is left
    // as it was (an empty one is the running program's lock, which leaving
    // for the launcher removes; a piece of a header is nobody's to drop).
    Require(!c.vm.files.Has(Place::kDriveA, "BAJAS02.DAT"));
    Require(c.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN") &&
            c.File(Place::kCurrentDirectory, "BAJA.RAN") == bytes);
    return;
  }
  if (damaged) {
    // A notice no one could have typed is shown, never written.
    Require(!c.vm.files.Has(Place::kDriveA, "BAJAS02.DAT"));
    Require(c.File(Place::kCurrentDirectory, "BAJA.RAN") == bytes);
    return;
  }
  const std::string& diskette = c.File(Place::kDriveA, "BAJAS02.DAT");
  Require(diskette.size() == static_cast<size_t>(live + 1) * 170);
  for (size_t at = 0; at < diskette.size(); at += 170) {
    Require(diskette.compare(at + 167, 3, "9\r\n") == 0);
    if (at + 170 < diskette.size()) Require(diskette.compare(at + 131, 2, "02") == 0);
  }
  const std::string summary = diskette.substr(diskette.size() - 170);
  Require(summary.compare(0, 13, "*************") == 0);
  Require(std::atoi(summary.substr(56, 6).c_str()) == live);
  Require(c.workFile.Open() == live + 1);
  Require(c.workFile.ReadHeader().noticeCount == live);
  c.workFile.Close();
}

void ListDiskette(const std::string& bytes) {
  // The diskette is in, S to print, the diskette is out (or any key after a refusal).
  Custaven c(platform::Keys("SS\rS"));
  // A work file whose header the diskette matches when its first line is long
  // enough, so that most inputs get past the check.
  core::EmployerHeader header;
  std::string first = bytes.substr(0, bytes.find("\r\n"));
  first.resize(168, ' ');
  header.registration = first.substr(0, 10);
  header.guideFirst = first.substr(133, 2);
  c.File(Place::kCurrentDirectory, "BAJA.RAN") = core::EncodeHeader(header, c.profile.headerFiller).bytes;
  c.File(Place::kDriveA, "BAJAS02.DAT") = bytes;
  try {
    core::PrintingProcedure(c.session);
  } catch (const platform::ProgramEnded&) {
    return;  // a file too short to list waits for one more key than was typed
  }
  const std::string& paper = c.vm.printer.paper;
  if (paper.empty()) return;
  Require(paper.back() == '\f');
  size_t column = 0;
  for (unsigned char ch : paper) {
    Require(ch >= 32 || ch == '\r' || ch == '\n' || ch == '\f');
    column = ch == '\n' || ch == '\f' ? 0 : column + 1;
    Require(column <= 118 + 1);  // the widest line, and its CR
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    ListDiskette(bytes);
  } else {
    ExportWorkFile(bytes);
  }
  return 0;
}
