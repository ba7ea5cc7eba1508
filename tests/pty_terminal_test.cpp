// The harness itself, on a program whose output is known byte for byte.
#include "tests/pty_terminal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

namespace harness {
namespace {

// The unnamed ofstream closes at the end of its statement, so the script is complete and no longer
// open for writing when it is run; Linux refuses to execute a file still open for writing.
std::string Script(const DemoFolder& folder, const std::string& body) {
  std::string path = folder.File("script.sh");
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

TEST(PtyTerminal, ReadsBackCellsColoursCursorAndBells) {
  DemoFolder folder;
  // The doubled backslashes leave the escapes for the shell's printf. From row 3, column 5 come ░
  // (octal 342 226 221 in UTF-8), x at column 6, then HI at 7 and 8 in bright white on black. The
  // read holds the script until Enter, so the screen can be examined first.
  std::string program = Script(folder,
                               "printf '\\033[?1049h\\033[3;5H\\342\\226\\221x\\033[0;1;97;40mHI\\033[0;37;40m\\a"
                               "\\033[10;20H\\033[4 q'; read line; printf '\\033[?1049l'; exit 3");
  PtyTerminal terminal(program, folder.path(), StandardEnvironment());
  ASSERT_TRUE(terminal.WaitForText(3, 5, "░xHI")) << terminal.Dump();
  EXPECT_FALSE(terminal.Highlighted(3, 6));
  EXPECT_TRUE(terminal.Highlighted(3, 7));
  // The script rings before it moves the cursor, so once the cursor is here the bell has been
  // counted.
  EXPECT_TRUE(terminal.WaitFor([&] { return terminal.CursorRow() == 10 && terminal.CursorColumn() == 20; }));
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_EQ(terminal.CursorShape(), 2) << "underline";
  EXPECT_TRUE(terminal.AlternateScreen());
  terminal.Type(kEnter);
  std::optional<int> status = terminal.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3);
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.CookedMode()) << "the shell's read leaves the modes alone";
}

TEST(PtyTerminal, RunWithoutTerminalCapturesBothStreamsAndTheStatus) {
  DemoFolder folder;
  // Standard input is /dev/null, so test -t 0 fails and the script ends with 4.
  std::string program = Script(folder, "echo out; echo err >&2; test -t 0 || exit 4");
  PlainRun run = RunWithoutTerminal(program, folder.path(), StandardEnvironment());
  EXPECT_EQ(run.output, "out\n");
  EXPECT_EQ(run.errors, "err\n");
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 4);
}

}  // namespace
}  // namespace harness
