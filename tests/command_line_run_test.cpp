// The five programs asked about themselves from a shell: they answer and end,
// and leave the folder and the terminal exactly as they found them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/pty_terminal.h"

namespace harness {
namespace {

constexpr const char* kPrograms[] = {"veltram", "peldrano", "torvelis", "custaven", "zizod"};

// What a folder holds, by name.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CommandLineRun, EveryProgramAnswersHelpAndVersionOnStandardOutputAndTouchesNoFile) {
  for (const char* program : kPrograms) {
    for (std::string argument : {"--help", "--version"}) {
      DemoFolder folder;
      std::vector<std::string> before = Entries(folder.path());
      PlainRun run = RunWithoutTerminal(ProgramPath(program), folder.path(), StandardEnvironment(), {argument});
      EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << program << " " << argument;
      std::string begins = argument == "--help" ? std::string("Uso: ") + program : std::string(program) + " ";
      EXPECT_TRUE(run.output.starts_with(begins)) << program << " " << argument << ":\n" << run.output;
      EXPECT_EQ(run.errors, "") << program << " " << argument;
      EXPECT_EQ(Entries(folder.path()), before) << program << " " << argument << " made or removed a file";
    }
  }
}

TEST(CommandLineRun, AnotherArgumentIsRefusedWithOneLineAndStatusTwo) {
  for (const char* program : kPrograms) {
    DemoFolder folder;
    std::vector<std::string> before = Entries(folder.path());
    PlainRun run = RunWithoutTerminal(ProgramPath(program), folder.path(), StandardEnvironment(), {"--borrar"});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 2) << program << " " << run.status;
    EXPECT_EQ(run.output, "") << program;
    EXPECT_TRUE(run.errors.starts_with(std::string(program) + ": argumento no válido: '--borrar'")) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "one line: " << run.errors;
    EXPECT_EQ(Entries(folder.path()), before) << program;
  }
}

// From a terminal, the answer is plain text: no alternate screen, no raw mode,
// no escape sequence, and the capture program's work file is not created.
TEST(CommandLineRun, HelpFromATerminalLeavesTheTerminalAlone) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("peldrano"), folder.path(), StandardEnvironment(), 25, 80, {"--help"});
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << t.Dump();
  EXPECT_TRUE(t.Text(1, 1).starts_with("Uso: peldrano")) << t.Dump();
  EXPECT_EQ(t.Received().find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
  EXPECT_FALSE(std::filesystem::exists(folder.File("MOV.REI")));
  EXPECT_TRUE(t.CookedMode());
}

}  // namespace
}  // namespace harness
