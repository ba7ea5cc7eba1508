// Files on Windows: the current folder, and a drive or folder that plays
// drive A (DRIVE_A; by default the real A:\).
//
// Every call the files make goes through FileCalls, so that a test can record
// their order (a write reaches the disk before the count that claims it) and
// make any of them fail.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace platform {

// The Win32 file calls, each answering 0 or the GetLastError() code. A handle
// is the Win32 HANDLE as an integer, so that this header needs no windows.h.
class FileCalls {
 public:
  enum class Access { kRead, kReadWrite, kWrite };
  enum class Disposition { kOpenAlways, kOpenExisting, kCreateAlways };

  virtual ~FileCalls() = default;
  virtual uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle);
  virtual uint32_t ReadAt(uintptr_t handle, int64_t offset, void* into, uint32_t size, uint32_t& got);
  virtual uint32_t WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put);
  virtual uint32_t Size(uintptr_t handle, int64_t& size);
  virtual uint32_t SetSize(uintptr_t handle, int64_t size);
  virtual uint32_t Flush(uintptr_t handle);
  virtual uint32_t LockExclusive(uintptr_t handle);
  virtual uint32_t Unlock(uintptr_t handle);
  virtual uint32_t Close(uintptr_t handle);
  // Whether the handle is still the file the path names.
  virtual uint32_t SameFile(uintptr_t handle, const std::wstring& path, bool& same);
  // 0 and isFolder when the path is a folder; the error when it is not there.
  virtual uint32_t Attributes(const std::wstring& path, bool& isFolder);
  virtual uint32_t Delete(const std::wstring& path);
  // Replaces `to`, and returns only when the new name is on the disk.
  virtual uint32_t Move(const std::wstring& from, const std::wstring& to);
  virtual uint32_t FlushFolder(const std::wstring& path);
};

class WindowsFiles : public Files {
 public:
  // Drive A from DRIVE_A ("E:" stands for the root of E:), else A:\.
  WindowsFiles();
  WindowsFiles(std::string currentDirectory, std::string driveA, FileCalls& calls);
  ~WindowsFiles() override;
  WindowsFiles(const WindowsFiles&) = delete;
  WindowsFiles& operator=(const WindowsFiles&) = delete;

  // A name that could leave its place or name a device (a separator, a
  // drive, "..", a reserved character, CON, PRN, LPT1, ...) is refused with
  // kBadFileName.
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override;
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override;
  // Continues short writes; a failure part-way leaves the bytes written so
  // far, and a retry rewrites the whole span in the same place.
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override;
  int Length(int handle, int64_t& length) override;
  int Truncate(int handle, int64_t length) override;
  // FlushFileBuffers: data, length and all.
  int Sync(int handle) override;
  // LockFileEx on one byte far past any data, so that the lock keeps other
  // programs out without making this program's own reads fail (Windows
  // locks are mandatory over the bytes they cover). A file that was replaced
  // by rename while this handle waited is refused as in use. Asking again
  // on a handle that holds the lock only checks that.
  int Lock(int handle) override;
  int Close(int handle) override;
  void CloseAll() override;
  int Exists(Place place, std::string_view name, bool& exists) override;
  int Remove(Place place, std::string_view name) override;
  // MoveFileExW with replace and write-through. Windows does not replace a
  // file that is open, so this program's own handles on the target (the old
  // work file's lock, closed by the caller right after) are let go of first:
  // they are closed, and only Close is still answered on them. A target held
  // open by another program is access denied, for the operator to retry.
  int Rename(Place place, std::string_view from, std::string_view to) override;
  // The renames are already written through; the folder's own entries are
  // flushed where the file system allows it, and a folder gone is reported.
  int SyncDirectory(Place place) override;

  const std::string& Directory(Place place) const;

 private:
  struct OpenFile {
    uintptr_t handle = 0;
    Place place = Place::kCurrentDirectory;
    std::wstring path;
    bool locked = false;
  };
  int Failure(uint32_t error, Place place);
  int PathOf(Place place, std::string_view name, std::wstring& path) const;
  OpenFile* Find(int handle);
  // The open file, unless its handle was let go of for a rename.
  OpenFile* Usable(int handle);
  bool LetGoOf(const std::wstring& path);

  FileCalls ownCalls_;
  FileCalls& calls_;
  std::string currentDirectory_;
  std::string driveA_;
  std::map<int, OpenFile> open_;
  int nextHandle_ = 1;
};

// Whether a plain name is one Windows gives to a device instead of a file
// ("NUL", "lpt1.prn", "COM3.TXT", "CON "): such a name never reaches a file.
bool IsDeviceName(std::string_view name);

}  // namespace platform
