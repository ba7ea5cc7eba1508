// Reads a diskette file back line by line, whatever the file holds, in a fixed
// amount of memory however long the file or its lines are.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace core {

class DisketteReader {
 public:
  // Fills `out` from `offset` and returns how many bytes it got; fewer than
  // out.size() only at the end of the file. Device failures are retried inside.
  using ReadAt = std::function<size_t(int64_t offset, std::span<uint8_t> out)>;

  // Nothing past this many characters of a line is ever looked at (the lines
  // are 168); the rest of a longer line is read and dropped.
  static constexpr size_t kKeptPerLine = 255;

  explicit DisketteReader(ReadAt read, size_t bufferBytes = 4096);

  // The next line without its line end. A line ends only at a carriage return
  // followed by a line feed: a lone CR or LF, a comma or a quotation mark is
  // part of it. An end-of-file byte (0x1A) ends the file wherever it stands, and
  // so does the file's physical end; what stood before it on its line is the
  // last line. Returns false, with `line` empty, at the end of the file.
  bool Next(std::string& line);
  // Whether the line Next gave last holds a control byte (0 to 31, or 127):
  // a lone CR or LF, or any other. Lines that hold none need no Printable.
  bool HeldControlBytes() const { return heldControlBytes_; }

 private:
  int Get();   // the next byte, or -1 at the physical end
  int Peek();  // the same without taking it
  void Keep(std::string& line, size_t count);  // takes count bytes, keeps what fits

  ReadAt read_;
  std::vector<uint8_t> buffer_;
  size_t used_ = 0;    // bytes of the buffer taken
  size_t filled_ = 0;  // bytes of the buffer that hold file data
  int64_t offset_ = 0; // where the buffer's data starts in the file
  bool ended_ = false;
  bool heldControlBytes_ = false;
};

// A notice line's place that the summary line holds "***" in.
bool IsSummaryLine(std::string_view line);

// The characters of positions first..last (from 1) of a line, padded with
// spaces where the line is shorter.
std::string TextAtPositions(std::string_view line, int first, int last);

// The line with every control byte (0 to 31, and 127) shown as "?": bytes from
// a damaged file must not move the printer's carriage or feed its paper.
std::string Printable(std::string_view line);
void MakePrintable(std::string& line);  // the same, in place

}  // namespace core
