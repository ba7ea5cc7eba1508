#include "platform/virtual/virtual_machine.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/device_codes.h"

namespace platform {

VirtualScreen::VirtualScreen() {
  for (auto& row : bytes_) row.fill(' ');
  for (auto& row : attributes_) row.fill(kNormalAttribute);
}

void VirtualScreen::PutCell(int row, int column, uint8_t byte, uint8_t attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  bytes_[row - 1][column - 1] = byte;
  attributes_[row - 1][column - 1] = attribute;
}

void VirtualScreen::PlaceCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

std::string VirtualScreen::Text(int row, int column, int width) const {
  if (width <= 0) width = kColumns - column + 1;
  std::string out;
  for (int c = column; c < column + width && c <= kColumns; ++c) out += static_cast<char>(bytes_[row - 1][c - 1]);
  return out;
}

uint8_t VirtualScreen::Attr(int row, int column) const { return attributes_[row - 1][column - 1]; }

std::string VirtualScreen::Dump() const {
  std::string out = "screen (cursor at row " + std::to_string(row_) + ", column " + std::to_string(column_) +
                    (shape_.visible ? ", visible" : ", hidden") + "):\n";
  for (int r = 1; r <= kRows; ++r) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label;
    for (int c = 1; c <= kColumns; ++c) AppendGlyphUtf8(out, bytes_[r - 1][c - 1]);
    out += "|\n";
  }
  return out;
}

KeyScript& KeyScript::Add(std::string_view text) {
  for (char c : text) keys.push_back(std::string(1, c));
  return *this;
}

KeyScript Keys(std::string_view text) { return KeyScript(text); }

KeyScript Ext(uint8_t scanCode) {
  KeyScript script;
  script.Key(std::string{'\0', static_cast<char>(scanCode)});
  return script;
}

std::string ScriptKeyboard::Poll() {
  if (script_.keys.empty()) return "";
  std::string key = script_.keys.front();
  script_.keys.pop_front();
  return key;
}

std::string ScriptKeyboard::Wait() {
  if (script_.keys.empty())
    throw ProgramEnded(ProgramEnded::How::kScriptExhausted, "", "key script exhausted; " + screen_.Dump());
  return Poll();
}

std::string MemoryFiles::Key(Place place, std::string_view name) {
  return (place == Place::kDriveA ? "A:" : "") + std::string(name);
}

void MemoryFiles::FailNext(Operation operation, std::vector<int> codes) {
  auto& queue = failures_[operation];
  queue.insert(queue.end(), codes.begin(), codes.end());
}

int MemoryFiles::Injected(Operation operation) {
  auto it = failures_.find(operation);
  if (it == failures_.end() || it->second.empty()) return kOk;
  int code = it->second.front();
  it->second.pop_front();
  return code;
}

int MemoryFiles::Open(Place place, std::string_view name, OpenMode mode, int& handle) {
  if (int code = Injected(Operation::kOpen)) return code;
  std::string key = Key(place, name);
  bool exists = files_.count(key) != 0;
  if (mode == OpenMode::kReadOnly && !exists) return kFileNotFound;
  if (mode == OpenMode::kCreateTruncate || !exists) files_[key].clear();
  handle = nextHandle_++;
  open_[handle] = {key};
  return kOk;
}

int MemoryFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  got = 0;
  if (int code = Injected(Operation::kRead)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  const std::string& data = files_[it->second.key];
  if (offset < static_cast<int64_t>(data.size())) {
    got = std::min(out.size(), data.size() - static_cast<size_t>(offset));
    std::copy_n(data.begin() + offset, got, out.begin());
  }
  return kOk;
}

int MemoryFiles::WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) {
  if (int code = Injected(Operation::kWrite)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  std::string& data = files_[it->second.key];
  if (data.size() < static_cast<size_t>(offset) + bytes.size()) data.resize(static_cast<size_t>(offset) + bytes.size(), '\0');
  std::copy(bytes.begin(), bytes.end(), data.begin() + offset);
  return kOk;
}

int MemoryFiles::Length(int handle, int64_t& length) {
  if (int code = Injected(Operation::kLength)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  length = static_cast<int64_t>(files_[it->second.key].size());
  return kOk;
}

int MemoryFiles::Truncate(int handle, int64_t length) {
  if (int code = Injected(Operation::kTruncate)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  files_[it->second.key].resize(static_cast<size_t>(length), '\0');
  return kOk;
}

int MemoryFiles::Sync(int handle) {
  if (int code = Injected(Operation::kSync)) return code;
  return open_.count(handle) ? kOk : kDeviceIoError;
}

int MemoryFiles::Lock(int handle) {
  if (int code = Injected(Operation::kLock)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  if (std::find(lockedByOthers.begin(), lockedByOthers.end(), it->second.key) != lockedByOthers.end()) return kFileInUse;
  return kOk;
}

int MemoryFiles::Close(int handle) {
  if (int code = Injected(Operation::kClose)) return code;
  open_.erase(handle);
  return kOk;
}

int MemoryFiles::Exists(Place place, std::string_view name, bool& exists) {
  if (int code = Injected(Operation::kExists)) return code;
  exists = files_.count(Key(place, name)) != 0;
  return kOk;
}

int MemoryFiles::Remove(Place place, std::string_view name) {
  if (int code = Injected(Operation::kRemove)) return code;
  return files_.erase(Key(place, name)) ? kOk : kFileNotFound;
}

int MemoryFiles::Rename(Place place, std::string_view from, std::string_view to) {
  if (int code = Injected(Operation::kRename)) return code;
  auto it = files_.find(Key(place, from));
  if (it == files_.end()) return kFileNotFound;
  std::string data = std::move(it->second);
  files_.erase(it);
  files_[Key(place, to)] = std::move(data);
  return kOk;
}

int MemoryFiles::SyncDirectory(Place) { return Injected(Operation::kSyncDirectory); }

int PaperPrinter::BeginJob() {
  ++jobs;
  return kOk;
}

int PaperPrinter::Write(std::string_view bytes) {
  if (!failures_.empty()) {
    int code = failures_.front();
    failures_.pop_front();
    if (code != kOk) return code;
  }
  paper += bytes;
  return kOk;
}

int PaperPrinter::EndJob() { return kOk; }

int VirtualPrograms::Start(std::string_view programName) {
  if (failStartWith != 0) return failStartWith;
  throw ProgramEnded(ProgramEnded::How::kStarted, std::string(programName), screen_.Dump());
}

void VirtualPrograms::Halt() { throw ProgramEnded(ProgramEnded::How::kHalted, "", screen_.Dump()); }

}  // namespace platform
