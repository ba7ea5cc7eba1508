/*
 * Takes a program's print bytes to a file or to an installed printer behind the same three calls.
 * The file sink sends bytes on at each Write, and a failed call closes its handle, so the next
 * Write opens the file again. The spooler sink gathers bytes in job_ and leaves the work to
 * EndJob, where Print cuts them up with PagesOf and draws them through GDI. In both, a Write
 * without BeginJob starts the job itself. The factories at the end pick the sink from the form of
 * a string.
 */
#include "platform/windows/printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/windows/errors.h"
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
  // On failure begun_ stays set too; without it the next EndJob would return kOk and print
  // nothing.
  if (int code = Print()) return code;
  job_.clear();
  begun_ = false;
  return kOk;
}

int SpoolerPrinter::Print() {
  std::wstring name = Widen(name_);
  if (name.empty()) {
    // The first call gives the length with its closing null, the second fills the buffer. For
    // "LASER" size is 6, and the name is then cut to 5 characters.
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size == 0) return kDeviceTimeout;
    name.resize(size);
    if (!GetDefaultPrinterW(name.data(), &size)) return kDeviceTimeout;
    name.resize(size > 0 ? size - 1 : 0);
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return kDeviceTimeout;
  // The printer's own settings, turned to landscape.
  LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  // A driver may keep private data behind the DEVMODEW, so the buffer has the size it asked for.
  // mode points into it, so it must live until CreateDCW returns.
  std::vector<uint8_t> settings(size > 0 ? static_cast<size_t>(size) : 0);
  DEVMODEW* mode = settings.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(settings.data());
  if (mode != nullptr && DocumentPropertiesW(nullptr, printer, name.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    // The driver heeds dmOrientation only when its bit is set in dmFields.
    mode->dmFields |= DM_ORIENTATION;
  } else {
    mode = nullptr;
  }
  ClosePrinter(printer);
  HDC dc = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, mode);
  if (dc == nullptr) return kDeviceTimeout;

  std::vector<std::vector<std::string>> pages = PagesOf(job_);
  // One cell size serves the whole job, shrunk to fit its longest line and fullest page. At 3200
  // dots across, 80 columns give cells 40 wide and 132 columns give 24.
  size_t columns = 80, rows = 60;
  for (const auto& page : pages) {
    rows = std::max(rows, page.size());
    for (const std::string& line : page) columns = std::max(columns, line.size());
  }
  int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  int cellWidth = std::max(1, static_cast<int>(width / static_cast<int>(columns)));
  // Height stops at twice the width, so wide listings don't get stretched letters. The floor of 1
  // matters because CreateFontW reads 0 as a request for a default size.
  int cellHeight = std::max(1, std::min(static_cast<int>(height / static_cast<int>(rows)), cellWidth * 2));
  HFONT font = CreateFontW(cellHeight, cellWidth, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                           L"Courier New");
  HGDIOBJ previous = SelectObject(dc, font);
  DOCINFOW document{};
  document.cbSize = sizeof document;
  document.lpszDocName = L"Listado";
  bool ok = StartDocW(dc, &document) > 0;
  // The first failure clears ok and ends both loops, yet control still reaches the cleanup below.
  // A page without lines is started and ended all the same and comes out blank.
  for (size_t p = 0; ok && p < pages.size(); ++p) {
    ok = StartPage(dc) > 0;
    for (size_t r = 0; ok && r < pages[p].size(); ++r) {
      std::wstring text;
      // The cast keeps bytes above 0x7F, such as 0xC9, from turning negative where char is signed.
      for (char c : pages[p][r]) text += static_cast<wchar_t>(Cp437Glyph(static_cast<uint8_t>(c)));
      ok = text.empty() || TextOutW(dc, 0, static_cast<int>(r) * cellHeight, text.c_str(), static_cast<int>(text.size()));
    }
    ok = ok && EndPage(dc) > 0;
  }
  ok = ok && EndDoc(dc) > 0;
  if (!ok) AbortDoc(dc);
  // A font still selected into a device context must not be deleted, so the old one goes back
  // first.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return ok ? kOk : kDeviceTimeout;
}

std::unique_ptr<Printer> MakeWindowsPrinterFor(std::string_view target) {
  // The prefix is matched by case: "LP:X" names a file. A bare "lp:" leaves an empty name.
  if (target.starts_with("lp:")) return std::make_unique<SpoolerPrinter>(std::string(target.substr(3)));
  return std::make_unique<WindowsFilePrinter>(std::string(target));
}

std::unique_ptr<Printer> MakeWindowsPrinter() {
  std::string value = EnvironmentValue(L"LPT1");
  return MakeWindowsPrinterFor(value.empty() ? "IMPRESORA.PRN" : value);
}

}  // namespace platform
