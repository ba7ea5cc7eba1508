// Where the printer's bytes go on Windows. LPT1 names the sink: "lp:NAME" is
// an installed printer by its name ("lp:" the default printer), anything else
// a file; by default the file IMPRESORA.PRN in the current folder (LPT1.PRN,
// as on Linux, is the parallel port's device name to Windows).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// A plain file that receives, appended job after job, exactly the bytes a
// printer would get. Each unit is written whole when it is sent: a unit that
// fails part-way is cut back off the file, so that the retry sends it once.
class WindowsFilePrinter : public Printer {
 public:
  explicit WindowsFilePrinter(std::string path) : path_(std::move(path)) {}
  ~WindowsFilePrinter() override;
  WindowsFilePrinter(const WindowsFilePrinter&) = delete;
  WindowsFilePrinter& operator=(const WindowsFilePrinter&) = delete;

  int BeginJob() override;
  int Write(std::string_view bytes) override;
  // Flushes the job's bytes to the disk and closes the file.
  int EndJob() override;

 private:
  int OpenSink();
  void CloseSink();
  std::string path_;
  void* handle_ = nullptr;
};

// The pages of a listing: lines of CP437 bytes without their line ends, a new
// page at each form feed. A form feed at the very end opens no empty page.
std::vector<std::vector<std::string>> PagesOf(std::string_view bytes);

// A printer installed in Windows, through the print spooler: the job's lines
// drawn in a monospaced font on landscape pages, a page per form feed, so that
// any printer takes them, the print-to-PDF printer too.
//
// The job is held until EndJob and sent as one document. A spooler that
// fails (printer gone, paused, out of paper, a PDF file refused) gives the
// printer's time-out code and cancels the document, so nothing is half
// printed; the job stays held and the retry sends it whole.
class SpoolerPrinter : public Printer {
 public:
  // "" is the default printer.
  explicit SpoolerPrinter(std::string name) : name_(std::move(name)) {}
  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;

 private:
  int Print();
  std::string name_;
  std::string job_;
  bool begun_ = false;
};

// The sink for an LPT1 value.
std::unique_ptr<Printer> MakeWindowsPrinterFor(std::string_view target);
// The sink LPT1 names, or IMPRESORA.PRN in the current folder.
std::unique_ptr<Printer> MakeWindowsPrinter();

}  // namespace platform
