// Where the printer's bytes go. LPT1 names the sink; by default the file
// LPT1.PRN in the current directory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// A plain file that receives, appended job after job, exactly the bytes a
// printer would get, whatever failures come between.
//
// The units of a job wait in memory and go out a buffer at a time, since one
// write per line costs more than making the listing. A printer's bytes are not
// work the operator believes stored: what is held when the machine stops goes
// with an unfinished listing, which is printed again from the diskette anyway.
//
// A Write or EndJob that answers with a code has taken nothing of its unit:
// the units held before it stay held, and a buffer that failed part-way is cut
// back to where it began in the file (from a device, which cannot take bytes
// back, the buffer keeps only what it did not print). The caller's retry then
// sends the same unit, or ends the job, again.
//
// A sink that cannot take bytes answers with a printer code, so that the
// operator is asked to fix it and the unit is sent again: a full disk is 27
// (out of paper), a refusal to write (permissions, read-only) 25 (device fault),
// anything else 24 (device time-out). A file removed under the job, its folder
// with it, is 24 too: it is made again at the retry and receives every unit
// not yet written out.
class FilePrinter : public Printer {
 public:
  static constexpr size_t kHeldBytes = kTransferBytes;

  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  // Writes out what is still held, failures ignored, as an unbuffered printer
  // would have printed it.
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  int BeginJob() override;
  // Opens the file first when no job was begun, or when the job's open failed.
  // Holds the unit, writing out first what is held when both would pass
  // kHeldBytes; a unit longer than that is held alone.
  int Write(std::string_view bytes) override;
  // Writes out what is held, flushes the job's bytes to the disk and closes
  // the file.
  int EndJob() override;

 private:
  int OpenSink();
  int WriteHeld();
  std::string path_;
  int fd_ = -1;
  std::string held_;
};

// The sink for an LPT1 value: a file, a PDF, or a CUPS queue. jobTitle names
// the jobs in a queue. The PDF and the queues are sinks of the printing
// module (printer_sinks.h), loaded at their first job.
std::unique_ptr<Printer> MakePrinterFor(std::string_view target, std::string_view jobTitle = "LISTADO");

// The sink LPT1 names, or LPT1.PRN in the current directory; jobs in a queue
// are named after the running program.
std::unique_ptr<Printer> MakePrinter();

}  // namespace platform
