// The machine tests run on: a screen whose cells can be read back, a keyboard
// that replays a script, a pinned clock, files in memory, paper that keeps every
// byte, and program starts that end the run instead of replacing the process.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/virtual/crash_states.h"

namespace platform {

class VirtualScreen : public Screen {
 public:
  VirtualScreen();
  void PutCell(int row, int column, uint8_t byte, uint8_t attribute) override;
  void PlaceCursor(int row, int column) override;
  void ShapeCursor(CursorShape shape) override { shape_ = shape; }
  void Bell() override { ++bells; }
  void Flush() override {}

  // CP437 bytes of `width` cells from (row, column); width 0 means to column 80.
  std::string Text(int row, int column, int width = 0) const;
  uint8_t Attr(int row, int column) const;
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  CursorShape Cursor() const { return shape_; }
  // The whole screen as UTF-8 text, one line a row, with the cursor's place.
  std::string Dump() const;

  int bells = 0;

 private:
  std::array<std::array<uint8_t, kColumns>, kRows> bytes_{};
  std::array<std::array<uint8_t, kColumns>, kRows> attributes_{};
  int row_ = 1, column_ = 1;
  CursorShape shape_{};
};

// Thrown through the system's code by the test machine only, so that a test can
// look at the screen and the files after the program "ended".
struct ProgramEnded : std::runtime_error {
  enum class How { kScriptExhausted, kHalted, kStarted };
  ProgramEnded(How how, std::string program, const std::string& dump)
      : std::runtime_error(dump), how(how), program(std::move(program)) {}
  How how;
  std::string program;  // the program started, for kStarted
};

// Keys to type: plain text is one key per byte; Ext() gives an extended key.
class KeyScript {
 public:
  KeyScript() = default;
  KeyScript(const char* text) { Add(text); }  // NOLINT: scripts read best as literals
  KeyScript(std::string_view text) { Add(text); }
  KeyScript& Add(std::string_view text);
  KeyScript& Key(std::string key) {
    keys.push_back(std::move(key));
    return *this;
  }
  friend KeyScript operator+(KeyScript a, const KeyScript& b) {
    a.keys.insert(a.keys.end(), b.keys.begin(), b.keys.end());
    return a;
  }
  std::deque<std::string> keys;
};
KeyScript Keys(std::string_view text);  // one key per byte; "\r" is Enter
KeyScript Ext(uint8_t scanCode);

class ScriptKeyboard : public Keyboard {
 public:
  ScriptKeyboard(const VirtualScreen& screen, KeyScript script) : screen_(screen), script_(std::move(script)) {}
  std::string Poll() override;
  std::string Wait() override;
  void Type(const KeyScript& more) { script_ = script_ + more; }
  size_t Remaining() const { return script_.keys.size(); }

 private:
  const VirtualScreen& screen_;
  KeyScript script_;
};

class SilentSpeaker : public Speaker {
 public:
  void Tone(int hertz, int ticks) override { tones.push_back({hertz, ticks}); }
  std::vector<std::pair<int, int>> tones;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date today = {28, 1, 1996}) : today(today) {}
  Date Today() override { return today; }
  void Pause(int milliseconds) override { pausedMilliseconds += milliseconds; }
  Date today;
  long pausedMilliseconds = 0;
};

// Files in memory, with a failure script: FailNext(Operation, {codes...}) makes
// the next calls of that operation fail with those codes, one each. A handle
// holds its file, not its name, as on a real disk: it follows a rename, and a
// removed file stays usable through it (but is gone from the names).
//
// For the crash model (crash_states.h), StartRecording() keeps every change
// from then on, with the files as they were as its starting point, and Mark()
// notes the moments a story tells the operator something.
class MemoryFiles : public Files {
 public:
  enum class Operation { kOpen, kRead, kWrite, kLength, kTruncate, kSync, kLock, kClose, kExists, kRemove, kRename, kSyncDirectory };
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override;
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override;
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override;
  int Length(int handle, int64_t& length) override;
  int Truncate(int handle, int64_t length) override;
  int Sync(int handle) override;
  int Lock(int handle) override;
  int Close(int handle) override;
  void CloseAll() override { open_.clear(); }
  int Exists(Place place, std::string_view name, bool& exists) override;
  int Remove(Place place, std::string_view name) override;
  int Rename(Place place, std::string_view from, std::string_view to) override;
  int SyncDirectory(Place place) override;
  // What the files say of their failures (the test sets it), and the folders
  // as a reason names them.
  std::string FailureReason() const override { return reason; }
  std::string FolderOf(Place place) const override { return place == Place::kDriveA ? "/oficina/A" : "/oficina"; }
  std::string reason;

  void FailNext(Operation operation, std::vector<int> codes);
  // The bytes of a file, made empty when absent, and whether it exists. Changes
  // made through Contents are not recorded: set files up before recording.
  std::string& Contents(Place place, std::string_view name);
  bool Has(Place place, std::string_view name) const { return disk_.names.count(Key(place, name)) != 0; }
  size_t OpenCount() const { return open_.size(); }
  // Names held locked by "another program".
  std::vector<std::string> lockedByOthers;
  // When set, a lock belongs to its handle, as the real backend's does: another
  // handle on the same file is refused until the holder closes, so programs
  // that share these files see each other's locks.
  bool locksBetweenHandles = false;
  // Names may hold a folder ("one/MOV.REI"): SyncFolder makes the created,
  // removed and renamed names of that one folder durable. SyncDirectory is
  // SyncFolder(place, "").
  int SyncFolder(Place place, std::string_view folder);

  void StartRecording();
  void Mark(std::string stage);
  const Disk& RecordedFrom() const { return recordedFrom_; }
  const std::vector<DiskChange>& Journal() const { return journal_; }
  // Every file by name ("A:NAME" on drive A) with its bytes.
  std::map<std::string, std::string> Snapshot() const { return disk_.Files(); }
  // Every file replaced by these (named "A:NAME" on drive A); no handle stays open.
  void Load(const std::map<std::string, std::string>& files);
  static std::string Key(Place place, std::string_view name);

 private:
  int Injected(Operation operation);
  void Note(DiskChange change);
  int NewBody(const std::string& key);
  struct OpenFile {
    std::string key;  // the name it was opened by, for the locks of others
    int body = 0;
    bool locked = false;
  };
  Disk disk_;
  std::map<int, OpenFile> open_;
  std::map<Operation, std::deque<int>> failures_;
  int nextHandle_ = 1;
  int nextBody_ = 1;
  bool recording_ = false;
  Disk recordedFrom_;
  std::vector<DiskChange> journal_;
};

// Paper: every byte the printer received, with a failure script for Write.
class PaperPrinter : public Printer {
 public:
  int BeginJob() override;
  int Write(std::string_view bytes) override;
  int EndJob() override;
  void FailNext(std::vector<int> codes) { failures_.insert(failures_.end(), codes.begin(), codes.end()); }
  std::string FailureReason() const override { return reason; }
  std::string paper;
  std::string reason;  // what the printer says of its failures
  int jobs = 0;
  // Runs in EndJob, while a queue would be waited for.
  std::function<void()> atEndJob;

 private:
  std::deque<int> failures_;
};

class VirtualPrograms : public Programs {
 public:
  explicit VirtualPrograms(const VirtualScreen& screen) : screen_(screen) {}
  int Start(std::string_view programName) override;
  // Ends the run at once, the reason kept for the test to read.
  [[noreturn]] void Halt(std::string_view reason) override;
  std::string haltReason;
  // Start fails with this code instead of ending the run, when set.
  int failStartWith = 0;

 private:
  const VirtualScreen& screen_;
};

// Everything a screen test needs, built fresh for each test.
struct VirtualMachine {
  explicit VirtualMachine(KeyScript keys = {}, Date today = {28, 1, 1996})
      : keyboard(screen, std::move(keys)), clock(today), programs(screen) {}
  VirtualScreen screen;
  ScriptKeyboard keyboard;
  SilentSpeaker speaker;
  FixedClock clock;
  MemoryFiles files;
  PaperPrinter printer;
  VirtualPrograms programs;
  Machine machine{screen, keyboard, speaker, clock, files, printer, programs};
};

}  // namespace platform
