#include "core/diskette_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace core {
namespace {

constexpr int kEndOfFileByte = 0x1A;

bool IsControl(uint8_t byte) { return byte < 32 || byte == 127; }

// The top bit of every byte of the eight that is below 32 or is 127. Adding to
// the low seven bits of each byte never carries into the next: 96 takes the
// top bit to those of 32 or more, 1 to 127 alone.
uint64_t ControlMarks(uint64_t group) {
  constexpr uint64_t kEach = 0x0101010101010101, kTopBits = kEach * 0x80;
  uint64_t low = group & ~kTopBits;
  uint64_t printableLow = low + kEach * 96, delete127 = low + kEach;
  return (~printableLow | delete127) & ~group & kTopBits;
}

// How many of the bytes come before the first control byte. They are looked
// at eight together: a listing goes through every byte of a file of up to
// 32,767 lines, and hardly any of them is a control byte but the CR LF.
size_t BeforeControlByte(const uint8_t* bytes, size_t count) {
  size_t at = 0;
  for (uint64_t group; at + 8 <= count; at += 8) {
    std::memcpy(&group, bytes + at, 8);
    if (uint64_t marks = ControlMarks(group)) {
      // The first of the group's bytes is its lowest.
      if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(marks) / 8;
      break;
    }
  }
  while (at < count && !IsControl(bytes[at])) ++at;
  return at;
}

}  // namespace

DisketteReader::DisketteReader(ReadAt read, size_t bufferBytes)
    : read_(std::move(read)), buffer_(std::max<size_t>(bufferBytes, 1)) {}

int DisketteReader::Peek() {
  if (used_ == filled_) {
    offset_ += static_cast<int64_t>(filled_);
    used_ = 0;
    filled_ = std::min(read_(offset_, buffer_), buffer_.size());
    if (filled_ == 0) return -1;
  }
  return buffer_[used_];
}

int DisketteReader::Get() {
  int byte = Peek();
  if (byte >= 0) ++used_;
  return byte;
}

void DisketteReader::Keep(std::string& line, size_t count) {
  size_t kept = std::min(count, kKeptPerLine - line.size());
  line.append(reinterpret_cast<const char*>(buffer_.data() + used_), kept);
  used_ += count;
}

bool DisketteReader::Next(std::string& line) {
  line.clear();
  heldControlBytes_ = false;
  if (ended_) return false;
  bool started = false;
  for (;;) {
    int byte = Peek();
    if (byte < 0) break;
    // The bytes up to the next control byte stand in the line as they are.
    if (!IsControl(static_cast<uint8_t>(byte))) {
      started = true;
      Keep(line, BeforeControlByte(buffer_.data() + used_, filled_ - used_));
      continue;
    }
    Get();
    if (byte == kEndOfFileByte) break;
    started = true;
    if (byte == '\r' && Peek() == '\n') {
      Get();
      return true;
    }
    if (line.size() < kKeptPerLine) {
      line += static_cast<char>(byte);
      heldControlBytes_ = true;
    }
  }
  ended_ = true;
  return started;
}

bool IsSummaryLine(std::string_view line) { return line.size() >= 13 && line.substr(10, 3) == "***"; }

std::string TextAtPositions(std::string_view line, int first, int last) {
  size_t from = static_cast<size_t>(first - 1);
  std::string out(from < line.size() ? line.substr(from, static_cast<size_t>(last - first + 1)) : std::string_view());
  out.resize(static_cast<size_t>(last - first + 1), ' ');
  return out;
}

std::string Printable(std::string_view line) {
  std::string out(line);
  MakePrintable(out);
  return out;
}

void MakePrintable(std::string& line) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  size_t at = BeforeControlByte(bytes, line.size());
  while (at < line.size()) {
    line[at++] = '?';
    at += BeforeControlByte(bytes + at, line.size() - at);
  }
}

}  // namespace core
