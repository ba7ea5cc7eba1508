#include "core/program.h"

#include <gtest/gtest.h>

#include "core/main_menu.h"
#include "platform/device_codes.h"
#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using platform::Keys;
using platform::Place;
using platform::ProgramEnded;
using platform::VirtualMachine;

// The shell alone: no notice screen, no diskette file, no listing.
ProgramProfile ShellProfile() {
  // Hooks and notice screen stay null, so a script must not lead into an option that uses them.
  ProgramProfile p;
  p.shortName = "PELDRANO";
  p.noticeTitle = {1, 25, "AVISO DE MOVIMIENTOS DE REINGRESO"};
  p.workFile = "MOV.REI";
  p.rebuildFile = "REINVO.RAN";
  p.termination = {"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO", "Programa: PELDRANO         Version: ENERO/96", false};
  return p;
}

struct Shell {
  // `shared`: the files of another program's folder, when two programs share one.
  explicit Shell(platform::KeyScript keys, ProgramProfile p = ShellProfile(), platform::Date today = {28, 1, 1996},
                 platform::Files* shared = nullptr)
      : vm(std::move(keys), today),
        profile(std::move(p)),
        machine{vm.screen, vm.keyboard, vm.speaker, vm.clock, shared != nullptr ? *shared : vm.files, vm.printer,
                vm.programs},
        con(vm.screen, vm.keyboard),
        recovery(con, machine, profile.termination),
        workFile(machine.files, recovery, profile.workFile, profile.rebuildFile),
        session(machine, con, profile, recovery, workFile) {}

  // Runs the program until it starts another (returned) or waits for a key
  // the script does not have (""); a halt goes on to the test.
  std::string Run() {
    // Starting a program and running out of keys both arrive as ProgramEnded; the name is empty
    // for the latter. A halt is thrown on, so that it cannot pass for either. When StartUp returns
    // false the menu is skipped.
    try {
      if (StartUp(session)) MainMenu(session);
    } catch (const ProgramEnded& ended) {
      if (ended.how == ProgramEnded::How::kHalted) throw;
      return ended.program;
    }
    return "";
  }

  VirtualMachine vm;
  ProgramProfile profile;
  platform::Machine machine;
  console::Console con;
  recovery::Recovery recovery;
  WorkFile workFile;
  CaptureSession session;
};

TEST(MainMenu, ScreenShowsTheProgramTheDateAndTheOptions) {
  Shell shell(Keys(""));
  EXPECT_EQ(shell.Run(), "");
  const auto& s = shell.vm.screen;
  const std::string expected[] = {
      "     PELDRANO           AVISO DE MOVIMIENTOS DE REINGRESO            28-01-1996 ",
      "", "", "",
      "                           MENU PRINCIPAL DE OPCIONES ",
      "", "",
      "                    (1).- CAPTURA DE INFORMACION",
      "",
      "                    (2).- OBTENCION DEL ARCHIVO PARA PROCESO",
      "",
      "                    (3).- IMPRESION HACIA PAPEL",
      "", "", "", "",
      "                    (9).- REGRESAR A MENU PRINCIPAL",
      "", "",
      "                     SELECCIONE LA OPCION DESEADA (n) : ( )",
  };
  // Rows are padded to 80 columns and rows 21 to 25 must be blank, so stray text anywhere on the
  // screen fails the test.
  for (int row = 1; row <= 25; ++row) {
    std::string line = row <= 20 ? expected[row - 1] : "";
    line.resize(80, ' ');
    EXPECT_EQ(s.Text(row, 1), line) << "row " << row;
  }
  // The title's letters fill columns 28 to 53. Columns 27 and 54 are the blanks around it, whose
  // brightness the text comparison cannot see.
  EXPECT_EQ(s.Attr(5, 27), platform::kHighlightAttribute);
  EXPECT_EQ(s.Attr(5, 54), platform::kHighlightAttribute);
  EXPECT_EQ(s.Attr(8, 21), platform::kNormalAttribute);
  EXPECT_EQ(s.CursorRow(), 20);
  // Column 58 is the blank between the parentheses, where the answer is typed.
  EXPECT_EQ(s.CursorColumn(), 58);
  EXPECT_EQ(s.Cursor(), (platform::CursorShape{true, 7, 9}));
  EXPECT_EQ(s.bells, 1);
}

TEST(MainMenu, AWrongOptionIsReportedUntilTheNextAnswer) {
  for (const char* answer : {"0", "4", "8"}) {
    // The script stops at the second prompt, while the message is still on the screen.
    Shell shell(Keys(answer) + Keys("\r"));
    shell.Run();
    const auto& s = shell.vm.screen;
    EXPECT_EQ(s.Text(22, 11, 60), "ERROR :  No existe la Opcion seleccionada, anote nuevamente.") << answer;
    EXPECT_EQ(s.Attr(22, 11), platform::kHighlightAttribute);
    EXPECT_EQ(s.bells, 2) << "the prompt beeps again";
    // The message is bright, and that colour must not carry over into what is written next.
    EXPECT_EQ(shell.con.Attribute(), platform::kNormalAttribute);
  }
  // A wrong answer does not end the menu: the 9 after it still reaches the launcher.
  Shell shell(Keys("0\r9\r"));
  EXPECT_EQ(shell.Run(), "VELTRAM");
}

TEST(MainMenu, NineLeavesAtOnceForTheLauncher) {
  Shell shell(Keys("9\r"));
  EXPECT_EQ(shell.Run(), "VELTRAM");
  EXPECT_EQ(shell.vm.screen.Text(1, 1), std::string(80, ' '));
  EXPECT_EQ(shell.vm.screen.bells, 2);  // the prompt's and the farewell's
  EXPECT_EQ(shell.vm.files.OpenCount(), 1u) << "only the run-long lock stays open";
}

TEST(MainMenu, ProgramsWithoutTheFarewellBeepLeaveSilently) {
  ProgramProfile p = ShellProfile();
  p.beepOnReturnToLauncher = false;
  Shell shell(Keys("9\r"), p);
  EXPECT_EQ(shell.Run(), "VELTRAM");
  EXPECT_EQ(shell.vm.screen.bells, 1);
}

TEST(MainMenu, ALauncherThatCannotStartEndsOnTheTerminationScreen) {
  Shell shell(Keys("9\r") + Keys("x"));
  // The start fails, the error handler shows its screen, and x is the key it waits for. Run then
  // throws the halt on instead of returning.
  shell.vm.programs.failStartWith = platform::kProgramNotFound;
  try {
    shell.Run();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.how, ProgramEnded::How::kHalted);
  }
  EXPECT_EQ(shell.vm.screen.Text(18, 30, 22), "Linea del Error: 51090");
}

TEST(StartUp, AMissingWorkFileIsCreatedEmpty) {
  // An empty script is enough, because StartUp asks for nothing when it gets the lock.
  Shell shell(Keys(""));
  ASSERT_TRUE(StartUp(shell.session));
  EXPECT_TRUE(shell.vm.files.Has(Place::kCurrentDirectory, "MOV.REI"));
  EXPECT_EQ(shell.vm.files.Contents(Place::kCurrentDirectory, "MOV.REI"), "");
  EXPECT_EQ(shell.session.recordCount, 0);
}

TEST(StartUp, OnlyWholeRecordsAreCounted) {
  // Records take 157 bytes and a remainder is not counted: 500 bytes hold 3 (471) with 29 over,
  // and 156 hold none.
  const struct {
    size_t length;
    int records;
  } cases[] = {{157, 1}, {500, 3}, {157 * 4, 4}, {156, 0}};
  for (const auto& c : cases) {
    Shell shell(Keys(""));
    shell.vm.files.Contents(Place::kCurrentDirectory, "MOV.REI") = std::string(c.length, ' ');
    ASSERT_TRUE(StartUp(shell.session));
    EXPECT_EQ(shell.session.recordCount, c.records) << c.length;
    // Counting must not cut or pad the file, even when the last record is incomplete.
    EXPECT_EQ(shell.vm.files.Contents(Place::kCurrentDirectory, "MOV.REI").size(), c.length);
  }
}

ProgramProfile LeavesNoEmptyWorkFile() {
  ProgramProfile p = ShellProfile();
  p.workFile = "BAJA.RAN";
  p.leaveNoEmptyWorkFile = true;
  return p;
}

// The empty work file is the lock that keeps a second program out: it stays
// while the program runs and goes when the program leaves for the launcher.
TEST(StartUp, AnEmptyWorkFileIsKeptWhileTheProgramRunsAndRemovedWhenItLeaves) {
  Shell shell(Keys("9\r"), LeavesNoEmptyWorkFile());
  ASSERT_TRUE(StartUp(shell.session));
  EXPECT_TRUE(shell.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN"));
  EXPECT_EQ(shell.session.recordCount, 0);
  EXPECT_THROW(MainMenu(shell.session), ProgramEnded);
  EXPECT_FALSE(shell.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN"));

  Shell kept(Keys("9\r"), LeavesNoEmptyWorkFile());
  kept.vm.files.Contents(Place::kCurrentDirectory, "BAJA.RAN") = std::string(157, ' ');
  EXPECT_EQ(kept.Run(), "VELTRAM");
  EXPECT_TRUE(kept.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN"));

  Shell other(Keys("9\r"));
  EXPECT_EQ(other.Run(), "VELTRAM");
  EXPECT_TRUE(other.vm.files.Has(Place::kCurrentDirectory, "MOV.REI")) << "a program that keeps an empty one";
}

// Two programs of one kind in one folder, the first with nothing captured: the
// second is told at its start-up, and touches nothing of the first's.
TEST(StartUp, ASecondProgramIsToldAtStartUpWhileTheFirstHasNothingCaptured) {
  Shell first(Keys(""), LeavesNoEmptyWorkFile());
  first.vm.files.locksBetweenHandles = true;
  ASSERT_TRUE(StartUp(first.session));
  Shell second(Keys(""), LeavesNoEmptyWorkFile(), {28, 1, 1996}, &first.vm.files);
  second.Run();  // up to the key the refusal waits for
  EXPECT_NE(second.vm.screen.Text(11, 1).find("EL ARCHIVO BAJA.RAN ESTA EN USO POR OTRO PROGRAMA"), std::string::npos)
      << second.vm.screen.Dump();
  EXPECT_TRUE(first.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN"));
}

// The first leaves while its work file's name points at another program's
// file (made after its own was removed from outside): that one stays.
TEST(StartUp, LeavingRemovesNoWorkFileAnotherProgramMade) {
  Shell first(Keys("9\r"), LeavesNoEmptyWorkFile());
  first.vm.files.locksBetweenHandles = true;
  ASSERT_TRUE(StartUp(first.session));
  ASSERT_EQ(first.vm.files.Remove(Place::kCurrentDirectory, "BAJA.RAN"), 0);
  int theirs = -1;
  ASSERT_EQ(first.vm.files.Open(Place::kCurrentDirectory, "BAJA.RAN", platform::OpenMode::kReadWriteCreate, theirs), 0);
  ASSERT_EQ(first.vm.files.Lock(theirs), 0);
  EXPECT_THROW(MainMenu(first.session), ProgramEnded);
  EXPECT_TRUE(first.vm.files.Has(Place::kCurrentDirectory, "BAJA.RAN"));
}

TEST(StartUp, AWorkFileInUseByAnotherProgramIsLeftAlone) {
  // The x answers the notice that the file is in use; the launcher starts after it, and the menu
  // is not reached.
  Shell shell(Keys("x"));
  shell.vm.files.Contents(Place::kCurrentDirectory, "MOV.REI") = std::string(157, 'Z');
  shell.vm.files.lockedByOthers = {"MOV.REI"};
  EXPECT_EQ(shell.Run(), "VELTRAM");
  // The record must be unchanged, since the other program may be writing to the file.
  EXPECT_EQ(shell.vm.files.Contents(Place::kCurrentDirectory, "MOV.REI"), std::string(157, 'Z'));
}

}  // namespace
}  // namespace core
