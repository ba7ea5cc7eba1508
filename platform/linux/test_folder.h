// Scratch folders for tests that need a real file system, and the ways to give
// one the faults an operator meets: a folder that is missing, read-only or full.
// For tests only; everything made is undone when the folder goes.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/notices_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    for (const auto& folder : immutable_) SetImmutable(folder, false);
    for (const auto& folder : readOnly_) ::chmod(folder.c_str(), 0755);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Sub(const std::string& name) const { return path_ + "/" + name; }

  // Makes `name` (created if needed) a file system of `bytes`; false where this
  // machine allows no mounting.
  bool MountSmall(const std::string& name, size_t bytes) {
    std::string target = Sub(name);
    std::filesystem::create_directories(target);
    std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(target);
    return true;
  }

  // Makes `name` refuse new files: a read-only bind mount onto itself, else the
  // immutable flag, else (for a user other than root) the permission bits.
  bool MakeReadOnly(const std::string& name) {
    std::string target = Sub(name);
    std::filesystem::create_directories(target);
    if (::mount(target.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      mounts_.push_back(target);
      if (::mount(nullptr, target.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) return true;
    }
    if (SetImmutable(target, true)) {
      immutable_.push_back(target);
      return true;
    }
    if (::geteuid() != 0 && ::chmod(target.c_str(), 0555) == 0) {
      readOnly_.push_back(target);
      return true;
    }
    return false;
  }

 private:
  static bool SetImmutable(const std::string& folder, bool on) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  std::string path_;
  std::vector<std::string> mounts_;
  std::vector<std::string> immutable_;
  std::vector<std::string> readOnly_;
};

// A file's bytes, or none when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace platform
