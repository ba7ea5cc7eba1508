#include "platform/windows/files.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/file_reason.h"
#include "platform/windows/errors.h"
#include "platform/windows/settings.h"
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
// operator means its root. "" when drive A is to be found.
std::string DriveAFromSettings() {
  std::string value = Setting(L"DRIVE_A").value_or("");
  if (value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':') value += '\\';
  return value;
}

// kOk for a plain file of the disk with one name; otherwise the refusal the
// same thing gets on Linux.
int ForeignFileCode(const FileCalls::Identity& identity) {
  if ((identity.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kNotAPlainFile;  // a link, a junction
  if (!identity.onDisk || (identity.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return kNotARegularFile;  // a folder, a device
  if (identity.links > 1) return kSecondName;
  return kOk;
}

// The fixed name at the end of a path.
std::string NameIn(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// What row 24 says of a failure, in the words the Linux files use for the
// same fault (file_reason.h); none for a failure with no words of its own.
std::optional<FileProblem> ProblemOf(uint32_t error, bool placePresent) {
  if (!placePresent) return FileProblem::kFolderMissing;
  switch (error) {
    case ERROR_WRITE_PROTECT:
      return FileProblem::kReadOnly;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
      return FileProblem::kNoPermission;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case 1295:  // quota exceeded
      return FileProblem::kFull;
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_MEDIA_CHANGED:
    case ERROR_GEN_FAILURE:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
    case ERROR_BAD_NETPATH:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
      return FileProblem::kNotResponding;
    case ERROR_FILE_NOT_FOUND:
      return FileProblem::kFileMissing;
    case ERROR_SHARING_VIOLATION:
      return FileProblem::kInUse;
    default:
      return std::nullopt;
  }
}

}  // namespace

uint32_t FileCalls::Open(const std::wstring& path, Access access, Disposition disposition, uintptr_t& handle) {
  // Every handle may read its file's attributes: a write-only one too, so
  // that what it opened can be looked at before a byte is written.
  DWORD rights = FILE_READ_ATTRIBUTES | (access == Access::kRead    ? GENERIC_READ
                                         : access == Access::kWrite ? GENERIC_WRITE
                                                                    : GENERIC_READ | GENERIC_WRITE);
  DWORD how = disposition == Disposition::kOpenExisting ? OPEN_EXISTING : CREATE_NEW;
  // Shared as a Linux file is: others may read, write, rename and replace it.
  HANDLE h = ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, how,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  handle = reinterpret_cast<uintptr_t>(h);
  return 0;
}

uint32_t FileCalls::OpenThrough(const std::wstring& path, Access access, uintptr_t& handle) {
  DWORD rights = FILE_READ_ATTRIBUTES | (access == Access::kRead    ? GENERIC_READ
                                         : access == Access::kWrite ? GENERIC_WRITE
                                                                    : GENERIC_READ | GENERIC_WRITE);
  HANDLE h = ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  handle = reinterpret_cast<uintptr_t>(h);
  return 0;
}

uint32_t FileCalls::OpenUncached(const std::wstring& path, uintptr_t& handle) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_NO_BUFFERING | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  handle = reinterpret_cast<uintptr_t>(h);
  return 0;
}

uint32_t FileCalls::SectorSize(const std::wstring& path, uint32_t& bytes) {
  std::wstring root(MAX_PATH + 1, L'\0');
  if (!::GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size()))) return LastError();
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, free = 0, total = 0;
  if (!::GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &free, &total)) return LastError();
  bytes = bytesPerSector;
  return 0;
}

uint32_t FileCalls::Describe(uintptr_t handle, Identity& identity) {
  BY_HANDLE_FILE_INFORMATION info{};
  identity.onDisk = ::GetFileType(AsHandle(handle)) == FILE_TYPE_DISK;
  if (!identity.onDisk) return 0;
  if (!::GetFileInformationByHandle(AsHandle(handle), &info)) return LastError();
  identity.attributes = info.dwFileAttributes;
  identity.links = info.nNumberOfLinks;
  identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.reparseTag = 0;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      ::GetFileInformationByHandleEx(AsHandle(handle), FileAttributeTagInfo, &tag, sizeof tag))
    identity.reparseTag = tag.ReparseTag;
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

uint32_t FileCalls::SameFile(uintptr_t handle, const std::wstring& path, bool& same) {
  BY_HANDLE_FILE_INFORMATION held{}, named{};
  if (!::GetFileInformationByHandle(AsHandle(handle), &held)) return LastError();
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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

int FileCalls::NotAFile(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return kOk;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return kNotAPlainFile;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return kNotARegularFile;
  return kOk;
}

bool FileCalls::HeldOpen(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

uint32_t FileCalls::Delete(const std::wstring& path) { return ::DeleteFileW(path.c_str()) ? 0 : LastError(); }

uint32_t FileCalls::Move(const std::wstring& from, const std::wstring& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy
  // and a delete.
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : LastError();
}

uint32_t FileCalls::LogicalDrives() { return ::GetLogicalDrives(); }

uint32_t FileCalls::DriveKind(const std::wstring& root) { return ::GetDriveTypeW(root.c_str()); }

bool FileCalls::HasMedium(const std::wstring& root) {
  // An empty drive is asked about without Windows's own "no disk" box.
  DWORD before = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &before);
  bool has = ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
  ::SetThreadErrorMode(before, nullptr);
  return has;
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

WindowsFiles::WindowsFiles() : WindowsFiles(".", DriveAFromSettings(), ownCalls_) { settingsRead_ = true; }

WindowsFiles::WindowsFiles(std::string currentDirectory, std::string driveA, FileCalls& calls)
    : calls_(calls),
      currentDirectory_(std::move(currentDirectory)),
      driveA_(std::move(driveA)),
      automaticDriveA_(driveA_.empty()) {}

int WindowsFiles::FindDriveA() {
  // The drive stays the one the open files are on.
  for (const auto& [handle, file] : open_)
    if (file.place == Place::kDriveA && !driveA_.empty()) return kOk;
  // Told to choose one, the operator may set DRIVE_A and retry at once.
  if (settingsRead_) {
    std::string chosen = DriveAFromSettings();
    if (!chosen.empty()) {
      driveA_ = chosen;
      return kOk;
    }
  }
  uint32_t drives = calls_.LogicalDrives();
  if ((drives & 1u) != 0) {
    driveA_ = "A:\\";
    return kOk;
  }
  std::vector<std::string> found;
  for (int letter = 1; letter < 26; ++letter) {
    if ((drives & (1u << letter)) == 0) continue;
    std::string root = std::string(1, static_cast<char>('A' + letter)) + ":\\";
    if (calls_.DriveKind(Widen(root)) == DRIVE_REMOVABLE && calls_.HasMedium(Widen(root))) found.push_back(root);
  }
  if (found.size() == 1) {
    driveA_ = found.front();
    return kOk;
  }
  driveA_.clear();
  if (found.empty()) {
    reason_ = Cp437("No hay unidad A: ni memoria USB con medio: inserte la memoria USB");
  } else {
    std::string letters;
    for (const std::string& root : found) letters += root.substr(0, 2) + " ";
    reason_ = Cp437("Hay varias memorias USB (" + letters.substr(0, letters.size() - 1) +
                    "): deje una o elija DRIVE_A en LEAME.TXT")
                  .substr(0, static_cast<size_t>(kColumns));
  }
  return kDriveNotReady;
}

// Closing goes through calls_, so a FileCalls object given to the constructor has to outlive this
// one.
WindowsFiles::~WindowsFiles() { CloseAll(); }

const std::string& WindowsFiles::Directory(Place place) const {
  return place == Place::kDriveA ? driveA_ : currentDirectory_;
}

int WindowsFiles::Failure(uint32_t error, Place place, std::string_view name) {
  reason_.clear();
  bool isFolder = false;
  bool present = calls_.Attributes(Widen(Directory(place)), isFolder) == 0 && isFolder;
  if (std::optional<FileProblem> problem = ProblemOf(error, present))
    reason_ = FileReason(place, FolderOf(place), name, *problem);
  return WindowsDeviceCode(error, place, present);
}

int WindowsFiles::FailureOn(uint32_t error, Place place, const std::wstring& path) {
  // Outside Lock, a lock violation is another program's lock over the bytes
  // asked for: that program holds the file.
  if (error == ERROR_LOCK_VIOLATION) error = ERROR_SHARING_VIOLATION;
  return Failure(error, place, NameIn(path));
}

int WindowsFiles::Refused(int code, Place place, const std::wstring& path) {
  FileProblem problem = code == kNotAPlainFile ? FileProblem::kSymbolicLink
                        : code == kSecondName  ? FileProblem::kSecondName
                                               : FileProblem::kNotAFile;
  bool isFolder = false;
  if (code == kNotARegularFile && calls_.Attributes(path, isFolder) == 0 && isFolder)
    problem = FileProblem::kFolderInTheWay;
  reason_ = FileReason(place, FolderOf(place), NameIn(path), problem);
  return code;
}

std::string WindowsFiles::FolderOf(Place place) const {
  const std::string& folder = Directory(place);
  if (folder.empty()) return {};
  std::wstring wide = Widen(folder);
  DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  n = n > 0 ? ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr) : 0;
  if (n == 0 || n >= full.size()) return folder;
  full.resize(n);
  // "C:\\Avisos\\" reads as the folder it is without its last separator; a root keeps it.
  if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return Narrow(full);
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

int WindowsFiles::OpenPlain(const std::wstring& path, OpenMode mode, uintptr_t& handle, uint64_t& index) {
  using A = FileCalls::Access;
  using D = FileCalls::Disposition;
  A access = mode == OpenMode::kReadOnly ? A::kRead : mode == OpenMode::kCreateTruncate ? A::kWrite : A::kReadWrite;
  // The name as it is, or a new file where there was none: a name that is
  // there yet cannot be opened as itself nor made anew (a link pointing
  // nowhere, under wine) is no plain file.
  uint32_t error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 3 && error == ERROR_FILE_EXISTS; ++attempt) {
    error = calls_.Open(path, access, D::kOpenExisting, handle);
    if (error != ERROR_FILE_NOT_FOUND || mode == OpenMode::kReadOnly) break;
    error = calls_.Open(path, access, D::kCreateNew, handle);
    if (error == ERROR_ALREADY_EXISTS) error = ERROR_FILE_EXISTS;
  }
  if (error == ERROR_FILE_EXISTS) return kNotAPlainFile;
  // A folder (or a link to one) is refused access as a file.
  if (error == ERROR_ACCESS_DENIED) {
    if (int code = calls_.NotAFile(path)) return code;
  }
  if (error != 0) return -static_cast<int>(error);
  FileCalls::Identity identity;
  error = calls_.Describe(handle, identity);
  // A reparse point that names no other file keeps this file's own data
  // elsewhere (OneDrive's cloud files in a synced Documents folder): it is
  // opened as Windows opens it, and must still be the same file.
  if (error == 0 && (identity.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && identity.reparseTag != 0 &&
      !IsReparseTagNameSurrogate(identity.reparseTag)) {
    uintptr_t through = 0;
    error = calls_.OpenThrough(path, access, through);
    calls_.Close(handle);
    handle = 0;
    if (error != 0) return -static_cast<int>(error);
    handle = through;
    FileCalls::Identity seen;
    error = calls_.Describe(through, seen);
    // Another file under the name meanwhile is refused as a link is.
    if (error == 0 && seen.index != identity.index)
      seen.attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    else
      seen.attributes &= ~static_cast<uint32_t>(FILE_ATTRIBUTE_REPARSE_POINT);
    identity = seen;
  }
  int code = kOk;
  if (error != 0) {
    code = -static_cast<int>(error);
  } else if (int foreign = ForeignFileCode(identity)) {
    code = foreign;
  } else if (mode == OpenMode::kCreateTruncate) {
    int64_t size = 0;
    error = calls_.Size(handle, size);
    if (error == 0 && size > 0) error = calls_.SetSize(handle, 0);
    if (error != 0) code = -static_cast<int>(error);
  }
  if (code != kOk) {
    calls_.Close(handle);
    handle = 0;
  }
  index = identity.index;
  return code;
}

int WindowsFiles::Open(Place place, std::string_view name, OpenMode mode, int& handle) {
  reason_.clear();
  std::wstring path;
  if (int code = Reach(place)) return code;
  if (int code = PathOf(place, name, path)) return code;
  uintptr_t h = 0;
  uint64_t index = 0;
  int code = OpenPlain(path, mode, h, index);
  // A Win32 error comes back negated, to be told from a device code.
  if (code < 0) return FailureOn(static_cast<uint32_t>(-code), place, path);
  if (code != kOk) return Refused(code, place, path);
  handle = nextHandle_++;
  open_[handle] = {h, place, std::move(path), false, index};
  return kOk;
}

int WindowsFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  reason_.clear();
  got = 0;
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  if (file->fromMedium) return ReadFromMedium(*file, offset, out, got);
  while (got < out.size()) {
    uint32_t want = static_cast<uint32_t>(std::min<size_t>(out.size() - got, 1u << 30));
    uint32_t n = 0;
    if (uint32_t error = calls_.ReadAt(file->handle, offset + static_cast<int64_t>(got), out.data() + got, want, n))
      return FailureOn(error, file->place, file->path);
    if (n == 0) break;
    got += n;
  }
  return kOk;
}

namespace {

// Memory aligned as uncached reads need it (VirtualAlloc gives whole pages).
struct AlignedBuffer {
  explicit AlignedBuffer(size_t size) : bytes(static_cast<uint8_t*>(::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~AlignedBuffer() {
    if (bytes != nullptr) ::VirtualFree(bytes, 0, MEM_RELEASE);
  }
  AlignedBuffer(const AlignedBuffer&) = delete;
  AlignedBuffer& operator=(const AlignedBuffer&) = delete;
  uint8_t* bytes;
};

}  // namespace

int WindowsFiles::ReadFromMedium(OpenFile& file, int64_t offset, std::span<uint8_t> out, size_t& got) {
  if (file.uncached == 0) {
    uintptr_t h = 0;
    if (uint32_t error = calls_.OpenUncached(file.path, h)) return FailureOn(error, file.place, file.path);
    FileCalls::Identity identity;
    // The name must still be the file written: a stick changed meanwhile
    // holds another file under it.
    if (calls_.Describe(h, identity) != 0 || identity.index != file.index) {
      calls_.Close(h);
      reason_.clear();
      return kDriveNotReady;
    }
    file.uncached = h;
  }
  // Whole sectors from a multiple of the sector on; a page is a multiple of
  // every sector size but the rarest, and those are taken as they are.
  if (file.sector == 0 && calls_.SectorSize(file.path, file.sector) != 0) file.sector = 512;
  const int64_t align = std::max<int64_t>(4096, file.sector);
  const int64_t end = offset + static_cast<int64_t>(out.size());
  const int64_t chunk = (static_cast<int64_t>(kTransferBytes) / align + 2) * align;
  AlignedBuffer buffer(static_cast<size_t>(chunk));
  if (buffer.bytes == nullptr) return Failure(ERROR_NOT_ENOUGH_MEMORY, file.place);
  for (int64_t at = offset - offset % align; at < end;) {
    int64_t want = std::min(chunk, (end - at + align - 1) / align * align);
    uint32_t n = 0;
    if (uint32_t error = calls_.ReadAt(file.uncached, at, buffer.bytes, static_cast<uint32_t>(want), n))
      return FailureOn(error, file.place, file.path);
    int64_t from = std::max(at, offset), to = std::min(at + static_cast<int64_t>(n), end);
    if (to > from) {
      std::copy(buffer.bytes + (from - at), buffer.bytes + (to - at), out.data() + (from - offset));
      got = static_cast<size_t>(to - offset);
    }
    if (n < want) break;  // the end of the file
    at += n;
  }
  return kOk;
}

int WindowsFiles::WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) {
  reason_.clear();
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  file->fromMedium = false;
  size_t done = 0;
  while (done < bytes.size()) {
    uint32_t want = static_cast<uint32_t>(std::min<size_t>(bytes.size() - done, 1u << 30));
    uint32_t n = 0;
    if (uint32_t error = calls_.WriteAt(file->handle, offset + static_cast<int64_t>(done), bytes.data() + done, want, n))
      return FailureOn(error, file->place, file->path);
    // A file that takes no byte without an error has no room left.
    if (n == 0) return Failure(ERROR_DISK_FULL, file->place);
    done += n;
  }
  return kOk;
}

int WindowsFiles::Length(int handle, int64_t& length) {
  reason_.clear();
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  uint32_t error = calls_.Size(file->handle, length);
  return error == 0 ? kOk : Failure(error, file->place);
}

int WindowsFiles::Truncate(int handle, int64_t length) {
  reason_.clear();
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  file->fromMedium = false;
  uint32_t error = calls_.SetSize(file->handle, length);
  return error == 0 ? kOk : FailureOn(error, file->place, file->path);
}

int WindowsFiles::Sync(int handle) {
  reason_.clear();
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  uint32_t error = calls_.Flush(file->handle);
  if (error != 0) return FailureOn(error, file->place, file->path);
  // Flushed, the file's bytes are on the medium: a read-back of a diskette
  // file reads them from there.
  if (file->place == Place::kDriveA) file->fromMedium = true;
  return kOk;
}

int WindowsFiles::Lock(int handle) {
  reason_.clear();
  OpenFile* file = Usable(handle);
  if (file == nullptr) return kDeviceIoError;
  // Windows locks do not nest: asked again, a held lock is only checked.
  if (!file->locked) {
    if (uint32_t error = calls_.LockExclusive(file->handle)) {
      int code = Failure(error, file->place, NameIn(file->path));
      if (code == kFileInUse) reason_ = FileReason(file->place, FolderOf(file->place), NameIn(file->path), FileProblem::kInUse);
      return code;
    }
    file->locked = true;
  }
  bool same = false;
  if (uint32_t error = calls_.SameFile(file->handle, file->path, same)) return Failure(error, file->place);
  if (same) return kOk;
  // A lock on a file no longer under the name keeps nobody out; it is let go,
  // so that this program can lock the file the name holds now.
  calls_.Unlock(file->handle);
  file->locked = false;
  reason_ = FileReason(file->place, FolderOf(file->place), NameIn(file->path), FileProblem::kInUse);
  return kFileInUse;
}

void WindowsFiles::CloseFile(OpenFile& file) {
  if (file.uncached != 0) calls_.Close(file.uncached);
  file.uncached = 0;
}

int WindowsFiles::Close(int handle) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  if (file->handle == 0) {  // let go of when its file was replaced
    open_.erase(handle);
    return kOk;
  }
  CloseFile(*file);
  // The handle is gone whatever CloseHandle says, so it is never retried.
  uint32_t error = calls_.Close(file->handle);
  Place place = file->place;
  open_.erase(handle);
  return error == 0 ? kOk : Failure(error, place);
}

void WindowsFiles::CloseAll() {
  for (auto& [handle, file] : open_) {
    CloseFile(file);
    if (file.handle != 0) calls_.Close(file.handle);
  }
  open_.clear();
}

int WindowsFiles::Exists(Place place, std::string_view name, bool& exists) {
  reason_.clear();
  std::wstring path;
  if (int code = Reach(place)) return code;
  if (int code = PathOf(place, name, path)) return code;
  bool isFolder = false;
  uint32_t error = calls_.Attributes(path, isFolder);
  if (error == 0) {
    exists = true;
    return kOk;
  }
  int code = Failure(error, place, NameIn(path));
  if (code != kFileNotFound) return code;
  reason_.clear();
  exists = false;
  return kOk;
}

int WindowsFiles::Remove(Place place, std::string_view name) {
  reason_.clear();
  std::wstring path;
  if (int code = Reach(place)) return code;
  if (int code = PathOf(place, name, path)) return code;
  uint32_t error = calls_.Delete(path);
  if (error == ERROR_ACCESS_DENIED && HeldByOthers(path)) error = ERROR_SHARING_VIOLATION;
  return error == 0 ? kOk : FailureOn(error, place, path);
}

int WindowsFiles::Rename(Place place, std::string_view from, std::string_view to) {
  reason_.clear();
  std::wstring fromPath, toPath;
  if (int code = Reach(place)) return code;
  if (int code = PathOf(place, from, fromPath)) return code;
  if (int code = PathOf(place, to, toPath)) return code;
  uint32_t error = calls_.Move(fromPath, toPath);
  if ((error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && LetGoOf(toPath)) error = calls_.Move(fromPath, toPath);
  // Windows replaces no file that another program has open, whether or not
  // it shares it: that program is named, for the operator to close it.
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
    for (const std::wstring* path : {&toPath, &fromPath})
      if (HeldByOthers(*path)) return FailureOn(ERROR_SHARING_VIOLATION, place, *path);
  }
  if (error != 0) return Failure(error, place);
  // Handles on the moved file now hold it under its new name, where their
  // lock is checked.
  for (auto& [handle, file] : open_)
    if (CompareStringOrdinal(file.path.c_str(), -1, fromPath.c_str(), -1, TRUE) == CSTR_EQUAL) file.path = toPath;
  return kOk;
}

bool WindowsFiles::HeldByOthers(const std::wstring& path) {
  // This program's own handles keep the probe out too: with one open, who
  // else holds the file cannot be told.
  for (const auto& [handle, file] : open_)
    if (file.handle != 0 && CompareStringOrdinal(file.path.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL)
      return false;
  return calls_.HeldOpen(path);
}

bool WindowsFiles::LetGoOf(const std::wstring& path) {
  bool any = false;
  for (auto& [handle, file] : open_) {
    if (file.handle == 0 || CompareStringOrdinal(file.path.c_str(), -1, path.c_str(), -1, TRUE) != CSTR_EQUAL) continue;
    CloseFile(file);
    calls_.Close(file.handle);
    file.handle = 0;
    any = true;
  }
  return any;
}

int WindowsFiles::SyncDirectory(Place place) {
  reason_.clear();
  if (int code = Reach(place)) return code;
  std::wstring folder = Widen(Directory(place));
  bool isFolder = false;
  if (uint32_t error = calls_.Attributes(folder, isFolder)) return Failure(error, place);
  if (!isFolder) return Failure(ERROR_DIRECTORY, place);
  // Not every file system lets a folder be flushed (FAT, network shares, no
  // write right on the folder); there the write-through renames are all there is.
  (void)calls_.FlushFolder(folder);
  return kOk;
}

}  // namespace platform
