#include "platform/command_line.h"

#include "platform/system_texts.h"

#ifndef NOTICE_CAPTURE_VERSION
#define NOTICE_CAPTURE_VERSION "0"
#endif

namespace platform {
namespace {

constexpr int kBadArgument = 2;

std::string ProgramName(std::span<const char* const> arguments) {
  std::string_view path = arguments.empty() || arguments[0] == nullptr ? "" : arguments[0];
  std::string_view name = path.substr(path.rfind('/') + 1);
  return name.empty() ? "programa" : std::string(name);
}

std::string Help(const std::string& name, std::string_view summary, std::string_view commands) {
  return "Uso: " + name + " [--help | --version]\n" + std::string(summary) + "\n\n" +
         (commands.empty() ? "" : std::string(commands) + "\n") + HostHelp(name);
}

// An argument is echoed in the refusal: its control bytes are shown as "?",
// so that the line stays one line and sends the terminal no sequence.
std::string Printable(std::string_view argument) {
  std::string text(argument);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

}  // namespace

CommandLineAnswer AnswerCommandLine(std::span<const char* const> arguments, std::string_view summary,
                                    std::string_view commands) {
  CommandLineAnswer answer;
  std::string name = ProgramName(arguments);
  if (arguments.size() <= 1) {
    answer.run = true;
    return answer;
  }
  // Every argument is looked at, so that "--help --borrar" is refused rather
  // than half understood.
  std::string_view first;
  for (size_t i = 1; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i] == nullptr ? "" : arguments[i];
    if (argument != "--help" && argument != "--version") {
      answer.status = kBadArgument;
      answer.errors = name + ": argumento no válido: '" + Printable(argument) + "' (pruebe " + name + " --help)\n";
      return answer;
    }
    if (first.empty()) first = argument;
  }
  answer.output = first == "--help" ? Help(name, summary, commands) : name + " " NOTICE_CAPTURE_VERSION "\n";
  return answer;
}

}  // namespace platform
