// The five programs as a shell sees them: asked about themselves they answer
// and end, leaving the folder and the terminal as they found them; and every
// failure that ends one with status 1 leaves a line on standard error.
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
// no escape sequence, and the capture program's work file is not created. The
// terminal is tall enough for the whole help, its file commands included.
TEST(CommandLineRun, HelpFromATerminalLeavesTheTerminalAlone) {
  DemoFolder folder;
  PtyTerminal t(ProgramPath("peldrano"), folder.path(), StandardEnvironment(), 50, 80, {"--help"});
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << t.Dump();
  EXPECT_TRUE(t.Text(1, 1).starts_with("Uso: peldrano")) << t.Dump();
  EXPECT_EQ(t.Received().find('\x1b'), std::string::npos) << "an escape sequence reached the terminal";
  EXPECT_FALSE(std::filesystem::exists(folder.File("MOV.REI")));
  EXPECT_TRUE(t.CookedMode());
}

// A launcher installed without its siblings: the screen says the program
// could not be started, and after the key the shell gets the reason too.
TEST(CommandLineRun, LauncherThatCannotStartAProgramEndsWithOneAndSaysWhy) {
  DemoFolder folder;
  std::filesystem::create_directory(folder.File("bin"));
  std::filesystem::copy_file(ProgramPath("veltram"), folder.File("bin/veltram"));
  PtyTerminal t(folder.File("bin/veltram"), folder.path(), StandardEnvironment());
  ASSERT_TRUE(t.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << t.Dump();
  ASSERT_TRUE(t.WaitFor([&] { return t.CursorRow() == 14 && t.CursorColumn() == 50; })) << t.Dump();
  t.TypeText("3");
  t.Type(kEnter);
  ASSERT_TRUE(t.WaitFor([&] { return t.Dump().find("NO SE PUDO INICIAR PELDRANO") != std::string::npos; }))
      << t.Dump();
  t.Type(kEnter);
  std::optional<int> status = t.WaitForExit();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << t.Dump();
  std::string line =
      "veltram: no se pudo iniciar PELDRANO: " + folder.File("bin/peldrano") + ": No such file or directory\r\n";
  EXPECT_TRUE(t.Received().ends_with(std::string(kGivenBack) + line)) << "the line after the terminal is given back"
                                                                       << t.Dump();
}

}  // namespace
}  // namespace harness
