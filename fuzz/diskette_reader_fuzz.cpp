// Any bytes as a diskette file: the reader must give lines that rebuild the
// file up to its end-of-file byte, and option 3 of every capture program must list it
// without a crash, ending any paper it prints with a form feed and letting no
// control byte of the file through to the printer.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/diskette_reader.h"
#include "core/printing.h"
#include "platform/virtual/virtual_machine.h"
#include "programs/capture_programs.h"

namespace {

void CheckReader(const std::string& bytes, size_t bufferBytes) {
  core::DisketteReader reader(
      [&](int64_t offset, std::span<uint8_t> out) {
        size_t from = std::min(static_cast<size_t>(offset), bytes.size());
        size_t got = std::min(out.size(), bytes.size() - from);
        std::memcpy(out.data(), bytes.data() + from, got);
        return got;
      },
      bufferBytes);
  std::string rebuilt;
  bool cut = false;
  for (std::string line; reader.Next(line);) {
    if (line.size() > core::DisketteReader::kKeptPerLine) __builtin_trap();
    if (line.find("\r\n") != std::string::npos || line.find('\x1A') != std::string::npos) __builtin_trap();
    cut = cut || line.size() == core::DisketteReader::kKeptPerLine;
    rebuilt += line + "\r\n";
  }
  if (cut) return;
  std::string expected = bytes.substr(0, bytes.find('\x1A'));
  // The last line may lack its line end in the file.
  if (rebuilt != expected && rebuilt != expected + "\r\n") __builtin_trap();
}

void CheckListing(const std::string& bytes, const core::ProgramProfile& profile) {
  platform::VirtualMachine vm(platform::Keys("SS\rS"));
  console::Console con(vm.screen, vm.keyboard);
  recovery::Recovery recovery(con, vm.machine, profile.termination);
  core::WorkFile workFile(vm.files, recovery, profile.workFile, profile.rebuildFile);
  core::CaptureSession session(vm.machine, con, profile, recovery, workFile);
  vm.files.Contents(platform::Place::kDriveA, profile.disketteFile) = bytes;
  try {
    core::PrintingProcedure(session);
  } catch (const platform::ProgramEnded&) {
    return;  // a file too short to list waits for one more key than was typed
  }
  const std::string& paper = vm.printer.paper;
  if (paper.empty()) return;  // no usable file: nothing is printed
  if (paper.back() != '\f') __builtin_trap();
  for (unsigned char c : paper)
    if (c < 32 && c != '\r' && c != '\n' && c != '\f') __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t bufferBytes = 1 + data[0] % 200;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckReader(bytes, bufferBytes);
  for (const core::CaptureProgram* program : programs::CapturePrograms()) CheckListing(bytes, program->profile);
  return 0;
}
