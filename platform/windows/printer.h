// Where the printer's bytes go on Windows. LPT1 names the sink: "lp:NAME" is
// an installed printer by its name ("lp:" the default printer), anything else
// a file; by default the file IMPRESORA.PRN in the current folder (LPT1.PRN,
// as on Linux, is the parallel port's device name to Windows).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/windows/settings.h"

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

// The spooler calls of a SpoolerPrinter, each answering 0 or the Win32
// error, replaceable so that a test can play any state of a printer and its job.
class SpoolerCalls {
 public:
  struct PrinterState {
    uint32_t status = 0;      // PRINTER_STATUS_* bits
    uint32_t attributes = 0;  // PRINTER_ATTRIBUTE_* bits ("use printer offline")
  };
  struct JobState {
    bool present = false;  // the spooler still holds the job
    uint32_t status = 0;   // JOB_STATUS_* bits
    uint32_t pagesPrinted = 0;
    std::string words;  // what the spooler or its port says of the job, UTF-8
  };
  virtual ~SpoolerCalls() = default;
  virtual uint32_t DefaultPrinter(std::wstring& name);
  virtual uint32_t Printer(const std::wstring& name, PrinterState& state);
  // Draws the pages as one document; `job` is the spooler's number for it.
  virtual uint32_t Print(const std::wstring& name, const std::vector<std::vector<std::string>>& pages, uint32_t& job);
  virtual uint32_t Job(const std::wstring& name, uint32_t job, JobState& state);
  virtual uint32_t Cancel(const std::wstring& name, uint32_t job);
  virtual uint64_t Milliseconds();
  virtual void Sleep(int milliseconds);
  // Whether the program is asked to end (the window closed, Ctrl+Break).
  virtual bool Stopping();
};

// A printer installed in Windows, through the print spooler: the job's lines
// drawn in a monospaced font on landscape pages, a page per form feed, so that
// any printer takes them, the print-to-PDF printer too.
//
// The job is held until EndJob and sent as one document. The printer's state
// is read before the document is sent and the job's after, until the spooler
// has printed it: a printer or job that is paused, offline, out of paper, in
// error or needing a hand (door open, paper jammed) is 24, 25 or 27 with the
// spooler's words, and so is a job that makes no progress for a while. A
// failed job is cancelled, so nothing is half printed and the retry, which
// sends the held job whole, prints the listing once.
class SpoolerPrinter : public Printer {
 public:
  // How long a job may stand still (no page printed, no change of state)
  // before the printer is taken for unreachable: the LPT1_WAIT setting's
  // seconds (1 to kLongestWaitSeconds), else kWaitSeconds, as on Linux.
  static constexpr int kWaitSeconds = 60;
  static constexpr int kLongestWaitSeconds = 3600;
  static constexpr int kPollMilliseconds = 250;

  // "" is the default printer.
  explicit SpoolerPrinter(std::string name) : SpoolerPrinter(std::move(name), ownCalls_, WaitSeconds(Setting(L"LPT1_WAIT"))) {}
  SpoolerPrinter(std::string name, SpoolerCalls& calls, int waitSeconds = kWaitSeconds)
      : name_(std::move(name)), calls_(calls), waitMilliseconds_(waitSeconds * 1000) {}
  // The seconds a setting names, or kWaitSeconds.
  static int WaitSeconds(const std::optional<std::string>& setting);
  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;
  std::string FailureReason() const override { return reason_; }

 private:
  int Print();
  int Refused(int code, const std::wstring& printer, std::string words);
  int CheckPrinter(const std::wstring& printer);
  int Follow(const std::wstring& printer, uint32_t job);
  std::string name_;
  SpoolerCalls ownCalls_;
  SpoolerCalls& calls_;
  std::string job_;
  bool begun_ = false;
  std::string reason_;
  int waitMilliseconds_;
};

// What a printer's or a job's state says: kOk when nothing is wrong, else the
// code and the spooler's condition in words.
struct SpoolerCondition {
  int code = 0;
  const char* words = "";
};
SpoolerCondition PrinterCondition(const SpoolerCalls::PrinterState& state);
SpoolerCondition JobCondition(uint32_t status);

// The sink for an LPT1 value.
std::unique_ptr<Printer> MakeWindowsPrinterFor(std::string_view target);
// The value of LPT1 that names the Windows default printer; the installer
// stores LPT1 empty for it, which means the same.
inline constexpr std::string_view kDefaultPrinter = "lp:";
// The sink the LPT1 setting names (stored empty: the default printer), or
// without one IMPRESORA.PRN in the current folder.
std::unique_ptr<Printer> MakeWindowsPrinter(const wchar_t* settingsKey = kSettingsKey);

}  // namespace platform
