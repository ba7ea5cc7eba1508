#include "platform/linux/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/cp437.h"
#include "platform/device_codes.h"
#include "platform/file_reason.h"
#include "platform/linux/errors.h"

namespace platform {
namespace {

// A folder removed while it is the current one still answers stat through
// ".", with no links left: it is as gone as one that cannot be found.
bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_nlink > 0;
}

int AccessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadWriteCreate:
      return O_RDWR;
    case OpenMode::kReadOnly:
      return O_RDONLY;
    case OpenMode::kCreateTruncate:
      return O_WRONLY;
  }
  return O_RDONLY;
}

int OpenNoFollow(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What OpenPlain refuses besides what open(2) refuses: errno values are
// positive, so these never meet one.
constexpr int kRefusedSecondName = -1;  // a plain file that has another name too
constexpr int kRefusedNotRegular = -2;  // a folder, FIFO, device or socket

// Every name the programs open is a fixed one in its folder, so a symbolic
// link there is never followed: the open fails with ELOOP. A name that is not
// there is made with O_EXCL, which refuses whatever appeared meanwhile
// (a dangling link included) and then opens it as it is, under the same rule.
// O_NONBLOCK keeps a FIFO planted under the name from stopping the program.
// A hard link is a plain file, but writing it would overwrite the file under
// its other name, wherever that is: a file with more than one name is refused.
int OpenPlain(const std::string& path, OpenMode mode, int& fd) {
  const int flags = AccessFlags(mode) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  for (;;) {
    fd = OpenNoFollow(path, flags);
    if (fd >= 0 || errno != ENOENT || mode == OpenMode::kReadOnly) break;
    fd = OpenNoFollow(path, flags | O_CREAT | O_EXCL);
    if (fd >= 0 || errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  struct stat info {};
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = kRefusedNotRegular;
  } else if (info.st_nlink > 1) {
    error = kRefusedSecondName;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
  } else if (mode == OpenMode::kCreateTruncate) {
    int result;
    do {
      result = ::ftruncate(fd, 0);
    } while (result != 0 && errno == EINTR);
    if (result != 0) error = errno;
  }
  if (error != 0) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

// What row 24 says of an errno, when the operator can do something about it.
std::optional<FileProblem> ProblemOf(int errorNumber, bool placePresent) {
  if (!placePresent) return FileProblem::kFolderMissing;
  switch (errorNumber) {
    case EROFS:
      return FileProblem::kReadOnly;
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return FileProblem::kNoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileProblem::kFull;
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return FileProblem::kNotResponding;
    case ENOENT:
      return FileProblem::kFileMissing;
    case ELOOP:
      return FileProblem::kSymbolicLink;
    case EISDIR:
      return FileProblem::kFolderInTheWay;
    default:
      return std::nullopt;
  }
}

// The folder as the operator finds it: a relative one under the folder the
// program started in.
std::string Shown(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return folder == "." ? folder : "./" + folder;
  if (folder == ".") return here;
  std::string shown = here;
  if (shown != "/") shown += "/";
  return shown + (folder.starts_with("./") ? folder.substr(2) : folder);
}

std::string DriveAFromEnvironment() {
  const char* value = std::getenv("DRIVE_A");
  return value != nullptr ? value : "";
}

// The media mounted in `folders`, each a folder of its own (never a link),
// in name order.
std::vector<std::string> MountedMedia(const RemovableMedia& media) {
  std::vector<std::string> found;
  for (const std::string& folder : media.folders) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) continue;
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "/" + name;
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && media.mounted(path)) found.push_back(path);
    }
    ::closedir(listing);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Row 24 for several sticks: their names, and the two ways out.
std::string SeveralMedia(const std::vector<std::string>& found) {
  std::string names;
  for (const std::string& path : found) names += (names.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
  std::string reason = Cp437("DRIVE A: HAY VARIAS MEMORIAS USB (" + names + "): DEJE UNA O PONGA DRIVE_A");
  return reason.substr(0, static_cast<size_t>(kColumns));
}

}  // namespace

RemovableMedia RemovableMedia::OfThisUser() {
  std::string user;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr)
    user = entry->pw_name;
  RemovableMedia media;
  if (!user.empty() && user.find('/') == std::string::npos && user != "." && user != "..")
    media.folders = {"/media/" + user, "/run/media/" + user};
  // A medium is mounted on its own device; a folder left behind by one
  // pulled out unmounted is on its parent's.
  media.mounted = [](const std::string& folder) {
    struct stat own {}, parent {};
    return ::stat(folder.c_str(), &own) == 0 && ::stat((folder + "/..").c_str(), &parent) == 0 &&
           own.st_dev != parent.st_dev;
  };
  return media;
}

LinuxFiles::LinuxFiles() {
  currentDirectory_ = ".";
  shownCurrentDirectory_ = Shown(currentDirectory_);
  std::string named = DriveAFromEnvironment();
  if (named.empty()) media_ = RemovableMedia::OfThisUser();
  SetDriveA(named.empty() ? "A" : named);
}

LinuxFiles::LinuxFiles(std::string currentDirectory, std::string driveA)
    : currentDirectory_(std::move(currentDirectory)),
      driveA_(std::move(driveA)),
      shownCurrentDirectory_(Shown(currentDirectory_)),
      shownDriveA_(Shown(driveA_)) {}

LinuxFiles::LinuxFiles(std::string currentDirectory, RemovableMedia media)
    : media_(std::move(media)),
      currentDirectory_(std::move(currentDirectory)),
      shownCurrentDirectory_(Shown(currentDirectory_)) {
  SetDriveA(currentDirectory_ + "/A");
}

void LinuxFiles::SetDriveA(std::string folder) {
  if (folder == driveA_) return;
  driveA_ = std::move(folder);
  shownDriveA_ = Shown(driveA_);
}

int LinuxFiles::Ready(Place place) {
  reason_.clear();
  if (place != Place::kDriveA || !media_) return kOk;
  // The drive stays the one its open files are on.
  for (const auto& [handle, file] : open_)
    if (file.place == Place::kDriveA) return kOk;
  const std::string here = currentDirectory_ == "." ? "A" : currentDirectory_ + "/A";
  struct stat info {};
  if (::lstat(here.c_str(), &info) == 0) {
    SetDriveA(here);
    return kOk;
  }
  std::vector<std::string> found = MountedMedia(*media_);
  if (found.size() > 1) {
    reason_ = SeveralMedia(found);
    return kDriveNotReady;
  }
  SetDriveA(found.empty() ? here : found.front());
  return kOk;
}

LinuxFiles::~LinuxFiles() { CloseAll(); }

const std::string& LinuxFiles::Directory(Place place) const {
  return place == Place::kDriveA ? driveA_ : currentDirectory_;
}

std::string LinuxFiles::FolderOf(Place place) const {
  return place == Place::kDriveA ? shownDriveA_ : shownCurrentDirectory_;
}

int LinuxFiles::InUse(const OpenFile& file) {
  reason_ = FileReason(file.place, FolderOf(file.place), file.name, FileProblem::kInUse);
  return kFileInUse;
}

int LinuxFiles::Failure(int errorNumber, Place place, std::string_view name) {
  bool present = IsDirectory(Directory(place));
  if (errorNumber == kRefusedSecondName || errorNumber == kRefusedNotRegular) {
    bool second = errorNumber == kRefusedSecondName;
    reason_ = FileReason(place, FolderOf(place), name, second ? FileProblem::kSecondName : FileProblem::kNotAFile);
    return second ? kSecondName : kNotARegularFile;
  }
  int code = DeviceCode(errorNumber, place, present);
  std::optional<FileProblem> problem = ProblemOf(errorNumber, present);
  reason_ = problem ? FileReason(place, FolderOf(place), name, *problem) : std::string();
  return code;
}

int LinuxFiles::PathOf(Place place, std::string_view name, std::string& path) const {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return kBadFileName;
  path = Directory(place) + "/" + std::string(name);
  return kOk;
}

LinuxFiles::OpenFile* LinuxFiles::Find(int handle) {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

int LinuxFiles::Open(Place place, std::string_view name, OpenMode mode, int& handle) {
  if (int code = Ready(place)) return code;
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  int fd = -1;
  if (int error = OpenPlain(path, mode, fd)) return Failure(error, place, name);
  handle = nextHandle_++;
  open_[handle] = {fd, place, std::string(name), std::move(path)};
  return kOk;
}

int LinuxFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  reason_.clear();
  got = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  while (got < out.size()) {
    ssize_t n = ::pread(file->fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(errno, file->place, file->name);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kOk;
}

int LinuxFiles::WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file->fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    // A regular file that takes no byte without an error has no room left.
    if (n == 0) return Failure(ENOSPC, file->place, file->name);
    if (n < 0) return Failure(errno, file->place, file->name);
    done += static_cast<size_t>(n);
  }
  return kOk;
}

int LinuxFiles::Length(int handle, int64_t& length) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) return Failure(errno, file->place, file->name);
  length = info.st_size;
  return kOk;
}

int LinuxFiles::Truncate(int handle, int64_t length) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::ftruncate(file->fd, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? kOk : Failure(errno, file->place, file->name);
}

int LinuxFiles::Sync(int handle) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::fdatasync(file->fd);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return Failure(errno, file->place, file->name);
  // The pages just flushed are clean: dropping them makes the next read of a
  // diskette file come from the stick, so a read-back checks what it holds.
  if (file->place == Place::kDriveA) ::posix_fadvise(file->fd, 0, 0, POSIX_FADV_DONTNEED);
  return kOk;
}

int LinuxFiles::Lock(int handle) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::flock(file->fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  // Only here does EWOULDBLOCK mean that another program holds the file.
  if (result != 0) return errno == EWOULDBLOCK ? InUse(*file) : Failure(errno, file->place, file->name);
  struct stat held {}, named {};
  if (::fstat(file->fd, &held) != 0) return Failure(errno, file->place, file->name);
  if (::lstat(file->path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
    ::flock(file->fd, LOCK_UN);
    return InUse(*file);
  }
  return kOk;
}

int LinuxFiles::Close(int handle) {
  reason_.clear();
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  // The descriptor is gone whatever close says, so it is never retried.
  int result = ::close(file->fd);
  int error = errno;
  Place place = file->place;
  std::string name = std::move(file->name);
  open_.erase(handle);
  return result == 0 || error == EINTR ? kOk : Failure(error, place, name);
}

void LinuxFiles::CloseAll() {
  for (auto& [handle, file] : open_) ::close(file.fd);
  open_.clear();
}

int LinuxFiles::Exists(Place place, std::string_view name, bool& exists) {
  if (int code = Ready(place)) return code;
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  // A link counts as there (the open that follows refuses it), dangling or not.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    exists = true;
    return kOk;
  }
  int code = Failure(errno, place, name);
  if (code != kFileNotFound) return code;
  reason_.clear();
  exists = false;
  return kOk;
}

int LinuxFiles::Remove(Place place, std::string_view name) {
  if (int code = Ready(place)) return code;
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  return ::unlink(path.c_str()) == 0 ? kOk : Failure(errno, place, name);
}

int LinuxFiles::Rename(Place place, std::string_view from, std::string_view to) {
  if (int code = Ready(place)) return code;
  std::string fromPath, toPath;
  if (int code = PathOf(place, from, fromPath)) return code;
  if (int code = PathOf(place, to, toPath)) return code;
  if (::rename(fromPath.c_str(), toPath.c_str()) == 0) return kOk;
  // A folder in the way is the target's; anything else is the file's own.
  int error = errno;
  return Failure(error, place, error == EISDIR ? to : from);
}

int LinuxFiles::SyncDirectory(Place place) {
  if (int code = Ready(place)) return code;
  int fd;
  do {
    fd = ::open(Directory(place).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(errno, place, "");
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  int error = errno;
  ::close(fd);
  return result == 0 ? kOk : Failure(error, place, "");
}

}  // namespace platform
