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
  // Rows and columns count from 1; a cell off the screen is dropped silently.
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  bytes_[row - 1][column - 1] = byte;
  attributes_[row - 1][column - 1] = attribute;
}

// Kept as given, without clamping, so a test sees the position the program asked for.
void VirtualScreen::PlaceCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

std::string VirtualScreen::Text(int row, int column, int width) const {
  // With 80 columns, column 70 and width 0 give 11 cells. A width that runs past the edge gives a
  // shorter string. The row and column must be on the screen, as they are not checked here.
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
  // Built from a list of characters because the first is a zero byte, at which a string made from
  // a C literal would end.
  script.Key(std::string{'\0', static_cast<char>(scanCode)});
  return script;
}

std::string ScriptKeyboard::Poll() {
  if (script_.keys.empty()) return "";
  std::string key = script_.keys.front();
  script_.keys.pop_front();
  return key;
}

// An empty script ends the run here, since no key could ever arrive; Poll returns "" instead.
std::string ScriptKeyboard::Wait() {
  if (script_.keys.empty())
    throw ProgramEnded(ProgramEnded::How::kScriptExhausted, "", "key script exhausted; " + screen_.Dump());
  return Poll();
}

// The form used for names on the disk, in the journal and in lockedByOthers. X on drive A is
// "A:X"; elsewhere it is plain "X". Case is kept.
std::string MemoryFiles::Key(Place place, std::string_view name) {
  return (place == Place::kDriveA ? "A:" : "") + std::string(name);
}

// Codes queue behind those already waiting. A kOk among them lets one call through, so {kOk,
// kDeviceIoError} fails the second call.
void MemoryFiles::FailNext(Operation operation, std::vector<int> codes) {
  auto& queue = failures_[operation];
  queue.insert(queue.end(), codes.begin(), codes.end());
}

// Uses up one code per call. Callers ask before touching anything, so an injected failure leaves
// the disk and the journal as they were.
int MemoryFiles::Injected(Operation operation) {
  auto it = failures_.find(operation);
  if (it == failures_.end() || it->second.empty()) return kOk;
  int code = it->second.front();
  it->second.pop_front();
  return code;
}

void MemoryFiles::Note(DiskChange change) {
  if (recording_) journal_.push_back(std::move(change));
}

// Numbers are not reused, so a body still held by an old handle is never mistaken for a new file.
// Nothing is journaled here; Open notes the creation itself.
int MemoryFiles::NewBody(const std::string& key) {
  int body = nextBody_++;
  disk_.names[key] = body;
  disk_.bodies[body].clear();
  return body;
}

// Creates an empty file when the name is missing. Neither that nor a change made through the
// reference reaches the journal.
std::string& MemoryFiles::Contents(Place place, std::string_view name) {
  std::string key = Key(place, name);
  auto it = disk_.names.find(key);
  return disk_.bodies[it != disk_.names.end() ? it->second : NewBody(key)];
}

void MemoryFiles::StartRecording() {
  recording_ = true;
  // The journal is replayed from this copy, so the two must start together: older entries would be
  // applied twice.
  recordedFrom_ = disk_;
  journal_.clear();
}

void MemoryFiles::Mark(std::string stage) {
  DiskChange mark;
  mark.kind = DiskChange::Kind::kMark;
  mark.name = std::move(stage);
  Note(std::move(mark));
}

void MemoryFiles::Load(const std::map<std::string, std::string>& files) {
  // Handles go first, as their body numbers belong to the disk being replaced. The keys given are
  // already in the form Key makes.
  open_.clear();
  disk_ = {};
  for (const auto& [key, bytes] : files) disk_.bodies[NewBody(key)] = bytes;
}

int MemoryFiles::Open(Place place, std::string_view name, OpenMode mode, int& handle) {
  if (int code = Injected(Operation::kOpen)) return code;
  std::string key = Key(place, name);
  auto it = disk_.names.find(key);
  // Only reading needs the file to exist; the other modes create it.
  if (mode == OpenMode::kReadOnly && it == disk_.names.end()) return kFileNotFound;
  int body = 0;
  if (it == disk_.names.end()) {
    body = NewBody(key);
    Note({.kind = DiskChange::Kind::kCreate, .place = place, .name = key, .body = body});
  } else {
    body = it->second;
    if (mode == OpenMode::kCreateTruncate) {
      // Empties the same body instead of making a new one, so other handles on the file see it
      // too.
      disk_.bodies[body].clear();
      Note({.kind = DiskChange::Kind::kTruncate, .body = body, .offset = 0});
    }
  }
  // A closed handle's number is not given out again, so using it gives an error, not another
  // file's data.
  handle = nextHandle_++;
  open_[handle] = {key, body};
  return kOk;
}

int MemoryFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  got = 0;
  if (int code = Injected(Operation::kRead)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  const std::string& data = disk_.bodies[it->second.body];
  // At or past the end this is a success with got 0. Reading 4 bytes at 8 of a 10-byte file gets
  // 2.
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
  std::string& data = disk_.bodies[it->second.body];
  // Taken before the resize below, which would hide how much of the write was an append.
  int64_t lengthBefore = static_cast<int64_t>(data.size());
  // A gap is filled with zeros: 2 bytes written at 5 of a 3-byte file make it 7 long, with 3 and 4
  // zero.
  if (data.size() < static_cast<size_t>(offset) + bytes.size()) data.resize(static_cast<size_t>(offset) + bytes.size(), '\0');
  std::copy(bytes.begin(), bytes.end(), data.begin() + offset);
  Note({.kind = DiskChange::Kind::kWrite,
        .body = it->second.body,
        .offset = offset,
        .bytes = std::string(bytes.begin(), bytes.end()),
        .lengthBefore = lengthBefore});
  return kOk;
}

int MemoryFiles::Length(int handle, int64_t& length) {
  if (int code = Injected(Operation::kLength)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  length = static_cast<int64_t>(disk_.bodies[it->second.body].size());
  return kOk;
}

int MemoryFiles::Truncate(int handle, int64_t length) {
  if (int code = Injected(Operation::kTruncate)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  disk_.bodies[it->second.body].resize(static_cast<size_t>(length), '\0');
  // For a truncation the offset carries the new length.
  Note({.kind = DiskChange::Kind::kTruncate, .body = it->second.body, .offset = length});
  return kOk;
}

int MemoryFiles::Sync(int handle) {
  if (int code = Injected(Operation::kSync)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  // The bytes are already in memory; the entry only tells the crash model that they will last.
  Note({.kind = DiskChange::Kind::kSync, .body = it->second.body});
  return kOk;
}

int MemoryFiles::Lock(int handle) {
  if (int code = Injected(Operation::kLock)) return code;
  auto it = open_.find(handle);
  if (it == open_.end()) return kDeviceIoError;
  if (std::find(lockedByOthers.begin(), lockedByOthers.end(), it->second.key) != lockedByOthers.end()) return kFileInUse;
  if (locksBetweenHandles) {
    for (const auto& [other, file] : open_)
      if (other != handle && file.body == it->second.body && file.locked) return kFileInUse;
    // As on a real disk: a file whose name has gone elsewhere meanwhile is
    // refused, and its lock let go, since whoever holds the name has the file.
    auto named = disk_.names.find(it->second.key);
    if (named == disk_.names.end() || named->second != it->second.body) {
      it->second.locked = false;
      return kFileInUse;
    }
    it->second.locked = true;
  }
  return kOk;
}

int MemoryFiles::Close(int handle) {
  // A scripted failure leaves the handle open, with its lock.
  if (int code = Injected(Operation::kClose)) return code;
  open_.erase(handle);
  return kOk;
}

int MemoryFiles::Exists(Place place, std::string_view name, bool& exists) {
  if (int code = Injected(Operation::kExists)) return code;
  exists = Has(place, name);
  return kOk;
}

int MemoryFiles::Remove(Place place, std::string_view name) {
  if (int code = Injected(Operation::kRemove)) return code;
  std::string key = Key(place, name);
  // Only the name goes; the body stays for handles still open on it.
  if (!disk_.names.erase(key)) return kFileNotFound;
  Note({.kind = DiskChange::Kind::kRemove, .place = place, .name = key});
  return kOk;
}

int MemoryFiles::Rename(Place place, std::string_view from, std::string_view to) {
  if (int code = Injected(Operation::kRename)) return code;
  std::string fromKey = Key(place, from), toKey = Key(place, to);
  auto it = disk_.names.find(fromKey);
  if (it == disk_.names.end()) return kFileNotFound;
  // Read before the erase, which invalidates the iterator.
  int body = it->second;
  disk_.names.erase(it);
  // Takes over an existing target name; its former body stays for its open handles.
  disk_.names[toKey] = body;
  Note({.kind = DiskChange::Kind::kRename, .place = place, .name = fromKey, .to = toKey, .body = body});
  return kOk;
}

int MemoryFiles::SyncDirectory(Place place) {
  if (int code = Injected(Operation::kSyncDirectory)) return code;
  // The empty folder name stands for the place's own directory. Scripted failures apply only to
  // this call, not to SyncFolder.
  return SyncFolder(place, "");
}

int MemoryFiles::SyncFolder(Place place, std::string_view folder) {
  Note({.kind = DiskChange::Kind::kSyncDirectory, .place = place, .name = std::string(folder)});
  return kOk;
}

int PaperPrinter::BeginJob() {
  ++jobs;
  return kOk;
}

int PaperPrinter::Write(std::string_view bytes) {
  if (!failures_.empty()) {
    int code = failures_.front();
    failures_.pop_front();
    // A failed write puts nothing on the paper; a kOk in the queue lets this one print.
    if (code != kOk) return code;
  }
  paper += bytes;
  return kOk;
}

int PaperPrinter::EndJob() {
  if (atEndJob) atEndJob();
  return kOk;
}

int VirtualPrograms::Start(std::string_view programName) {
  // Returns to the caller as a failed start would, so its error path can be tested.
  if (failStartWith != 0) return failStartWith;
  throw ProgramEnded(ProgramEnded::How::kStarted, std::string(programName), screen_.Dump());
}

void VirtualPrograms::Halt(std::string_view reason) {
  haltReason = reason;
  throw ProgramEnded(ProgramEnded::How::kHalted, "", screen_.Dump());
}

}  // namespace platform
