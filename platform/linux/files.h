// Files on the Linux file system: the current directory, and a directory that
// plays drive A (DRIVE_A; without it, "A" under the current directory or the
// one USB stick the desktop has mounted for the user).
//
// Handles are numbers of this object's own, never reused within a run, so a
// handle kept after CloseAll reaches no other file. Every file is opened with
// close-on-exec, because starting another program replaces this process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform {

// Where drive A is looked for when nothing names it: the folders the desktop
// mounts the user's removable media in, and how to tell a mounted medium
// from a folder left behind.
struct RemovableMedia {
  std::vector<std::string> folders;  // "/media/ana", "/run/media/ana"
  std::function<bool(const std::string& folder)> mounted;
  // The user's own, with mount points told by their device.
  static RemovableMedia OfThisUser();
};

class LinuxFiles : public Files {
 public:
  // Drive A from DRIVE_A. Without it, drive A is found anew whenever no drive
  // A file is open: "A" under the current directory when there is such a
  // name, else the one medium mounted in the user's media folders (a USB
  // stick); with several, drive A is not ready, and row 24 names them and how
  // to choose; with none, it is "A", missing.
  LinuxFiles();
  LinuxFiles(std::string currentDirectory, std::string driveA);
  LinuxFiles(std::string currentDirectory, RemovableMedia media);
  ~LinuxFiles() override;
  LinuxFiles(const LinuxFiles&) = delete;
  LinuxFiles& operator=(const LinuxFiles&) = delete;

  // A name holding "/" or ".." is refused with kBadFileName: a name never leaves
  // its place. A name that is a symbolic link (dangling or not) is refused with
  // kNotAPlainFile, a file with a second name (a hard link) with kSecondName, a
  // folder, FIFO, device or socket with kNotARegularFile; nothing behind them
  // is touched. A new file is created exclusively.
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override;
  // Reads until out is full or the file ends; EINTR is retried.
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override;
  // Writes the whole span at offset, continuing short writes; EINTR is retried.
  // A failure part-way leaves the bytes written so far: a retry rewrites the
  // whole span in the same place.
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override;
  int Length(int handle, int64_t& length) override;
  int Truncate(int handle, int64_t length) override;
  // fdatasync: the data and the length, not the times. On drive A the flushed
  // pages are then dropped from memory, so that what is read next comes from
  // the device.
  int Sync(int handle) override;
  // flock, not fcntl locks: it belongs to this handle alone, so closing another
  // handle on the same file keeps it. A file that was replaced by rename while
  // this handle waited is refused as in use: whoever replaced it holds the new one.
  int Lock(int handle) override;
  int Close(int handle) override;
  void CloseAll() override;
  int Exists(Place place, std::string_view name, bool& exists) override;
  int Remove(Place place, std::string_view name) override;
  int Rename(Place place, std::string_view from, std::string_view to) override;
  int SyncDirectory(Place place) override;
  // The folder and the problem of the last call that returned a code, for the
  // codes an operator can mend (and a missing file); empty otherwise.
  std::string FailureReason() const override { return reason_; }
  // Absolute where the folder the program started in is known.
  std::string FolderOf(Place place) const override;

  const std::string& Directory(Place place) const;

 private:
  struct OpenFile {
    int fd = -1;
    Place place = Place::kCurrentDirectory;
    std::string name;
    std::string path;
  };
  // The code of the errno just seen on `name` in `place` (or of a refusal of
  // the open), keeping its reason.
  int Failure(int errorNumber, Place place, std::string_view name);
  int InUse(const OpenFile& file);
  int PathOf(Place place, std::string_view name, std::string& path) const;
  OpenFile* Find(int handle);
  // kOk once the place is where its files go; for drive A found anew.
  int Ready(Place place);
  void SetDriveA(std::string folder);

  std::optional<RemovableMedia> media_;  // set when drive A is found, not named
  std::string currentDirectory_;
  std::string driveA_;
  std::string shownCurrentDirectory_;
  std::string shownDriveA_;
  std::string reason_;
  std::map<int, OpenFile> open_;
  int nextHandle_ = 1;
};

}  // namespace platform
