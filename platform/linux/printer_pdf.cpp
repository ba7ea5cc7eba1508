/*
 * Turns a printer's byte stream into a PDF file. PdfPrinter passes bytes to PdfDocument, whose
 * PrinterPages lays them on a grid and calls DrawPage when a page is done; DrawPage adds that page
 * to the libharu document. Finish takes the file out of libharu as bytes, and Save puts them on
 * disk. Drawing errors reach the callers through failed_, which the libharu callback sets and
 * which stays set until the next Start. Rendering happens once per job, while saving can be
 * repeated from rendered_.
 */
#include "platform/linux/printer_pdf.h"

#include <fcntl.h>
#include <hpdf.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/linux/errors.h"

namespace platform {
namespace {

// A4 landscape; the glyphs of both fonts are about 0.6 of their size wide, so
// 8 points put the 166 columns in 800 of the page's 842 points.
constexpr float kFontSize = 8.0f;
constexpr float kLeftMargin = 20.0f;
constexpr float kTopMargin = 24.0f;

HPDF_Doc Doc(void* document) { return static_cast<HPDF_Doc>(document); }

// libharu reports through this instead of returning codes everywhere; the
// printer only needs to know that something failed.
void NoteError(HPDF_STATUS, HPDF_STATUS, void* userData) { *static_cast<bool*>(userData) = true; }

// Loops because write may take fewer bytes than asked. A signal repeats the call with nothing
// lost, and a write that takes nothing is reported as a full disk.
int WriteWhole(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return PrinterCode(n == 0 ? ENOSPC : errno);
    data += n;
    size -= static_cast<size_t>(n);
  }
  return kOk;
}

// Gives the folder to flush after a rename: "LISTADO.PDF" gives ".", "/a.pdf" gives "/", and
// "/tmp/a.pdf" gives "/tmp".
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void PrinterPages::Feed(std::string_view bytes) {
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case '\r': column_ = 0; break;
      case '\n': NewLine(); break;
      case '\f': NewPage(); break;
      // Columns count from 0 here, so columns 0 to 7 go to 8, and 8 itself goes to 16. The result
      // may pass the carriage width; the wrap waits for the next printed character in Put.
      case '\t': column_ = (column_ / 8 + 1) * 8; break;
      case '\b': column_ = column_ > 0 ? column_ - 1 : 0; break;
      default:
        if (byte >= 32 && byte != 127) Put(byte);
        break;
    }
  }
}

// Lines and columns come into being when something is printed on them, so lines_ may be shorter
// than line_ and its gaps are empty strings or spaces. A space also marks the page as used.
void PrinterPages::Put(uint8_t byte) {
  if (column_ >= kColumns) {  // the carriage is full: the printer goes on below
    NewLine();
    column_ = 0;
  }
  if (lines_.size() <= static_cast<size_t>(line_)) lines_.resize(static_cast<size_t>(line_) + 1);
  std::string& line = lines_[static_cast<size_t>(line_)];
  if (line.size() <= static_cast<size_t>(column_)) line.resize(static_cast<size_t>(column_) + 1, ' ');
  // Printing over a character strikes it again: a space does not erase it.
  if (byte != ' ') line[static_cast<size_t>(column_)] = static_cast<char>(byte);
  ++column_;
  marked_ = true;
}

// The column is left alone: after "AB", a bare LF continues at column 2 of the next line. Put
// resets it itself when it wraps.
void PrinterPages::NewLine() {
  if (++line_ >= kLinesPerPage) NewPage();
}

void PrinterPages::NewPage() {
  // A page with line feeds but no characters still counts, while a form feed at the top of an
  // untouched page gives nothing. The callback must run before lines_ is cleared, as it gets a
  // reference to it.
  if (marked_ || line_ > 0 || !lines_.empty()) pageDone_(lines_);
  lines_.clear();
  line_ = 0;
  marked_ = false;
}

void PrinterPages::Finish() {
  // Unlike NewPage, this ignores line_, so blank lines after the last form feed do not make a
  // page.
  if (marked_) pageDone_(lines_);
  lines_.clear();
  line_ = 0;
  column_ = 0;
  marked_ = false;
}

// Goes through the Unicode glyph, not the CP437 byte. For example, 205 is U+2550 and becomes '-',
// while 201 is U+2554, a corner, and becomes '+'.
unsigned char WinAnsiFor(uint8_t cp437) {
  char32_t glyph = Cp437Glyph(cp437);
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<unsigned char>(glyph);
  if (glyph >= 0xA0 && glyph <= 0xFF) return static_cast<unsigned char>(glyph);  // Latin-1 is WinAnsi there
  switch (glyph) {
    case 0x0192: return 0x83;  // ƒ
    case 0x2022: return 0x95;  // •
    case 0x2302: return '^';
  }
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    if (glyph == 0x2500 || glyph == 0x2550) return '-';
    if (glyph == 0x2502 || glyph == 0x2551) return '|';
    return '+';
  }
  if (glyph >= 0x2580 && glyph <= 0x259F) return '#';
  return '?';
}

// The callback holds this object's address, so a copied or moved document would draw into the
// wrong one.
PdfDocument::PdfDocument(std::string fontPath)
    : fontPath_(std::move(fontPath)), pages_([this](const std::vector<std::string>& lines) { DrawPage(lines); }) {}

PdfDocument::~PdfDocument() { Free(); }

// The font belongs to the libharu document and goes with it, so both pointers are cleared
// together. Calling this with no document does nothing.
void PdfDocument::Free() {
  if (document_ != nullptr) HPDF_Free(Doc(document_));
  document_ = nullptr;
  font_ = nullptr;
}

int PdfDocument::Start() {
  Free();
  failed_ = false;
  // Resets the layout. A page left over from an abandoned job is still handed to DrawPage, which
  // drops it because Free has already cleared document_; this must stay between Free and HPDF_New.
  pages_.Finish();
  HPDF_Doc doc = HPDF_New(NoteError, &failed_);
  if (doc == nullptr) return kDeviceFault;
  document_ = doc;
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  embedded_ = false;
  if (::access(fontPath_.c_str(), R_OK) == 0) {
    // Embedded (and cut down by libharu to the glyphs used), with UTF-8 text.
    const char* name = nullptr;
    if (HPDF_UseUTFEncodings(doc) == HPDF_OK) name = HPDF_LoadTTFontFromFile(doc, fontPath_.c_str(), HPDF_TRUE);
    if (name != nullptr) font_ = HPDF_GetFont(doc, name, "UTF-8");
    embedded_ = font_ != nullptr && !failed_;
  }
  if (!embedded_) {
    // A font file that would not load is no reason to refuse the listing.
    failed_ = false;
    font_ = HPDF_GetFont(doc, "Courier", "WinAnsiEncoding");
  }
  return failed_ || font_ == nullptr ? kDeviceFault : kOk;
}

int PdfDocument::Feed(std::string_view bytes) {
  if (document_ == nullptr) {
    if (int code = Start()) return code;
  }
  pages_.Feed(bytes);
  return failed_ ? kDeviceFault : kOk;
}

void PdfDocument::DrawPage(const std::vector<std::string>& lines) {
  HPDF_Doc doc = Doc(document_);
  if (doc == nullptr) return;
  HPDF_Page page = HPDF_AddPage(doc);
  HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_LANDSCAPE);
  float height = HPDF_Page_GetHeight(page);
  // With a height of about 595 points this is (595 - 48) / 66, or about 8.29 points a line, just
  // above the 8-point font.
  float leading = (height - 2 * kTopMargin) / PrinterPages::kLinesPerPage;
  HPDF_Page_BeginText(page);
  HPDF_Page_SetFontAndSize(page, static_cast<HPDF_Font>(font_), kFontSize);
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    // Blank lines draw nothing but still advance i, so the text below keeps its place.
    if (line.empty()) continue;
    text.clear();
    for (char c : line) {
      auto byte = static_cast<uint8_t>(c);
      if (embedded_) {
        AppendGlyphUtf8(text, byte);
      } else {
        text += static_cast<char>(WinAnsiFor(byte));
      }
    }
    // The first baseline lies kFontSize below the top margin, and the last, for i = 65, just above
    // the bottom one.
    float baseline = height - kTopMargin - leading * static_cast<float>(i + 1) + (leading - kFontSize);
    HPDF_Page_TextOut(page, kLeftMargin, baseline, text.c_str());
  }
  HPDF_Page_EndText(page);
}

int PdfDocument::Finish(std::vector<uint8_t>& pdf) {
  if (document_ == nullptr) {
    if (int code = Start()) return code;
  }
  // Must come before the save: it draws the last page, and that drawing can still set failed_.
  pages_.Finish();
  HPDF_Doc doc = Doc(document_);
  int code = kOk;
  if (failed_ || HPDF_SaveToStream(doc) != HPDF_OK) {
    code = kDeviceFault;
  } else {
    pdf.assign(HPDF_GetStreamSize(doc), 0);
    HPDF_UINT32 size = static_cast<HPDF_UINT32>(pdf.size());
    HPDF_ResetStream(doc);
    // size goes in as the room available and comes back as the bytes read. Reaching the end of the
    // stream is not an error here; the count decides whether the file is complete.
    HPDF_STATUS read = HPDF_ReadFromStream(doc, pdf.data(), &size);
    if ((read != HPDF_OK && read != HPDF_STREAM_EOF) || size != pdf.size()) code = kDeviceFault;
  }
  Free();
  return code;
}

PdfPrinter::PdfPrinter(std::string path, std::string fontPath)
    : path_(std::move(path)), document_(std::move(fontPath)) {}

int PdfPrinter::BeginJob() {
  rendered_.clear();
  lost_ = false;
  begun_ = true;
  return document_.Start();
}

int PdfPrinter::Write(std::string_view bytes) {
  begun_ = true;
  return document_.Feed(bytes);
}

// With no job begun or waiting this succeeds and touches no file. On a retry after a failed save,
// begun_ is already false, so rendering is skipped and the same bytes are saved again.
int PdfPrinter::EndJob() {
  if (!begun_ && !lost_ && rendered_.empty()) return kOk;
  if (lost_) return kDeviceFault;
  if (begun_) {
    begun_ = false;
    if (int code = document_.Finish(rendered_)) {
      // The pages are gone with the document: this job can only fail.
      rendered_.clear();
      lost_ = true;
      return code;
    }
  }
  // The rendered file is kept until it is saved: a retry saves it again.
  if (int code = Save()) return code;
  rendered_.clear();
  return kOk;
}

int PdfPrinter::Save() {
  // The temporary file sits in the target's own folder because rename replaces a file atomically
  // only within one file system.
  std::string temporary = path_ + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return PrinterCode(errno);
  int code = WriteWhole(fd, rendered_.data(), rendered_.size());
  // The contents must reach the disk before the rename, or a crash could leave the final name on
  // an incomplete file.
  if (code == kOk && ::fsync(fd) != 0) code = PrinterCode(errno);
  ::close(fd);
  if (code == kOk && ::rename(temporary.c_str(), path_.c_str()) != 0) code = PrinterCode(errno);
  if (code != kOk) {
    ::unlink(temporary.c_str());
    return code;
  }
  // Flushes the folder entry so that the rename survives a crash. This is best effort: the new
  // file is already in place, so a failure here does not fail the job.
  int directory = ::open(DirectoryOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return kOk;
}

}  // namespace platform
