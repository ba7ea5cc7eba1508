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
  // Never one that replaces or empties a file before it is looked at: a link
  // or a second name under a fixed name must be refused untouched.
  enum class Disposition { kOpenExisting, kCreateNew };
  // What an open handle is: its attributes (a reparse point is a symbolic
  // link, a junction or the like), how many names the file has, whether it
  // is a file on a disk at all, and which file of its volume it is.
  struct Identity {
    uint32_t attributes = 0;
    uint32_t links = 1;
    bool onDisk = true;
    uint64_t index = 0;
    uint32_t reparseTag = 0;  // what kind of reparse point, when it is one
  };

  virtual ~FileCalls() = default;
  // The name itself is opened, never what a link there points to.
  virtual uint32_t Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle);
  // The name as Windows opens it by default, through a reparse point that
  // keeps the file's own data elsewhere (a cloud file of OneDrive, a
  // deduplicated file): only for a name already known to be no link.
  virtual uint32_t OpenThrough(const std::wstring& path, Access access, uintptr_t& handle);
  // A read-only handle that bypasses the system's cache: its reads come from
  // the medium, in whole sectors at offsets that are multiples of the sector.
  virtual uint32_t OpenUncached(const std::wstring& path, uintptr_t& handle);
  // The sector size of the volume a path is on.
  virtual uint32_t SectorSize(const std::wstring& path, uint32_t& bytes);
  virtual uint32_t Describe(uintptr_t handle, Identity& identity);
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
  // The refusal a name gets that is a reparse point (kNotAPlainFile) or a
  // folder or device (kNotARegularFile), the name itself, not what it points
  // to; 0 for a file or a name not there.
  virtual int NotAFile(const std::wstring& path);
  // Whether another program has the file open (a program holding it keeps
  // out a handle that asks to share nothing).
  virtual bool HeldOpen(const std::wstring& path);
  virtual uint32_t Delete(const std::wstring& path);
  // Replaces `to`, and returns only when the new name is on the disk.
  virtual uint32_t Move(const std::wstring& from, const std::wstring& to);
  virtual uint32_t FlushFolder(const std::wstring& path);
  // The drives there are, a bit a letter from A; a drive's kind (the
  // DRIVE_* of GetDriveType) by its root ("E:\\"); whether it holds a medium.
  virtual uint32_t LogicalDrives();
  virtual uint32_t DriveKind(const std::wstring& root);
  virtual bool HasMedium(const std::wstring& root);
};

class WindowsFiles : public Files {
 public:
  // Drive A from the DRIVE_A setting ("E:" stands for the root of E:). With
  // none, drive A is found anew whenever no drive A file is open: A:\ when
  // the PC has one, else the one removable drive with a medium in it; with
  // none or several, drive A is not ready, and row 24 says why and how to
  // choose.
  WindowsFiles();
  WindowsFiles(std::string currentDirectory, std::string driveA, FileCalls& calls);
  ~WindowsFiles() override;
  WindowsFiles(const WindowsFiles&) = delete;
  WindowsFiles& operator=(const WindowsFiles&) = delete;

  // A name that could leave its place or name a device (a separator, a
  // drive, "..", a reserved character, CON, PRN, LPT1, ...) is refused with
  // kBadFileName. A symbolic link, a junction or any other reparse point
  // that names another file is refused with kNotAPlainFile, a folder or a
  // device with kNotARegularFile, a file with a second name (a hard link)
  // with kSecondName, each untouched, as on Linux; a new file is created
  // only where no name was, and CreateTruncate empties the file only once it
  // is known to be a plain one.
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override;
  // After Sync, a drive A file is read back through a handle that bypasses
  // the system's cache, so that a read-back checks what the medium holds.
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
  // Row 24's words on the last failure, as the Linux files give them: the
  // folder that plays the place (its whole path) and what is wrong, the file
  // another program holds, a link; or the removable drives found, when drive
  // A could not be chosen. Every call starts with none, so no reason
  // outlives the failure it was given for.
  std::string FailureReason() const override { return reason_; }
  // The whole path of the folder that plays the place; "" while drive A is
  // still to be found.
  std::string FolderOf(Place place) const override;

  const std::string& Directory(Place place) const;

 private:
  struct OpenFile {
    uintptr_t handle = 0;
    Place place = Place::kCurrentDirectory;
    std::wstring path;
    bool locked = false;
    uint64_t index = 0;
    bool fromMedium = false;  // flushed since its last write: reads bypass the cache
    uintptr_t uncached = 0;
    uint32_t sector = 0;  // of its volume, once asked
  };
  // The code of a Win32 error, with row 24's words (file_reason.h) on the
  // folder that plays the place and, for one file's fault, its name.
  int Failure(uint32_t error, Place place, std::string_view name = {});
  int FailureOn(uint32_t error, Place place, const std::wstring& path);
  // A name refused as no plain file, with the words of what it is.
  int Refused(int code, Place place, const std::wstring& path);
  int OpenPlain(const std::wstring& path, OpenMode mode, uintptr_t& handle, uint64_t& index);
  int ReadFromMedium(OpenFile& file, int64_t offset, std::span<uint8_t> out, size_t& got);
  void CloseFile(OpenFile& file);
  // Chooses drive A when it is found rather than set; kOk or kDriveNotReady.
  int FindDriveA();
  int Reach(Place place) { return place == Place::kDriveA && automaticDriveA_ ? FindDriveA() : 0; }
  int PathOf(Place place, std::string_view name, std::wstring& path) const;
  OpenFile* Find(int handle);
  // The open file, unless its handle was let go of for a rename.
  OpenFile* Usable(int handle);
  bool LetGoOf(const std::wstring& path);
  // Whether another program holds the file open, when this one does not.
  bool HeldByOthers(const std::wstring& path);

  FileCalls ownCalls_;
  FileCalls& calls_;
  std::string currentDirectory_;
  std::string driveA_;
  bool automaticDriveA_ = false;
  bool settingsRead_ = false;  // drive A came from the settings, which are read again while it is found
  std::map<int, OpenFile> open_;
  int nextHandle_ = 1;
  std::string reason_;
};

// Whether a plain name is one Windows gives to a device instead of a file
// ("NUL", "lpt1.prn", "COM3.TXT", "CON "): such a name never reaches a file.
bool IsDeviceName(std::string_view name);

}  // namespace platform
