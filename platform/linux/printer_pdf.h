// A printer whose paper is a PDF: each page the printer would feed out is one
// landscape page, in a monospaced font small enough for the 166 columns.
#pragma once

#include <functional>
#include <string>
#include <cstdint>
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

// CP437 byte -> the byte of the built-in Courier (WinAnsi) that shows it, or '?'.
// Line and block drawing characters become "-", "|", "+" and "#".
unsigned char WinAnsiFor(uint8_t cp437);

// The pages of one job drawn as a PDF: A4 landscape, one page for each page
// the printer would feed out, in DejaVu Sans Mono embedded in the file, so that
// frames, shading and accents look as on the screen and the file needs nothing
// beside it. Where that font is not installed the built-in Courier stands in,
// with frames and shading drawn as "-", "|", "+" and "#".
class PdfDocument {
 public:
  // Where Debian's fonts-dejavu-core puts the font.
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

  explicit PdfDocument(std::string fontPath = kFontPath);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Starts an empty document, dropping the one before. 25 when libharu fails.
  int Start();
  // Lays out more of the job's bytes, starting a document first if none is.
  int Feed(std::string_view bytes);
  // Ends the last page and gives the whole file; the document is dropped.
  int Finish(std::vector<uint8_t>& pdf);

 private:
  void DrawPage(const std::vector<std::string>& lines);
  void Free();

  std::string fontPath_;
  void* document_ = nullptr;
  void* font_ = nullptr;
  bool embedded_ = false;  // the TrueType font, not the Courier stand-in
  bool failed_ = false;
  PrinterPages pages_;
};

// Each job replaces the PDF at `path`. Its bytes are written whole under a
// temporary name, flushed, and renamed over the old file at EndJob, so a reader
// finds the previous listing or the new one. Failures give the printer codes
// of the file sink (27 no room, 25 refused, 24 anything else), and EndJob can
// be retried until the file is written.
class PdfPrinter : public Printer {
 public:
  explicit PdfPrinter(std::string path, std::string fontPath = PdfDocument::kFontPath);

  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;

 private:
  int Save();

  std::string path_;
  PdfDocument document_;
  bool begun_ = false;
  bool lost_ = false;              // the job's document failed: only a new job mends it
  std::vector<uint8_t> rendered_;  // a finished job that is not yet saved
};

}  // namespace platform
