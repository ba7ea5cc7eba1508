// Where the printer's bytes go. LPT1 names the sink; by default the file
// LPT1.PRN in the current directory.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// A plain file that receives, appended job after job, exactly the bytes a
// printer would get. Each Write reaches the file whole or not at all: a write
// that fails part-way is cut back to where the unit began, so the retried Write
// neither duplicates nor loses a byte.
//
// A sink that cannot take bytes answers with a printer code, so that the
// operator is asked to fix it and the unit is sent again: a full disk is 27
// (out of paper), a refusal to write (permissions, read-only) 25 (device fault),
// anything else, a missing directory included, 24 (device time-out).
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  int BeginJob() override;
  // Opens the file first when no job was begun, or when the job's open failed.
  int Write(std::string_view bytes) override;
  // Flushes the job's bytes to the disk and closes the file.
  int EndJob() override;

 private:
  int OpenSink();
  std::string path_;
  int fd_ = -1;
};

// The sink for an LPT1 value (a path to a file).
std::unique_ptr<Printer> MakePrinterFor(std::string_view target);

// The sink LPT1 names, or LPT1.PRN in the current directory.
std::unique_ptr<Printer> MakePrinter();

}  // namespace platform
