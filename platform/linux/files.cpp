#include "platform/linux/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/device_codes.h"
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

// Every name the programs open is a fixed one in its folder, so a symbolic
// link there is never followed: the open fails with ELOOP. A name that is not
// there is made with O_EXCL, which refuses whatever appeared meanwhile
// (a dangling link included) and then opens it as it is, under the same rule.
// O_NONBLOCK keeps a FIFO planted under the name from stopping the program.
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
  } else if (!S_ISREG(info.st_mode)) {
    error = ELOOP;  // a device, a FIFO or a socket: as foreign as a link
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

std::string DriveAFromEnvironment() {
  const char* value = std::getenv("DRIVE_A");
  return value != nullptr && *value != '\0' ? value : "A";
}

}  // namespace

LinuxFiles::LinuxFiles() : LinuxFiles(".", DriveAFromEnvironment()) {}

LinuxFiles::LinuxFiles(std::string currentDirectory, std::string driveA)
    : currentDirectory_(std::move(currentDirectory)), driveA_(std::move(driveA)) {}

LinuxFiles::~LinuxFiles() { CloseAll(); }

const std::string& LinuxFiles::Directory(Place place) const {
  return place == Place::kDriveA ? driveA_ : currentDirectory_;
}

int LinuxFiles::Failure(int errorNumber, Place place) const {
  return DeviceCode(errorNumber, place, IsDirectory(Directory(place)));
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
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  int fd = -1;
  if (int error = OpenPlain(path, mode, fd)) return Failure(error, place);
  handle = nextHandle_++;
  open_[handle] = {fd, place, std::move(path)};
  return kOk;
}

int LinuxFiles::ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) {
  got = 0;
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  while (got < out.size()) {
    ssize_t n = ::pread(file->fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Failure(errno, file->place);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kOk;
}

int LinuxFiles::WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file->fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    // A regular file that takes no byte without an error has no room left.
    if (n == 0) return Failure(ENOSPC, file->place);
    if (n < 0) return Failure(errno, file->place);
    done += static_cast<size_t>(n);
  }
  return kOk;
}

int LinuxFiles::Length(int handle, int64_t& length) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) return Failure(errno, file->place);
  length = info.st_size;
  return kOk;
}

int LinuxFiles::Truncate(int handle, int64_t length) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::ftruncate(file->fd, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? kOk : Failure(errno, file->place);
}

int LinuxFiles::Sync(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::fdatasync(file->fd);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return Failure(errno, file->place);
  // The pages just flushed are clean: dropping them makes the next read of a
  // diskette file come from the stick, so a read-back checks what it holds.
  if (file->place == Place::kDriveA) ::posix_fadvise(file->fd, 0, 0, POSIX_FADV_DONTNEED);
  return kOk;
}

int LinuxFiles::Lock(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  int result;
  do {
    result = ::flock(file->fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  // Only here does EWOULDBLOCK mean that another program holds the file.
  if (result != 0) return errno == EWOULDBLOCK ? kFileInUse : Failure(errno, file->place);
  struct stat held {}, named {};
  if (::fstat(file->fd, &held) != 0) return Failure(errno, file->place);
  if (::lstat(file->path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
    ::flock(file->fd, LOCK_UN);
    return kFileInUse;
  }
  return kOk;
}

int LinuxFiles::Close(int handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return kDeviceIoError;
  // The descriptor is gone whatever close says, so it is never retried.
  int result = ::close(file->fd);
  int error = errno;
  Place place = file->place;
  open_.erase(handle);
  return result == 0 || error == EINTR ? kOk : Failure(error, place);
}

void LinuxFiles::CloseAll() {
  for (auto& [handle, file] : open_) ::close(file.fd);
  open_.clear();
}

int LinuxFiles::Exists(Place place, std::string_view name, bool& exists) {
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  // A link counts as there (the open that follows refuses it), dangling or not.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    exists = true;
    return kOk;
  }
  int code = Failure(errno, place);
  if (code != kFileNotFound) return code;
  exists = false;
  return kOk;
}

int LinuxFiles::Remove(Place place, std::string_view name) {
  std::string path;
  if (int code = PathOf(place, name, path)) return code;
  return ::unlink(path.c_str()) == 0 ? kOk : Failure(errno, place);
}

int LinuxFiles::Rename(Place place, std::string_view from, std::string_view to) {
  std::string fromPath, toPath;
  if (int code = PathOf(place, from, fromPath)) return code;
  if (int code = PathOf(place, to, toPath)) return code;
  return ::rename(fromPath.c_str(), toPath.c_str()) == 0 ? kOk : Failure(errno, place);
}

int LinuxFiles::SyncDirectory(Place place) {
  int fd;
  do {
    fd = ::open(Directory(place).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure(errno, place);
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  int error = errno;
  ::close(fd);
  return result == 0 ? kOk : Failure(error, place);
}

}  // namespace platform
