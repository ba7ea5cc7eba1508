// The printer of a program that never prints (the launcher, the help screen):
// every job is a time-out, so a call that should not happen cannot pass as printed.
#pragma once

#include <string_view>

#include "platform/device_codes.h"
#include "platform/machine.h"

namespace platform {

class NoPrinter : public Printer {
 public:
  int BeginJob() override { return kDeviceTimeout; }
  int Write(std::string_view) override { return kDeviceTimeout; }
  int EndJob() override { return kDeviceTimeout; }
};

}  // namespace platform
