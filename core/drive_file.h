// A file on drive A for the options that write and read the diskette.
#pragma once

#include <string>
#include <utility>

#include "platform/machine.h"

namespace core {

// A file on drive A whose handle does not outlive a failure: a diskette taken
// out and put back needs a fresh open, so after a failed call the file is
// opened again (keeping what it holds) when the step is retried.
class DriveFile {
 public:
  DriveFile(platform::Files& files, std::string name) : files_(files), name_(std::move(name)) {}
  DriveFile(const DriveFile&) = delete;
  DriveFile& operator=(const DriveFile&) = delete;
  ~DriveFile() { Drop(); }

  int Open(platform::OpenMode mode) {
    Drop();
    reopenMode_ = mode == platform::OpenMode::kCreateTruncate ? platform::OpenMode::kReadWriteCreate : mode;
    int code = files_.Open(platform::Place::kDriveA, name_, mode, handle_);
    if (code != 0) handle_ = -1;
    return code;
  }
  template <class Call>
  int Use(Call call) {
    if (handle_ < 0) {
      if (int code = files_.Open(platform::Place::kDriveA, name_, reopenMode_, handle_)) {
        handle_ = -1;
        return code;
      }
    }
    int code = call(handle_);
    if (code != 0) Drop();
    return code;
  }
  int Close() {
    if (handle_ < 0) return 0;
    int code = files_.Close(handle_);
    handle_ = -1;
    return code;
  }

 private:
  // The handle of a failed call is given up whatever its close says: it is
  // never used again, so the close goes outside the numbered steps.
  void Drop() {
    if (handle_ >= 0) files_.Close(handle_);
    handle_ = -1;
  }

  platform::Files& files_;
  std::string name_;
  platform::OpenMode reopenMode_ = platform::OpenMode::kReadOnly;
  int handle_ = -1;
};

}  // namespace core
