/*
 * Does numbered-handle file work on top of Win32, in two layers. The lower layer wraps single
 * Win32 calls and answers 0 or an error number; the upper one checks names, builds paths, loops
 * over partial transfers and turns errors into device codes. A request goes from a name to a
 * checked path, then to a Win32 handle kept in a table under a small integer that callers use from
 * then on. An error comes back through one function that also looks whether the folder is still
 * there. Locks and renames share the path kept in that table, so it has to follow a file when the
 * file is renamed.
 */
#include "platform/windows/files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/device_codes.h"
#include "platform/windows/errors.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

HANDLE AsHandle(uintptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Throughout FileCalls 0 means success, so a failed call that left no error code is reported as
// ERROR_GEN_FAILURE. It has to run straight after the failed call, since another Win32 call may
// overwrite the thread's last error.
uint32_t LastError() {
  DWORD error = GetLastError();
  return error == 0 ? ERROR_GEN_FAILURE : error;
}

// Splits a 64-bit offset into the two halves Win32 wants: 5 GiB is 0x140000000, which gives Offset
// 0x40000000 and OffsetHigh 1.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

// A drive letter alone ("E:") is that drive's current folder to Windows; the
// operator means its root.
std::string DriveAFromEnvironment() {
  std::string value = EnvironmentValue(L"DRIVE_A");
  if (value.empty()) return "A:\\";
  // Only a letter and a colon get the backslash; "E:\avisos" stays as it is. The cast is needed
  // because isalpha is undefined for negative char values.
  if (value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':') value += '\\';
  return value;
}

}  // namespace

// The caller's handle is set only on success. A kWrite handle has no read right, so reads on it
// fail.
uint32_t FileCalls::Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) {
  DWORD rights = access == Access::kRead ? GENERIC_READ
                 : access == Access::kWrite ? GENERIC_WRITE
                                            : GENERIC_READ | GENERIC_WRITE;
  DWORD how = disposition == Disposition::kOpenAlways     ? OPEN_ALWAYS
              : disposition == Disposition::kOpenExisting ? OPEN_EXISTING
                                                          : CREATE_ALWAYS;
  // Shared as a Linux file is: others may read, write, rename and replace it.
  HANDLE h = ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, how,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  handle = reinterpret_cast<uintptr_t>(h);
  return 0;
}

// The offset comes with each call, so a read does not depend on where an earlier one left the file
// pointer. Reading at or past the end is a success with got at 0, which is how callers recognise
// the end of the file.
uint32_t FileCalls::ReadAt(uintptr_t handle, int64_t offset, void* into, uint32_t size, uint32_t& got) {
  OVERLAPPED at = At(offset);
  DWORD n = 0;
  got = 0;
  if (!::ReadFile(AsHandle(handle), into, size, &n, &at)) {
    DWORD error = GetLastError();
    return error == ERROR_HANDLE_EOF ? 0 : LastError();
  }
  got = n;
  return 0;
}

uint32_t FileCalls::WriteAt(uintptr_t handle, int64_t offset, const void* bytes, uint32_t size, uint32_t& put) {
  OVERLAPPED at = At(offset);
  DWORD n = 0;
  put = 0;
  if (!::WriteFile(AsHandle(handle), bytes, size, &n, &at)) return LastError();
  put = n;
  return 0;
}

uint32_t FileCalls::Size(uintptr_t handle, int64_t& size) {
  LARGE_INTEGER value{};
  if (!::GetFileSizeEx(AsHandle(handle), &value)) return LastError();
  size = value.QuadPart;
  return 0;
}

// Sets the end of the file directly, without moving a file pointer first. A size beyond the
// present end makes the file longer.
uint32_t FileCalls::SetSize(uintptr_t handle, int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return ::SetFileInformationByHandle(AsHandle(handle), FileEndOfFileInfo, &end, sizeof end) ? 0 : LastError();
}

uint32_t FileCalls::Flush(uintptr_t handle) { return ::FlushFileBuffers(AsHandle(handle)) ? 0 : LastError(); }

uint32_t FileCalls::LockExclusive(uintptr_t handle) {
  // The locked byte sits at 0x7FFFFFFFFFFFFFFE. LOCKFILE_FAIL_IMMEDIATELY makes a lock held
  // elsewhere come back as an error at once instead of blocking the program.
  OVERLAPPED at = At(INT64_MAX - 1);
  return ::LockFileEx(AsHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) ? 0
                                                                                                             : LastError();
}

uint32_t FileCalls::Unlock(uintptr_t handle) {
  // Windows unlocks only a range that matches the locked one exactly, so this offset and the
  // length of 1 must change together with those in LockExclusive.
  OVERLAPPED at = At(INT64_MAX - 1);
  return ::UnlockFileEx(AsHandle(handle), 0, 1, 0, &at) ? 0 : LastError();
}

uint32_t FileCalls::Close(uintptr_t handle) { return ::CloseHandle(AsHandle(handle)) ? 0 : LastError(); }

// Compares the file behind the handle with the file now under the path. A failure to query the
// held handle is an error; a path that cannot be opened just counts as not the same.
uint32_t FileCalls::SameFile(uintptr_t handle, const std::wstring& path, bool& same) {
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  if (!::GetFileInformationByHandle(AsHandle(handle), &held)) return LastError();
  // Access 0 asks for neither reading nor writing, which is enough to query the file's identity.
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    same = false;  // the name is gone or names something else now
    return 0;
  }
  BOOL ok = ::GetFileInformationByHandle(h, &named);
  ::CloseHandle(h);
  // The name is in the folder the handle was opened in, so on the same
  // volume: the file index alone tells the files apart (wine does not always
  // fill in the volume's serial number).
  same = ok && held.nFileIndexHigh == named.nFileIndexHigh && held.nFileIndexLow == named.nFileIndexLow;
  return 0;
}

uint32_t FileCalls::Attributes(const std::wstring& path, bool& isFolder) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return 0;
}

uint32_t FileCalls::Delete(const std::wstring& path) { return ::DeleteFileW(path.c_str()) ? 0 : LastError(); }

uint32_t FileCalls::Move(const std::wstring& from, const std::wstring& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
  // and a delete.
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

// CreateFileW gives a handle on a folder only with FILE_FLAG_BACKUP_SEMANTICS, and
// FlushFileBuffers needs write access on it.
uint32_t FileCalls::FlushFolder(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  BOOL ok = ::FlushFileBuffers(h);
  // The error is read before CloseHandle, which could overwrite it.
  uint32_t error = ok ? 0 : LastError();
  ::CloseHandle(h);
  return error;
}

bool IsDeviceName(std::string_view name) {
  // Windows ignores what follows the device name from the first dot or
  // space on ("LPT1.PRN" is the printer port).
  std::string stem(name.substr(0, name.find_first_of(". ")));
  // Upper-casing makes the test ignore case: "lpt1.prn" is cut to "lpt1" and compared as "LPT1".
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  if (std::find(std::begin(kDevices), std::end(kDevices), stem) != std::end(kDevices)) return true;
  // Exactly four characters with a digit last: "COM3" matches, while "LPT10" and "COMPANY" are
  // ordinary names.
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '0' && stem[3] <= '9';
}

// ownCalls_ is not yet constructed when it is passed on, so the other constructor may only bind
// the reference and must not call through it.
WindowsFiles::WindowsFiles() : WindowsFiles(".", DriveAFromEnvironment(), ownCalls_) {}

WindowsFiles::WindowsFiles(std::string currentDirectory, std::string driveA, FileCalls& calls)
    : calls_(calls), currentDirectory_(std::move(currentDirectory)), driveA_(std::move(driveA)) {}

// Closing goes through calls_, so a FileCalls object given to the constructor has to outlive this
// one.
WindowsFiles::~WindowsFiles() { CloseAll(); }

const std::string& WindowsFiles::Directory(Place place) const {
  return place == Place::kDriveA ? driveA_ : currentDirectory_;
}

// Looks at the folder after the failure, because the same error means something else when the
// folder is gone. The error comes in as a value, since the Attributes call made here may change
// the thread's last error.
int WindowsFiles::Failure(uint32_t error, Place place) {
  bool isFolder = false;
  bool present = calls_.Attributes(Widen(Directory(place)), isFolder) == 0 && isFolder;
  return WindowsDeviceCode(error, place, present);
}

// Checks the name before anything touches the disk, and sets path only when it answers kOk. The
// explicit length 10 keeps the final NUL in the set of refused characters; without it the literal
// would end before the NUL.
int WindowsFiles::PathOf(Place place, std::string_view name, std::wstring& path) const {
  if (name.empty() || name.find_first_of(std::string_view("/\\:<>\"|?*\0", 10)) != std::string_view::npos ||
      name.find("..") != std::string_view::npos || IsDeviceName(name))
    return kBadFileName;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return kBadFileName;
  std::string folder = Directory(place);
  // "A:\" already ends in a separator and gets no second one, while "." becomes ".\", giving
  // ".\MOV.REI".
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  path = Widen(folder + std::string(name));
  return kOk;
}

WindowsFiles::OpenFile* WindowsFiles::Find(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

// Transfers, length changes, syncs and locks start here, so a closed number and one let go of for
// a rename both end as kDeviceIoError. Close uses Find instead, because it must still see an entry
// whose Win32 handle is 0.
WindowsFiles::OpenFile* WindowsFiles::Usable(int handle) {
  OpenFile* file = Find(handle);
  return file == nullptr || file->handle == 0 ? nullptr : file;
}

int WindowsFiles::Open(Place place, std::string_view name, OpenMode mode, int& handle) {
  std::wstring path;
  if (int code = PathOf(place, name, path)) return code;
  using A = FileCalls::Access;
  using D = FileCalls::Disposition;
  // Read-only needs an existing file, create-truncate empties or creates one for writing only, and
  // the remaining mode keeps the contents and creates the file if it is missing.
  A access = mode == OpenMode::kReadOnly ? A::kRead : mode == OpenMode::kCreateTruncate ? A::kWrite : A::kReadWrite;
  D disposition = mode == OpenMode::kReadOnly         ? D::kOpenExisting
                  : mode == OpenMode::kCreateTruncate ? D::kCreateAlways
                                                      : D::kOpenAlways;
  uintptr_t h = 0;
  if (uint32_t error = calls_.Open(path, access, disposition, h)) return Failure(error, place);
  // Numbers only go up and are not given out again, so an old number cannot reach a file opened
  // later. A failed open uses up no number.
  handle = nextHandle_++;
  open_[handle] = {h, place, std::move(path)};
  return kOk;
}

int WindowsFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  got = 0;
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  while (got < out.size()) {
    // A Win32 transfer length is 32 bits wide, so long spans go in pieces of at most 1 GiB: 2.5
    // GiB takes at least three calls. After a failure got still counts the bytes read before it.
    uint32_t want = static_cast<uint32_t>(std::min<size_t>(out.size() - got, 1u << 30));
    uint32_t n = 0;
    if (uint32_t error = calls_.ReadAt(file->handle, offset + static_cast<int64_t>(got), out.data() + got, want, n))
      return Failure(error, file->place);
    if (n == 0) break;
    got += n;
  }
  return kOk;
}

int WindowsFiles::WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) {
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  size_t done = 0;
  while (done < bytes.size()) {
    uint32_t want = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, 1u << 30));
    uint32_t n = 0;
    // The offset and the pointer advance by the same done, so after a short write the next call
    // carries on at the first byte not yet taken.
    if (uint32_t error = calls_.WriteAt(file->handle, offset + static_cast<int64_t>(done), bytes.data() + done, want, n))
      return Failure(error, file->place);
    // A file that takes no byte without an error has no room left.
    if (n == 0) return Failure(ERROR_DISK_FULL, file->place);
    done += n;
  }
  return kOk;
}

int WindowsFiles::Length(int handle, int64_t& length) {
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  uint32_t error = calls_.Size(file->handle, length);
  return error == 0 ? kOk : Failure(error, file->place);
}

int WindowsFiles::Truncate(int handle, int64_t length) {
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  uint32_t error = calls_.SetSize(file->handle, length);
  return error == 0 ? kOk : Failure(error, file->place);
}

int WindowsFiles::Sync(int handle) {
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  uint32_t error = calls_.Flush(file->handle);
  return error == 0 ? kOk : Failure(error, file->place);
}

// Takes the lock first and checks the name after it. The other way round, a rename between the
// check and the lock would leave a lock on a replaced file without anyone noticing.
int WindowsFiles::Lock(int handle) {
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  // Windows locks do not nest: asked again, a held lock is only checked.
  if (!file->locked) {
    if (uint32_t error = calls_.LockExclusive(file->handle)) return Failure(error, file->place);
    file->locked = true;
  }
  bool same = false;
  if (uint32_t error = calls_.SameFile(file->handle, file->path, same)) return Failure(error, file->place);
  if (same) return kOk;
  // A lock on a file no longer under the name keeps nobody out; it is let go,
  // so that this program can lock the file the name holds now.
  calls_.Unlock(file->handle);
  // If this stayed true, the next Lock on the handle would skip LockExclusive and check the name
  // while holding nothing.
  file->locked = false;
  return kFileInUse;
}

int WindowsFiles::Close(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  if (file->handle == 0) {  // let go of when its file was replaced
    open_.erase(handle);
    return kOk;
  }
  // The handle is gone whatever CloseHandle says, so it is never retried.
  uint32_t error = calls_.Close(file->handle);
  // Copied out before the erase, because file points into the map entry that is about to go. The
  // entry goes even when closing failed, so a second Close of the same number answers
  // kDeviceIoError.
  Place place = file->place;
  open_.erase(handle);
  return error == 0 ? kOk : Failure(error, place);
}

// Errors from closing are dropped here. nextHandle_ is left as it is, so numbers from before stay
// invalid.
void WindowsFiles::CloseAll() {
  for (auto& [handle, file] : open_)
    if (file.handle != 0) calls_.Close(file.handle);
  open_.clear();
}

// A missing name is a kOk answer with exists false, but a missing drive is an error, so an absent
// disk is not mistaken for an absent file. A folder under that name counts as existing. On error
// exists is left alone.
int WindowsFiles::Exists(Place place, std::string_view name, bool& exists) {
  std::wstring path;
  if (int code = PathOf(place, name, path)) return code;
  bool isFolder = false;
  uint32_t error = calls_.Attributes(path, isFolder);
  if (error == 0) {
    exists = true;
    return kOk;
  }
  int code = Failure(error, place);
  if (code != kFileNotFound) return code;
  exists = false;
  return kOk;
}

int WindowsFiles::Remove(Place place, std::string_view name) {
  std::wstring path;
  if (int code = PathOf(place, name, path)) return code;
  uint32_t error = calls_.Delete(path);
  return error == 0 ? kOk : Failure(error, place);
}

int WindowsFiles::Rename(Place place, std::string_view from, std::string_view to) {
  std::wstring fromPath, toPath;
  if (int code = PathOf(place, from, fromPath)) return code;
  if (int code = PathOf(place, to, toPath)) return code;
  uint32_t error = calls_.Move(fromPath, toPath);
  // The move is tried again once, and only if LetGoOf closed something. When the target is held
  // elsewhere nothing here can free it, and the first error stands.
  if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && LetGoOf(toPath)) error = calls_.Move(fromPath, toPath);
  if (error != 0) return Failure(error, place);
  // Handles on the moved file now hold it under its new name, where their
  // lock is checked.
  for (auto& [handle, file] : open_)
    if (CompareStringOrdinal(file.path.c_str(), -1, fromPath.c_str(), -1, TRUE) == CSTR_EQUAL) file.path = toPath;
  return kOk;
}

// Closes this object's Win32 handles on the path, which also drops their locks, but keeps the
// entries with handle 0 so that their owners can still call Close. Names are compared without
// case, as Windows does: "mov.rei" matches "MOV.REI". The result tells Rename whether a second try
// makes sense.
bool WindowsFiles::LetGoOf(const std::wstring& path) {
  bool any = false;
  for (auto& [handle, file] : open_) {
    if (file.handle == 0 || CompareStringOrdinal(file.path.c_str(), -1, path.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
    calls_.Close(file.handle);
    file.handle = 0;
    any = true;
  }
  return any;
}

int WindowsFiles::SyncDirectory(Place place) {
  std::wstring folder = Widen(Directory(place));
  bool isFolder = false;
  if (uint32_t error = calls_.Attributes(folder, isFolder)) return Failure(error, place);
  // The path exists but is a plain file, so no system call has failed and the error has to be
  // supplied here.
  if (!isFolder) return Failure(ERROR_DIRECTORY, place);
  // Not every file system lets a folder be flushed (FAT, network shares, no
  // write right on the folder); there the write-through renames are all there is.
  (void)calls_.FlushFolder(folder);
  return kOk;
}

}  // namespace platform
