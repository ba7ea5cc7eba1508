#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

CommandLineAnswer Answer(std::vector<const char*> arguments) {
  return AnswerCommandLine(arguments, "Avisos de reingreso de trabajadores.");
}

TEST(CommandLine, NoArgumentsStartsTheProgram) {
  CommandLineAnswer answer = Answer({"/usr/bin/peldrano"});
  EXPECT_TRUE(answer.run);
  EXPECT_EQ(answer.output, "");
  EXPECT_EQ(answer.errors, "");
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputAndEndWithSuccess) {
  static const struct {
    std::vector<const char*> arguments;
    std::string_view begins;
  } cases[] = {
      {{"/usr/bin/peldrano", "--help"}, "Uso: peldrano [--help | --version]\nAvisos de reingreso de trabajadores.\n"},
      {{"./peldrano", "--version"}, "peldrano "},
      {{"peldrano", "--version", "--help"}, "peldrano "},  // the first one asked is answered
      {{"peldrano", "--help", "--help"}, "Uso: peldrano"},
  };
  for (const auto& c : cases) {
    CommandLineAnswer answer = Answer(c.arguments);
    EXPECT_FALSE(answer.run) << c.arguments[1];
    EXPECT_EQ(answer.status, 0) << c.arguments[1];
    EXPECT_TRUE(answer.output.starts_with(c.begins)) << answer.output;
    EXPECT_TRUE(answer.output.ends_with("\n")) << answer.output;
    EXPECT_EQ(answer.errors, "") << c.arguments[1];
  }
}

TEST(CommandLine, HelpNamesTheSettingsAndTheExitStatuses) {
  std::string help = Answer({"torvelis", "--help"}).output;
  // What the help says on every machine; platform/linux/ and platform/windows/
  // check what each one adds of its own.
  for (std::string_view part : {"DRIVE_A", "LPT1", "TODAY", "  2        argumento no válido"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
  // No line wider than the 80 columns of a terminal.
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = help.substr(start, end - start);
    size_t columns = 0;
    for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << line;
  }
}

TEST(CommandLine, AProgramsOwnCommandsComeBetweenItsSummaryAndTheSettings) {
  const std::string commands = "  --importar ARCHIVO.csv  agrega avisos\n";
  std::string with = AnswerCommandLine(std::vector<const char*>{"torvelis", "--help"}, "Avisos.", commands).output;
  size_t at = with.find(commands);
  ASSERT_NE(at, std::string::npos) << with;
  EXPECT_LT(with.find("Avisos.\n\n"), at);
  EXPECT_LT(at, with.find("DRIVE_A"));
  EXPECT_EQ(with.substr(at + commands.size(), 1), "\n") << "a blank line after them";
  std::string without = AnswerCommandLine(std::vector<const char*>{"veltram", "--help"}, "Avisos.").output;
  EXPECT_EQ(without.find("--importar"), std::string::npos) << without;
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithOneLineAndStatusTwo) {
  static const struct {
    std::vector<const char*> arguments;
    std::string_view errors;
  } cases[] = {
      {{"peldrano", "-h"}, "peldrano: argumento no válido: '-h' (pruebe peldrano --help)\n"},
      {{"peldrano", "MOV.REI"}, "peldrano: argumento no válido: 'MOV.REI' (pruebe peldrano --help)\n"},
      {{"peldrano", ""}, "peldrano: argumento no válido: '' (pruebe peldrano --help)\n"},
      // A good argument does not carry a bad one through.
      {{"peldrano", "--help", "--borrar"}, "peldrano: argumento no válido: '--borrar' (pruebe peldrano --help)\n"},
      // Control bytes in an argument reach the terminal as "?", never as a
      // sequence or a second line.
      {{"peldrano", "\x1b[2J\nx"}, "peldrano: argumento no válido: '?[2J?x' (pruebe peldrano --help)\n"},
  };
  for (const auto& c : cases) {
    CommandLineAnswer answer = Answer(c.arguments);
    EXPECT_FALSE(answer.run) << c.errors;
    EXPECT_EQ(answer.status, 2) << c.errors;
    EXPECT_EQ(answer.output, "") << c.errors;
    EXPECT_EQ(answer.errors, c.errors);
  }
}

}  // namespace
}  // namespace platform
