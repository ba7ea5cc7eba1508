// The devices of the machine the programs were written for, as the rest of the
// system sees them. Nothing outside platform/ touches termios, files, the printer,
// the clock or exec; everything else receives a Machine and talks to these.
//
// Every device call that can fail returns a device code: 0 for success, otherwise
// one of the codes in device_codes.h. The platform never prints and never decides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Rows 1..25, columns 1..80, as the screens count them.
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// Attribute byte as the video adapter has it: foreground in the low nibble,
// background in the high one.
inline constexpr uint8_t kNormalAttribute = 0x07;     // light grey on black
inline constexpr uint8_t kHighlightAttribute = 0x0F;  // bright white on black

// The cursor is described by the scan lines it covers in a cell (0 top, 7 or 9
// bottom), so that insert (6-7), overwrite (0-7) and entry (7-9) stay distinct.
struct CursorShape {
  bool visible = false;
  int firstLine = 6;
  int lastLine = 7;
  friend bool operator==(const CursorShape&, const CursorShape&) = default;
};

// A grid of cells. Changes may be held back until Flush(); a backend that draws
// on a real terminal sends only the cells that differ from what it last sent.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void PutCell(int row, int column, uint8_t byte, uint8_t attribute) = 0;
  virtual void PlaceCursor(int row, int column) = 0;
  virtual void ShapeCursor(CursorShape shape) = 0;
  virtual void Bell() = 0;
  // Sends everything held back. Called before every wait for a key or time.
  virtual void Flush() = 0;
};

// Keys are given as the old keyboard services gave them: an empty string when
// nothing is waiting, one CP437 byte for an ordinary key, or a zero byte followed
// by the scan code of an extended key (see keys.h).
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Returns at once.
  virtual std::string Poll() = 0;
  // Blocks without using the processor until a key arrives. Never returns "".
  // A hang-up or a termination signal ends the program in order from inside
  // this call (stored data is already on disk; the terminal is restored).
  virtual std::string Wait() = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds a tone and returns when it is over. ticks are 1/18.2 s clock ticks.
  virtual void Tone(int hertz, int ticks) = 0;
};

struct Date {
  int day = 1;
  int month = 1;
  int year = 1996;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
  // Lets time pass without reading the keyboard (keys typed meanwhile stay queued).
  virtual void Pause(int milliseconds) = 0;
};

// Where a file lives: the current directory, or the directory that plays drive A.
enum class Place { kCurrentDirectory, kDriveA };

enum class OpenMode {
  kReadWriteCreate,  // random access; created empty when absent
  kReadOnly,         // must exist
  kCreateTruncate,   // write; created, or emptied when present
};

// The most bytes the system hands one device call: files and listings of any
// length go through in pieces this large, so memory stays small and few calls
// are made.
inline constexpr size_t kTransferBytes = 64 * 1024;

// Files addressed by byte offset. Writes are whole or fail: a short write is
// continued until the whole span is written or a code is returned. No data
// stays in a user-space buffer once a call has returned.
class Files {
 public:
  virtual ~Files() = default;
  virtual int Open(Place place, std::string_view name, OpenMode mode, int& handle) = 0;
  // Reads up to out.size() bytes; got < out.size() only at the end of the file.
  virtual int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) = 0;
  virtual int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) = 0;
  virtual int Length(int handle, int64_t& length) = 0;
  virtual int Truncate(int handle, int64_t length) = 0;
  // Data (and the size) reach the device before this returns; a read of a
  // drive A file after it is served by the device, not by a copy in memory.
  virtual int Sync(int handle) = 0;
  // Advisory exclusive lock held until Close; kFileInUse when another holds it.
  virtual int Lock(int handle) = 0;
  virtual int Close(int handle) = 0;
  virtual void CloseAll() = 0;
  virtual int Exists(Place place, std::string_view name, bool& exists) = 0;
  virtual int Remove(Place place, std::string_view name) = 0;
  // Replaces `to` atomically when it exists.
  virtual int Rename(Place place, std::string_view from, std::string_view to) = 0;
  // Makes created, removed and renamed names of the place durable.
  virtual int SyncDirectory(Place place) = 0;
  // Row 24's words (file_reason.h) on why the last call that returned a code
  // failed: which folder plays the place and what is wrong with it (on
  // Windows also the file another program holds, the drives that could be
  // drive A), as one
  // line of CP437 text of at most 80 characters; empty when the backend has
  // nothing to add to the code.
  virtual std::string FailureReason() const { return {}; }
  // The folder that plays `place`, as the operator can find it (UTF-8), for
  // the reasons of faults the system finds itself; empty when unknown.
  virtual std::string FolderOf(Place place) const {
    (void)place;
    return {};
  }
};

// The first parallel printer. A job is what one listing sends; each Write is one
// whole unit (a line with its CR LF, or a form feed), so a retried Write sends
// that unit again and nothing else.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual int BeginJob() = 0;
  virtual int Write(std::string_view bytes) = 0;
  virtual int EndJob() = 0;
  // The printer's own words on why the last call that returned a code failed
  // (a print server's reason, say), as one line of CP437 text of at most 80
  // characters; empty when the printer has nothing to add to the code.
  virtual std::string FailureReason() const { return {}; }
};

class Programs {
 public:
  virtual ~Programs() = default;
  // Starts the named program ("VELTRAM", "PELDRANO", ...) in place of this one.
  // Returns only on failure, with a device code.
  virtual int Start(std::string_view programName) = 0;
  // The abnormal end: the screen stays until the operator presses a key
  // (keys typed before it stood do not count); then the terminal is given
  // back, `reason` goes to standard error as one line after the program's
  // name, and the process ends with status 1.
  [[noreturn]] virtual void Halt(std::string_view reason) = 0;
};

// What main builds and hands down; there are no singletons.
struct Machine {
  Screen& screen;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  Files& files;
  Printer& printer;
  Programs& programs;
};

}  // namespace platform
