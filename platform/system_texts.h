// What the help texts say of the system they run on: its defaults, its
// printer destinations, how a program ends and where to read more. Each
// system has its own (platform/linux/, platform/windows/).
#pragma once

#include <span>
#include <string>

namespace platform {

// The answer to --help after its first two lines, for the program `name`.
std::string HostHelp(const std::string& name);

// ZIZOD's lines on drive A and the printer: four lines of ASCII, 71 columns
// at most.
std::span<const char* const> HostDeviceNotes();

}  // namespace platform
