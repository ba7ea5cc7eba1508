#include "platform/windows/printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <optional>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/windows/console.h"
#include "platform/windows/errors.h"
#include "platform/windows/settings.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

// A failed call that left no error code becomes a general failure, so zero is never passed on as
// an error. Call it before CloseSink, since closing the handle may replace the thread's last
// error.
uint32_t LastError() {
  DWORD error = GetLastError();
  return error == 0 ? ERROR_GEN_FAILURE : error;
}

}  // namespace

WindowsFilePrinter::~WindowsFilePrinter() { CloseSink(); }

int WindowsFilePrinter::OpenSink() {
  if (handle_ != nullptr) return kOk;
  // OPEN_ALWAYS creates a missing file and keeps the bytes of an existing one. GENERIC_WRITE alone
  // does not grant the attribute access that GetFileSizeEx needs in Write.
  HANDLE h = CreateFileW(Widen(path_).c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW fails with INVALID_HANDLE_VALUE, not null. Returning before the assignment keeps
  // nullptr as the one mark of a closed sink.
  if (h == INVALID_HANDLE_VALUE) return WindowsPrinterCode(LastError());
  handle_ = h;
  return kOk;
}

void WindowsFilePrinter::CloseSink() {
  if (handle_ != nullptr) CloseHandle(handle_);
  handle_ = nullptr;
}

int WindowsFilePrinter::BeginJob() { return OpenSink(); }

int WindowsFilePrinter::Write(std::string_view bytes) {
  if (int code = OpenSink()) return code;
  // Each unit goes at the end as the file stands now, so a unit cut back
  // after a failure leaves no gap.
  LARGE_INTEGER before{};
  // This size is both the unit's first offset and the length the file goes back to if the unit
  // fails.
  if (!GetFileSizeEx(handle_, &before)) {
    uint32_t error = LastError();
    CloseSink();
    return WindowsPrinterCode(error);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    // WriteFile counts in a DWORD, so the size is capped at 1 MiB before the narrowing: a unit of
    // 2.5 MiB goes out in three calls.
    DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
    uint64_t at = static_cast<uint64_t>(before.QuadPart) + done;
    // The handle is synchronous, so the structure just carries the position: offset 0x100000005
    // splits into Offset 5 and OffsetHigh 1.
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    BOOL ok = WriteFile(handle_, bytes.data() + done, want, &put, &where);
    // A write that succeeds with no bytes would keep this loop turning forever, so it counts as a
    // full disk.
    if (!ok || put == 0) {
      uint32_t error = ok ? ERROR_DISK_FULL : LastError();
      // With done at 0 no earlier piece went in. If a file of 100 bytes took 1 MiB and the next
      // piece failed, its end goes back to 100.
      if (done > 0) {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile = before;
        SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end);
      }
      // The retry opens the file again, made anew if it was removed meanwhile.
      CloseSink();
      return WindowsPrinterCode(error);
    }
    done += put;
  }
  return kOk;
}

int WindowsFilePrinter::EndJob() {
  if (handle_ == nullptr) return kOk;
  // A device (a port, NUL) cannot be flushed and has taken its bytes all the same.
  if (!FlushFileBuffers(handle_) && GetFileType(handle_) == FILE_TYPE_DISK) {
    uint32_t error = LastError();
    CloseSink();
    return WindowsPrinterCode(error);
  }
  CloseSink();
  return kOk;
}

// lineOpen tells a blank line from no line at all. In "UNO\r\n\f" the line feed stores UNO and
// closes the line, so the form feed adds no blank line; the page it opens is empty and is dropped
// at the end. Empty input gives one page without lines.
std::vector<std::vector<std::string>> PagesOf(std::string_view bytes) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  bool lineOpen = false;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      pages.back().push_back(std::move(line));
      line.clear();
      lineOpen = false;
    } else if (c == '\f') {
      if (lineOpen) pages.back().push_back(std::move(line));
      line.clear();
      lineOpen = false;
      pages.emplace_back();
    } else {
      line += c;
      lineOpen = true;
    }
  }
  if (lineOpen) pages.back().push_back(std::move(line));
  // Just one empty page is dropped: "A\f\f" still gives A and a blank page.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

uint32_t SpoolerCalls::DefaultPrinter(std::wstring& name) {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return LastError();
  name.assign(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return LastError();
  name.resize(size > 0 ? size - 1 : 0);
  return 0;
}

uint32_t SpoolerCalls::Printer(const std::wstring& name, PrinterState& state) {
  HANDLE printer = nullptr;
  std::wstring named = name;
  if (!OpenPrinterW(named.data(), &printer, nullptr)) return LastError();
  DWORD size = 0;
  GetPrinterW(printer, 2, nullptr, 0, &size);
  std::vector<uint8_t> info(size);
  uint32_t error = 0;
  if (size == 0 || !GetPrinterW(printer, 2, info.data(), size, &size)) {
    error = LastError();
  } else {
    const auto* two = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    state.status = two->Status;
    state.attributes = two->Attributes;
  }
  ClosePrinter(printer);
  return error;
}

uint32_t SpoolerCalls::Job(const std::wstring& name, uint32_t job, JobState& state) {
  HANDLE printer = nullptr;
  std::wstring named = name;
  if (!OpenPrinterW(named.data(), &printer, nullptr)) return LastError();
  DWORD size = 0;
  GetJobW(printer, job, 1, nullptr, 0, &size);
  std::vector<uint8_t> info(size);
  uint32_t error = 0;
  state = {};
  if (size == 0 || !GetJobW(printer, job, 1, info.data(), size, &size)) {
    error = LastError();
    // A job the spooler no longer knows is one it is done with.
    if (error == ERROR_INVALID_PARAMETER) error = 0;
  } else {
    const auto* one = reinterpret_cast<const JOB_INFO_1W*>(info.data());
    state.present = true;
    state.status = one->Status;
    state.pagesPrinted = one->PagesPrinted;
    if (one->pStatus != nullptr) state.words = Narrow(one->pStatus);
  }
  ClosePrinter(printer);
  return error;
}

uint32_t SpoolerCalls::Cancel(const std::wstring& name, uint32_t job) {
  HANDLE printer = nullptr;
  std::wstring named = name;
  if (!OpenPrinterW(named.data(), &printer, nullptr)) return LastError();
  uint32_t error = SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE) ? 0 : LastError();
  ClosePrinter(printer);
  return error;
}

uint64_t SpoolerCalls::Milliseconds() { return GetTickCount64(); }

void SpoolerCalls::Sleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

bool SpoolerCalls::Stopping() { return ConsoleEndRequested(); }

int SpoolerPrinter::WaitSeconds(const std::optional<std::string>& setting) {
  if (!setting || setting->empty() || setting->size() > 4) return kWaitSeconds;
  int seconds = 0;
  for (char c : *setting) {
    if (c < '0' || c > '9') return kWaitSeconds;
    seconds = seconds * 10 + (c - '0');
  }
  return seconds >= 1 && seconds <= kLongestWaitSeconds ? seconds : kWaitSeconds;
}

uint32_t SpoolerCalls::Print(const std::wstring& name, const std::vector<std::vector<std::string>>& pages,
                             uint32_t& job) {
  job = 0;
  std::wstring named = name;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(named.data(), &printer, nullptr)) return LastError();
  // The printer's own settings, turned to landscape.
  LONG size = DocumentPropertiesW(nullptr, printer, named.data(), nullptr, nullptr, 0);
  std::vector<uint8_t> settings(size > 0 ? static_cast<size_t>(size) : 0);
  DEVMODEW* mode = settings.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(settings.data());
  if (mode != nullptr && DocumentPropertiesW(nullptr, printer, named.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    mode->dmFields |= DM_ORIENTATION;
  } else {
    mode = nullptr;
  }
  ClosePrinter(printer);
  HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, mode);
  if (dc == nullptr) return LastError();

  size_t columns = 80, rows = 60;
  for (const auto& page : pages) {
    rows = std::max(rows, page.size());
    for (const std::string& line : page) columns = std::max(columns, line.size());
  }
  int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  int cellWidth = std::max(1, static_cast<int>(width / static_cast<int>(columns)));
  int cellHeight = std::max(1, std::min(static_cast<int>(height / static_cast<int>(rows)), cellWidth * 2));
  HFONT font = CreateFontW(cellHeight, cellWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                           L"Courier New");
  HGDIOBJ previous = SelectObject(dc, font);
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = L"Listado";
  int started = StartDocW(dc, &document);
  bool ok = started > 0;
  if (ok) job = static_cast<uint32_t>(started);
  for (size_t p = 0; ok && p < pages.size(); ++p) {
    ok = StartPage(dc) > 0;
    for (size_t r = 0; ok && r < pages[p].size(); ++r) {
      std::wstring text;
      for (char c : pages[p][r]) text += static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(c)));
      ok = text.empty() || TextOutW(dc, 0, static_cast<int>(r) * cellHeight, text.c_str(), static_cast<int>(text.size()));
    }
    ok = ok && EndPage(dc) > 0;
  }
  ok = ok && EndDoc(dc) > 0;
  uint32_t error = ok ? 0 : LastError();
  // A document given up is taken off the queue whole.
  if (!ok && started > 0) AbortDoc(dc);
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return error;
}

SpoolerCondition PrinterCondition(const SpoolerCalls::PrinterState& state) {
  struct Meaning {
    uint32_t bit;
    int code;
    const char* words;
  };
  // Paper first, then what needs a hand on the printer, then what keeps the
  // printer away; the first that holds is the one the operator is told.
  static constexpr Meaning kMeanings[] = {
      {PRINTER_STATUS_PAPER_OUT, kOutOfPaper, "sin papel"},
      {PRINTER_STATUS_PAPER_PROBLEM, kOutOfPaper, "problema con el papel"},
      {PRINTER_STATUS_PAPER_JAM, kDeviceFault, "atasco de papel"},
      {PRINTER_STATUS_DOOR_OPEN, kDeviceFault, "puerta abierta"},
      {PRINTER_STATUS_NO_TONER, kDeviceFault, "sin t\xC3\xB3ner"},
      {PRINTER_STATUS_OUTPUT_BIN_FULL, kDeviceFault, "bandeja de salida llena"},
      {PRINTER_STATUS_USER_INTERVENTION, kDeviceFault, "requiere atenci\xC3\xB3n"},
      {PRINTER_STATUS_OUT_OF_MEMORY, kDeviceFault, "sin memoria"},
      {PRINTER_STATUS_ERROR, kDeviceFault, "en error"},
      {PRINTER_STATUS_PAUSED, kDeviceTimeout, "en pausa"},
      {PRINTER_STATUS_OFFLINE, kDeviceTimeout, "sin conexi\xC3\xB3n"},
      {PRINTER_STATUS_NOT_AVAILABLE, kDeviceTimeout, "no disponible"},
      {PRINTER_STATUS_SERVER_UNKNOWN, kDeviceTimeout, "servidor desconocido"},
      {PRINTER_STATUS_PENDING_DELETION, kDeviceTimeout, "se est\xC3\xA1 quitando"},
  };
  for (const Meaning& m : kMeanings)
    if ((state.status & m.bit) != 0) return {m.code, m.words};
  if ((state.attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0) return {kDeviceTimeout, "usar sin conexi\xC3\xB3n"};
  return {};
}

SpoolerCondition JobCondition(uint32_t status) {
  struct Meaning {
    uint32_t bit;
    int code;
    const char* words;
  };
  static constexpr Meaning kMeanings[] = {
      {JOB_STATUS_PAPEROUT, kOutOfPaper, "sin papel"},
      {JOB_STATUS_DELETING, kDeviceFault, "trabajo cancelado"},
      {JOB_STATUS_DELETED, kDeviceFault, "trabajo cancelado"},
      {JOB_STATUS_USER_INTERVENTION, kDeviceFault, "requiere atenci\xC3\xB3n"},
      {JOB_STATUS_BLOCKED_DEVQ, kDeviceFault, "trabajo bloqueado"},
      {JOB_STATUS_ERROR, kDeviceFault, "error al imprimir"},
      {JOB_STATUS_OFFLINE, kDeviceTimeout, "sin conexi\xC3\xB3n"},
      {JOB_STATUS_PAUSED, kDeviceTimeout, "trabajo en pausa"},
  };
  for (const Meaning& m : kMeanings)
    if ((status & m.bit) != 0) return {m.code, m.words};
  return {};
}

int SpoolerPrinter::BeginJob() {
  // This discards a job still held after a failed EndJob, so a retry must call EndJob alone.
  job_.clear();
  begun_ = true;
  return kOk;
}

int SpoolerPrinter::Write(std::string_view bytes) {
  if (!begun_) BeginJob();
  job_.append(bytes);
  return kOk;
}

int SpoolerPrinter::EndJob() {
  if (!begun_) return kOk;
  reason_.clear();
  if (int code = Print()) return code;
  job_.clear();
  begun_ = false;
  return kOk;
}

// The reason as row 24 shows it: "PRINTER: words", as CUPS's reasons read.
int SpoolerPrinter::Refused(int code, const std::wstring& printer, std::string words) {
  std::string text = Cp437((printer.empty() ? std::string("IMPRESORA") : Narrow(printer)) + ": " + words);
  reason_ = text.substr(0, static_cast<size_t>(kColumns));
  return code;
}

int SpoolerPrinter::CheckPrinter(const std::wstring& printer) {
  SpoolerCalls::PrinterState state;
  if (uint32_t error = calls_.Printer(printer, state))
    return Refused(WindowsPrinterCode(error) == kDeviceFault ? kDeviceFault : kDeviceTimeout, printer,
                   error == ERROR_INVALID_PRINTER_NAME ? "no est\xC3\xA1 instalada" : "no contesta");
  SpoolerCondition condition = PrinterCondition(state);
  return condition.code == kOk ? kOk : Refused(condition.code, printer, condition.words);
}

// Until the spooler is done with the job: gone from its queue, or printed.
int SpoolerPrinter::Follow(const std::wstring& printer, uint32_t job) {
  SpoolerCalls::JobState last;
  uint64_t stillSince = calls_.Milliseconds();
  for (;;) {
    // Ending, the program could not say what became of the job: it goes, as
    // any job not reported printed, rather than come out later unasked.
    if (calls_.Stopping()) return Refused(kDeviceTimeout, printer, "el programa termina");
    SpoolerCalls::JobState state;
    if (calls_.Job(printer, job, state) != 0) return Refused(kDeviceTimeout, printer, "no contesta");
    if (!state.present || (state.status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) != 0) {
      // Gone while being deleted is cancelled from outside, not printed.
      if (!state.present && (last.status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) != 0)
        return Refused(kDeviceFault, printer, "trabajo cancelado");
      return kOk;
    }
    SpoolerCondition condition = JobCondition(state.status);
    if (condition.code != kOk) return Refused(condition.code, printer, state.words.empty() ? condition.words : state.words);
    if (int code = CheckPrinter(printer)) return code;
    if (state.status != last.status || state.pagesPrinted != last.pagesPrinted) stillSince = calls_.Milliseconds();
    if (calls_.Milliseconds() - stillSince >= static_cast<uint64_t>(waitMilliseconds_))
      return Refused(kDeviceTimeout, printer,
                     state.words.empty() ? "el trabajo no avanza en " + std::to_string(waitMilliseconds_ / 1000) + " segundos"
                                         : state.words);
    last = state;
    calls_.Sleep(kPollMilliseconds);
  }
}

int SpoolerPrinter::Print() {
  std::wstring name = Widen(name_);
  if (name.empty() && calls_.DefaultPrinter(name) != 0)
    return Refused(kDeviceTimeout, L"", "Windows no tiene impresora predeterminada");
  // Nothing is sent to a printer that cannot print it now.
  if (int code = CheckPrinter(name)) return code;
  uint32_t job = 0;
  if (uint32_t error = calls_.Print(name, PagesOf(job_), job)) {
    if (job != 0) calls_.Cancel(name, job);
    return Refused(WindowsPrinterCode(error), name, "no acept\xC3\xB3 el trabajo");
  }
  int code = Follow(name, job);
  // A job that did not print goes, so that the retry prints the listing once.
  if (code != kOk) calls_.Cancel(name, job);
  return code;
}

std::unique_ptr<Printer> MakeWindowsPrinterFor(std::string_view target) {
  // The prefix is matched by case: "LP:X" names a file. A bare "lp:" leaves an empty name.
  if (target.starts_with("lp:")) return std::make_unique<SpoolerPrinter>(std::string(target.substr(3)));
  return std::make_unique<WindowsFilePrinter>(std::string(target));
}

std::unique_ptr<Printer> MakeWindowsPrinter(const wchar_t* settingsKey) {
  // Stored empty by the installer: the Windows default printer; not stored at
  // all (the zip unpacked anywhere): the file.
  std::optional<std::string> value = Setting(L"LPT1", settingsKey);
  if (!value) return MakeWindowsPrinterFor("IMPRESORA.PRN");
  return MakeWindowsPrinterFor(value->empty() ? kDefaultPrinter : *value);
}

}  // namespace platform
