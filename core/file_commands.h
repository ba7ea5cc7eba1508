// What a capture program does from its command line, without a screen:
//
//   --importar ARCHIVO.csv [--revisar] [--fecha DDMMAAAA] [--informe]
//       the payroll's rows checked as typed notices and, when every row
//       passes and --revisar is not given, appended to the work file of the
//       folder; --informe also writes the full report beside the CSV.
//   ARCHIVO.csv alone (a table dragged onto the program's icon) is --importar.
//   --revisar-disquete [ARCHIVO]
//       the program's diskette file (drive A's by default) checked as the
//       institute reads it; nothing is written.
//
// Exit statuses: 0 done (every row passed, the file passed); 1 refused (a row,
// a fault, a file that cannot be read or written: the reason on standard
// error); 2 a wrong argument.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/profile.h"
#include "platform/machine.h"

namespace core {

struct FileCommandHost {
  // The current directory and drive A, where the work and diskette files are.
  platform::Files& folder;
  // Files whose current directory is `directory`, for a file named by a path.
  std::function<std::unique_ptr<platform::Files>(const std::string& directory)> filesIn;
  platform::Date today{};
  std::string out;  // standard output, UTF-8
  std::string err;  // standard error, UTF-8
};

// A table dragged onto a program's icon: a ".csv" path as the one argument.
bool IsDroppedTable(std::span<const char* const> arguments);

// Whether the arguments name a file command (anything else is the program's
// own to answer: no arguments, --help, a wrong one).
bool IsFileCommand(std::span<const char* const> arguments);

// The help's lines on the file commands, for a program whose notices have
// file columns; empty for any other, which answers none of them.
std::string FileCommandsHelp(const ProgramProfile& profile);

// Nothing when the arguments name no file command (the program then starts as
// it always does); otherwise the exit status, with host.out and host.err filled.
std::optional<int> RunFileCommand(std::span<const char* const> arguments, const ProgramProfile& profile,
                                  FileCommandHost& host);

}  // namespace core
