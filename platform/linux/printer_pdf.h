// A printer whose paper is a PDF: each page the printer would feed out is one
// landscape page, in Courier small enough for the 166 columns of the line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// The bytes a printer receives, laid out as it would lay them on its pages:
// CR goes back to column 1, LF down a line, FF to a new page, a tab to the next
// multiple of eight; a line past the carriage width goes on below, a page past
// its length on a new page. Other control bytes move nothing and print nothing.
class PrinterPages {
 public:
  static constexpr int kColumns = 166;
  static constexpr int kLinesPerPage = 66;  // 11 inches at 6 lines an inch

  using PageDone = std::function<void(const std::vector<std::string>& lines)>;
  explicit PrinterPages(PageDone pageDone) : pageDone_(std::move(pageDone)) {}

  void Feed(std::string_view bytes);
  // Ends the job: a page that holds anything is done. An empty page after the
  // last form feed is not a page.
  void Finish();

 private:
  void NewLine();
  void NewPage();
  void Put(uint8_t byte);

  PageDone pageDone_;
  std::vector<std::string> lines_;
  int line_ = 0;
  int column_ = 0;
  bool marked_ = false;  // anything but blank paper on this page
};

// CP437 byte -> the byte of the PDF's WinAnsi Courier that shows it, or '?'.
// Line and block drawing characters become "-", "|", "+" and "#".
unsigned char WinAnsiFor(uint8_t cp437);

// Each job replaces the PDF at `path`. Its bytes are written whole under a
// temporary name, flushed, and renamed over the old file at EndJob, so a reader
// finds the previous listing or the new one. Failures give the printer codes
// of the file sink (27 no room, 25 refused, 24 anything else), and EndJob can
// be retried until the file is written.
class PdfPrinter : public Printer {
 public:
  explicit PdfPrinter(std::string path);
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;

 private:
  void DrawPage(const std::vector<std::string>& lines);
  int SaveDocument();
  void FreeDocument();

  std::string path_;
  void* document_ = nullptr;
  void* font_ = nullptr;
  bool failed_ = false;
  PrinterPages pages_;
};

}  // namespace platform
