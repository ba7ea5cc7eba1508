// The file commands on the machine main() runs on: its files, its date, its
// standard output and error.
#pragma once

#include <cstdio>
#include <optional>

#include "core/file_commands.h"
#include "platform/host.h"

#ifdef _WIN32
#include <windows.h>

#include <filesystem>

#include "platform/windows/user_setup.h"
#endif

namespace core {

inline std::optional<int> RunFileCommandOnHost(int argc, char** argv, const ProgramProfile& profile) {
  // Anything else, a bad TODAY among it, is the program's start to answer.
  if (!IsFileCommand({argv, static_cast<size_t>(argc)})) return std::nullopt;
  [[maybe_unused]] const bool droppedTable = IsDroppedTable({argv, static_cast<size_t>(argc)});
#ifdef _WIN32
  // A table dropped on the icon goes into the work file of the folder the
  // start-menu entry works in, the user's Documents\Avisos, wherever Explorer
  // started the program; its own path is taken whole first.
  std::string dropped;
  const char* droppedArguments[2] = {argc > 0 ? argv[0] : "", nullptr};
  if (droppedTable) {
    std::error_code failed;
    dropped = std::filesystem::absolute(argv[1], failed).string();
    if (failed) dropped = argv[1];
    droppedArguments[1] = dropped.c_str();
    std::string error;
    if (!platform::SetUpUserAtStart(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    argv = const_cast<char**>(droppedArguments);
  }
#endif
  std::unique_ptr<platform::Files> folder = platform::MakeHostFiles();
  FileCommandHost host{.folder = *folder, .filesIn = platform::MakeHostFilesIn};
  std::string error;
  std::optional<int> status;
  if (!platform::HostToday(host.today, error)) {
    host.err = error + "\n";
    status = 1;
  }
  if (!status) status = RunFileCommand({argv, static_cast<size_t>(argc)}, profile, host);
  if (!status) return std::nullopt;
  std::fputs(host.out.c_str(), stdout);
  std::fputs(host.err.c_str(), stderr);
  if (std::fflush(stdout) != 0) return 1;
#ifdef _WIN32
  // A table dropped on the icon opens a console of its own, which would close
  // with the answer in it: it stays until a key is pressed.
  DWORD processes[2];
  if (droppedTable && GetConsoleProcessList(processes, 2) == 1) {
    std::fputs("Oprima ENTER para cerrar.\n", stdout);
    std::fflush(stdout);
    std::getchar();
  }
#endif
  return status;
}

}  // namespace core
