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

#include "platform/windows/text.h"
#include "platform/windows/user_setup.h"
#endif

namespace core {

// A command's answer on standard output, or standard error when `errors`; on
// Windows a console takes it as wide text, which its code page cannot garble.
// False when it was not written whole.
inline bool PutStandard(bool errors, const std::string& utf8) {
#ifdef _WIN32
  return platform::WriteStandard(errors, utf8);
#else
  std::FILE* stream = errors ? stderr : stdout;
  return (utf8.empty() || std::fputs(utf8.c_str(), stream) >= 0) && std::fflush(stream) == 0;
#endif
}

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
      PutStandard(true, error + "\n");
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
  const bool answered = PutStandard(false, host.out);
  PutStandard(true, host.err);
  if (!answered) return 1;
#ifdef _WIN32
  // A table dropped on the icon opens a console of its own, which would close
  // with the answer in it: it stays until a key is pressed.
  DWORD processes[2];
  if (droppedTable && GetConsoleProcessList(processes, 2) == 1) {
    PutStandard(false, "Oprima ENTER para cerrar.\n");
    std::getchar();
  }
#endif
  return status;
}

}  // namespace core
