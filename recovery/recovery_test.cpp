#include "recovery/recovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/virtual/virtual_machine.h"

namespace recovery {
namespace {

using platform::ProgramEnded;
using platform::VirtualMachine;

// The closing false is beepAtEnd, so a termination with these texts rings once, at the row 23
// message; kSalaryTexts ring again after the full screen is drawn.
const TerminationTexts kReentryTexts{"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO",
                                     "Programa: PELDRANO         Version: ENERO/96", false};
const TerminationTexts kSalaryTexts{"TORVELIS", "AVISO DE MODIFICACION DE SALARIO",
                                    "Programa: TORVELIS       Version: ENERO/96", true};

// These numbers only need to differ, as the handler compares a failure's statement with the last
// one. Statement has int as its fixed type, so the cast also holds for a value the enum does not
// list, such as 56020.
constexpr auto kPrintLine = static_cast<Statement>(57030);
constexpr auto kPrintTotal = static_cast<Statement>(57040);
constexpr auto kWriteDiskette = static_cast<Statement>(56020);

const std::string kPrinterRequest = "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar";
const std::string kDiskRequest = "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar";

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// One screen row from texts at their columns, the rest spaces.
std::string Row(std::vector<std::pair<int, std::string>> pieces) {
  std::string row(80, ' ');
  // Columns count from 1, so a text for column 70 starts at index 69. A piece has to end by column
  // 80, or the row grows longer than the screen's.
  for (const auto& [column, text] : pieces) row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

struct Machine {
  explicit Machine(platform::KeyScript keys, TerminationTexts texts = kReentryTexts)
      : vm(std::move(keys)), console(vm.screen, vm.keyboard), recovery(console, vm.machine, std::move(texts)) {}
  // Prints one line through the retry path; the printer's script decides how often it fails.
  void PrintLine(Statement statement, std::vector<int> failures) {
    vm.printer.FailNext(std::move(failures));
    RunDeviceStep(recovery, statement, [&] { return vm.printer.Write("LINE\r\n"); });
  }
  VirtualMachine vm;
  console::Console console;
  Recovery recovery;
};

ProgramEnded::How EndOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramEnded& ended) {
    return ended.how;
  }
  // A run that returns is recorded as a failure here, and kStarted is handed back as a value no
  // caller in these tests expects.
  ADD_FAILURE() << "the program went on";
  return ProgramEnded::How::kStarted;
}

// The first failure of a statement sets its count to 0 and later ones add 1, so four failures
// count 0, 1, 2, 3 and the fourth ends the run after three requests.
TEST(ErrorRecovery, AsksUpToThreeTimesForOneStatementAndEndsOnTheFourthFailure) {
  static const struct {
    std::vector<int> failures;
    int asks;
    bool ends;
  } cases[] = {
      {{27}, 1, false},
      {{24, 25, 27}, 3, false},  // every printer code counts for the same statement
      {{27, 27, 27, 27}, 3, true},
      {{70, 71, 70}, 3, false},
      {{71, 71, 71, 71}, 3, true},
      {{61}, 0, true},  // disk full: not something the operator can fix
      {{53}, 0, true},
      {{27, 99}, 1, true},
  };
  for (const auto& c : cases) {
    Machine m(platform::Keys("abcdef"));
    // Printer codes are fed through a file call too, since the handler goes by the code and not by
    // the device that returned it.
    m.vm.files.FailNext(platform::MemoryFiles::Operation::kExists, c.failures);
    bool ended = false;
    try {
      bool exists = false;
      RunDeviceStep(m.recovery, kWriteDiskette,
                    [&] { return m.vm.files.Exists(platform::Place::kDriveA, "REINGRES", exists); });
    } catch (const ProgramEnded& e) {
      ended = e.how == ProgramEnded::How::kHalted;
    }
    EXPECT_EQ(ended, c.ends) << c.failures.size();
    // Terminate rings once itself with these texts, so {27, 99} gives two bells: one for the
    // request and one for the termination.
    int terminationBells = c.ends ? 1 : 0;
    EXPECT_EQ(m.vm.screen.bells - terminationBells, c.asks) << c.failures.size() << m.vm.screen.Dump();
  }
}

TEST(ErrorRecovery, ARetriedPrintSendsTheLineOnceItGoesThrough) {
  Machine m(platform::Keys("xy"));
  m.PrintLine(kPrintLine, {27, 24});
  EXPECT_EQ(m.vm.printer.paper, "LINE\r\n");
  EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(""));
  EXPECT_EQ(m.vm.keyboard.Remaining(), 0u);
}

TEST(ErrorRecovery, ShowsTheRequestOnRow23AndWaitsForAKey) {
  static const struct {
    int code;
    const std::string& request;
  } cases[] = {{25, kPrinterRequest}, {71, kDiskRequest}};
  for (const auto& c : cases) {
    Machine m(platform::KeyScript{});
    m.console.MoveCursor(10, 40);
    m.vm.printer.FailNext({c.code});
    // No key is scripted, so the run stops at the wait, after the bell and before row 23 is
    // cleared.
    EXPECT_EQ(EndOf([&] { m.recovery.ErrorRecovery(c.code, kPrintLine); }), ProgramEnded::How::kScriptExhausted);
    EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(c.request));
    EXPECT_EQ(m.vm.screen.Attr(23, 1), platform::kNormalAttribute);
    EXPECT_EQ(m.vm.screen.CursorRow(), 23);
    // The printer request has 61 characters and the disk one 64, which gives columns 62 and 65.
    EXPECT_EQ(m.vm.screen.CursorColumn(), static_cast<int>(c.request.size()) + 1);
    EXPECT_EQ(m.vm.screen.bells, 1);
  }
}

TEST(ErrorRecovery, AFailureOfAnotherStatementStartsTheCountAgain) {
  Machine m(platform::Keys("123456789"));
  m.PrintLine(kPrintLine, {27, 27, 27});
  m.PrintLine(kPrintTotal, {27});
  m.PrintLine(kPrintLine, {27, 27, 27});
  EXPECT_EQ(m.vm.screen.bells, 7);
  EXPECT_EQ(m.vm.printer.paper, "LINE\r\nLINE\r\nLINE\r\n");
}

TEST(ErrorRecovery, APrinterAndADiskFailureBetweenRepeatsOfOneStatementEachStartAtZero) {
  Machine m(platform::Keys("123456789"));
  m.PrintLine(kPrintLine, {27, 27, 27});
  m.vm.files.FailNext(platform::MemoryFiles::Operation::kExists, {70, 70, 70});
  bool exists = false;
  RunDeviceStep(m.recovery, kWriteDiskette, [&] { return m.vm.files.Exists(platform::Place::kDriveA, "X", exists); });
  m.PrintLine(kPrintLine, {24, 24, 24});
  // Three requests for each of the three steps: a printer failure zeroes the disk count and a disk
  // failure the printer count, and no step fails a fourth time.
  EXPECT_EQ(m.vm.screen.bells, 9);
}

TEST(ErrorRecovery, AStepThatGoesThroughStartsItsCountAgain) {
  // A long listing that runs out of paper four separate times, each fixed.
  Machine m(platform::Keys("123456789012"));
  // Without the RetrySucceeded call after each line, these four failures of one statement would
  // count 0, 1, 2, 3 and end the run.
  for (int time = 0; time < 4; ++time) m.PrintLine(kPrintLine, {27});
  // A later job's failures of a statement that failed twice before.
  m.PrintLine(kPrintLine, {27, 27, 27});
  EXPECT_EQ(m.vm.printer.paper, "LINE\r\nLINE\r\nLINE\r\nLINE\r\nLINE\r\n");
  EXPECT_EQ(m.vm.screen.bells, 7);
}

TEST(ErrorRecovery, OnlyFourFailuresInARowOfOneStepEndTheRun) {
  Machine m(platform::Keys("12345"));
  // Four of the keys are used: three for the requests and one for the row 23 wait in Terminate,
  // after which Halt ends the run.
  EXPECT_EQ(EndOf([&] { m.PrintLine(kPrintLine, {27, 27, 27, 27}); }), ProgramEnded::How::kHalted);
  EXPECT_EQ(m.vm.screen.Text(16, 30, 22), "Codigo de Error:    27");
}

TEST(Termination, Row23NamesTheStatementInFiveDigitsAndTheCodeInThreeColumns) {
  static const struct {
    int code;
    int statement;
    std::string row23;
  } cases[] = {
      {61, 52250, "               TERMINACION ANORMAL en LINEA 52250 con CODIGO:  61"},
      {7, 123, "               TERMINACION ANORMAL en LINEA 00123 con CODIGO:   7"},
  };
  for (const auto& c : cases) {
    Machine m(platform::KeyScript{});
    int handle = 0;
    // Gives Terminate a file to close; the open count is then read while the run stands at the row
    // 23 wait.
    ASSERT_EQ(m.vm.files.Open(platform::Place::kCurrentDirectory, "MOV.REI", platform::OpenMode::kReadWriteCreate, handle), 0);
    EXPECT_EQ(EndOf([&] { m.recovery.ErrorRecovery(c.code, c.statement); }), ProgramEnded::How::kScriptExhausted);
    EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(c.row23));
    EXPECT_EQ(m.vm.screen.bells, 1);
    EXPECT_EQ(m.vm.files.OpenCount(), 0u) << "files are closed before the screen says anything";
  }
}

TEST(Termination, ScreenShowsTheProgramTheCodeAndTheStatement) {
  Machine m(platform::Keys("x"));
  m.console.Highlight();
  EXPECT_EQ(EndOf([&] { m.recovery.ErrorRecovery(61, 52250); }), ProgramEnded::How::kHalted);
  const std::string expected[25] = {
      Row({}),
      Row({}),
      Row({{6, "PELDRANO"}, {70, "28-01-1996"}}),
      Row({{25, "AVISO DE MOVIMIENTOS DE REINGRESO"}}),
      Row({}),
      Row({}),
      Row({}),
      Row({{22, "* NO PUEDE CONTINUAR CON EL PROCESO. *"}}),
      Row({}),
      Row({}),
      Row({}),
      Row({{22, "REPORTE EL SIGUIENTE MENSAJE DE ERROR:"}}),
      Row({}),
      Row({{21, "Programa: PELDRANO         Version: ENERO/96"}}),
      Row({}),
      Row({{30, "Codigo de Error:    61"}}),
      Row({}),
      Row({{30, "Linea del Error: 52250"}}),
      Row({}),
      Row({}),
      Row({}),
      Row({{25, "OPRIMA UNA TECLA PARA TERMINAR."}}),
      Row({}),
      Row({}),
      Row({}),
  };
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(m.vm.screen.Text(row, 1), expected[row - 1]) << "row " << row;
  // The highlighted band: a blank row above the title, the last line, nothing else.
  for (int column : {22, 59}) EXPECT_EQ(m.vm.screen.Attr(7, column), platform::kHighlightAttribute);
  for (int column : {21, 60}) EXPECT_EQ(m.vm.screen.Attr(7, column), platform::kNormalAttribute);
  EXPECT_EQ(m.vm.screen.Attr(8, 40), platform::kHighlightAttribute);
  // The last line asks for the key that ends the program, centred as the
  // lines above it are.
  for (int column : {25, 55}) EXPECT_EQ(m.vm.screen.Attr(22, column), platform::kHighlightAttribute);
  for (int column : {24, 56}) EXPECT_EQ(m.vm.screen.Attr(22, column), platform::kNormalAttribute);
  for (int row : {3, 12, 14, 16, 18}) EXPECT_EQ(m.vm.screen.Attr(row, 30), platform::kNormalAttribute) << row;
  EXPECT_EQ(m.console.Attribute(), platform::kNormalAttribute);
  EXPECT_EQ(m.vm.programs.haltReason, "TERMINACION ANORMAL en LINEA 52250 con CODIGO 61")
      << "the line left on standard error once the key ends the program";
}

TEST(Termination, BeepsAtTheEndOnlyInTheProgramsThatDo) {
  static const struct {
    const TerminationTexts& texts;
    int bells;
  } cases[] = {{kReentryTexts, 1}, {kSalaryTexts, 2}};
  for (const auto& c : cases) {
    Machine m(platform::Keys("x"), c.texts);
    EXPECT_EQ(EndOf([&] { m.recovery.ErrorRecovery(99, 51010); }), ProgramEnded::How::kHalted);
    EXPECT_EQ(m.vm.screen.bells, c.bells) << c.texts.name;
    EXPECT_EQ(m.vm.screen.Text(3, 6, 8), c.texts.name);
    EXPECT_EQ(m.vm.screen.Text(14, 21, static_cast<int>(c.texts.versionLine.size())), c.texts.versionLine);
  }
}

}  // namespace
}  // namespace recovery
