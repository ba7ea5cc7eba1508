#include "core/diskette_reader.h"

#include <algorithm>

namespace core {
namespace {

constexpr int kEndOfFileByte = 0x1A;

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

bool DisketteReader::Next(std::string& line) {
  line.clear();
  if (ended_) return false;
  bool started = false;
  for (;;) {
    int byte = Get();
    if (byte < 0 || byte == kEndOfFileByte) {
      ended_ = true;
      return started;
    }
    started = true;
    if (byte == '\r' && Peek() == '\n') {
      Get();
      return true;
    }
    if (line.size() < kKeptPerLine) line += static_cast<char>(byte);
  }
}

bool IsSummaryLine(std::string_view line) { return line.size() >= 13 && line.substr(10, 3) == "***"; }

std::string LinePositions(std::string_view line, int first, int last) {
  size_t from = static_cast<size_t>(first - 1);
  std::string out(from < line.size() ? line.substr(from, static_cast<size_t>(last - first + 1)) : std::string_view());
  out.resize(static_cast<size_t>(last - first + 1), ' ');
  return out;
}

std::string Printable(std::string_view line) {
  std::string out(line);
  for (char& c : out) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return out;
}

}  // namespace core
