// What a program does with its command line before it touches a file or the
// terminal: the programs take no arguments, but answer --help and --version
// the way every Linux program does.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

struct CommandLineAnswer {
  bool run = false;    // no arguments: the program starts
  int status = 0;      // otherwise the process ends with this status
  std::string output;  // for standard output
  std::string errors;  // for standard error, one line
};

// `arguments` as main() has them, the program's own name first. `summary` is
// one line saying what the program is for. --help and --version end with
// status 0 and their text on standard output; anything else is refused with
// one line and status 2, as a wrong argument is by convention. `commands`,
// when not empty, is the help's section on the arguments a program answers
// without starting (the caller has answered those before), whole lines.
CommandLineAnswer AnswerCommandLine(std::span<const char* const> arguments, std::string_view summary,
                                    std::string_view commands = {});

}  // namespace platform
