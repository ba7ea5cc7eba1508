// Files that hand every call on to other files. A test double derives from it
// and overrides only the calls it changes.
#pragma once

#include "platform/machine.h"

namespace platform {

class ForwardingFiles : public Files {
 public:
  explicit ForwardingFiles(Files& inner) : inner_(inner) {}
  int Open(Place place, std::string_view name, OpenMode mode, int& handle) override {
    return inner_.Open(place, name, mode, handle);
  }
  int ReadAt(int handle, int64_t offset, std::span<uint8_t> out, size_t& got) override {
    return inner_.ReadAt(handle, offset, out, got);
  }
  int WriteAt(int handle, int64_t offset, std::span<const uint8_t> bytes) override {
    return inner_.WriteAt(handle, offset, bytes);
  }
  int Length(int handle, int64_t& length) override { return inner_.Length(handle, length); }
  int Truncate(int handle, int64_t length) override { return inner_.Truncate(handle, length); }
  int Sync(int handle) override { return inner_.Sync(handle); }
  int Lock(int handle) override { return inner_.Lock(handle); }
  int Close(int handle) override { return inner_.Close(handle); }
  void CloseAll() override { inner_.CloseAll(); }
  int Exists(Place place, std::string_view name, bool& exists) override { return inner_.Exists(place, name, exists); }
  int Remove(Place place, std::string_view name) override { return inner_.Remove(place, name); }
  int Rename(Place place, std::string_view from, std::string_view to) override {
    return inner_.Rename(place, from, to);
  }
  int SyncDirectory(Place place) override { return inner_.SyncDirectory(place); }
  std::string FailureReason() const override { return inner_.FailureReason(); }
  std::string FolderOf(Place place) const override { return inner_.FolderOf(place); }

 protected:
  // Open to derived classes so that an override can make its change and still pass the call on.
  // Calls the inner files make among themselves do not come back through here: if their
  // SyncDirectory uses a helper of their own, an override in the derived class does not see it.
  Files& inner_;
};

}  // namespace platform
