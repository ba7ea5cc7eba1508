// Test support for the runs under wine: the Linux process a Windows program
// runs in, found so that a test can signal or kill it.
#pragma once

#include <sys/types.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace harness {

// The process wine runs a Windows program in, in this run's wine prefix: its
// command line names the executable, by a Windows path when another program
// started it; -1 when there is none.
inline pid_t WindowsProcess(std::string_view executable) {
  std::string prefix = std::string("WINEPREFIX=") + std::getenv("WINEPREFIX");
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream commandLine(entry.path() / "cmdline", std::ios::binary);
    std::string command;
    std::getline(commandLine, command, '\0');
    for (char& c : command) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!(command.ends_with("/" + std::string(executable)) || command.ends_with("\\" + std::string(executable)))) continue;
    std::ifstream environment(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(environment, variable, '\0');)
      if (variable == prefix) return static_cast<pid_t>(std::stol(entry.path().filename()));
  }
  return -1;
}

}  // namespace harness
