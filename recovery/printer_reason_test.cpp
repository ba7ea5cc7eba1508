// The printer's own reason for a failure, on row 24 under the request.
#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_machine.h"
#include "recovery/recovery.h"

namespace recovery {
namespace {

using platform::ProgramEnded;

// The closing false is beepAtEnd; it plays no part here, as neither test reaches the termination
// screen.
const TerminationTexts kTexts{"PELDRANO", "AVISO DE MOVIMIENTOS DE REINGRESO",
                              "Programa: PELDRANO         Version: ENERO/96", false};
// ErrorRecovery only compares this number with the previous one and shows it if the run ends; the
// device to ask about is chosen by the code alone.
constexpr auto kPrintLine = static_cast<Statement>(57030);
const std::string kPrinterRequest = "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar";

std::string Padded(std::string text) {
  // Fills the text out to a whole row, so a comparison also proves that nothing else stands on it.
  text.resize(80, ' ');
  return text;
}

struct Machine {
  explicit Machine(platform::KeyScript keys) : vm(std::move(keys)), console(vm.screen, vm.keyboard), recovery(console, vm.machine, kTexts) {}
  // One failure of `code`; true when the handler waited for a key that was not there.
  bool FailsAndWaits(int code) {
    try {
      recovery.ErrorRecovery(code, kPrintLine);
    } catch (const ProgramEnded& ended) {
      // With an empty script the wait throws before row 23 and the reason are cleared, so the
      // caller can still read both.
      return ended.how == ProgramEnded::How::kScriptExhausted;
    }
    return false;
  }
  platform::VirtualMachine vm;
  console::Console console;
  Recovery recovery;
};

TEST(PrinterReason, ShownOnRow24UnderThePrinterRequestWithTheCursorLeftAfterTheRequest) {
  static const struct {
    const char* what;
    int code;
    std::string reason;
    std::string row24;
  } cases[] = {
      {"a queue's reason", 24, "OFICINA: Atasco de papel", "OFICINA: Atasco de papel"},
      {"out of paper", 27, "OFICINA: media-empty", "OFICINA: media-empty"},
      {"a reason wider than the screen is cut", 25, std::string(90, 'R'), std::string(80, 'R')},
      {"a printer with nothing to add", 24, "", ""},
      {"a disk failure shows no printer reason", 71, "OFICINA: stale", ""},
  };
  for (const auto& c : cases) {
    Machine m(platform::KeyScript{});
    m.vm.printer.reason = c.reason;
    ASSERT_TRUE(m.FailsAndWaits(c.code)) << c.what;
    // The 90 R's are cut to 80. Code 71 is a disk failure, so the stale reason is not asked for
    // and row 24 stays blank.
    EXPECT_EQ(m.vm.screen.Text(24, 1), Padded(c.row24)) << c.what;
    if (c.code != 71) {
      EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(kPrinterRequest)) << c.what;
      EXPECT_EQ(m.vm.screen.CursorRow(), 23) << c.what;
      // The request is 61 characters long, so the cursor stands at column 62; ShowReason puts it
      // back there after writing row 24.
      EXPECT_EQ(m.vm.screen.CursorColumn(), static_cast<int>(kPrinterRequest.size()) + 1) << c.what;
    }
  }
}

TEST(PrinterReason, GoesWithTheRequestOnceAKeyIsPressed) {
  Machine m(platform::Keys("x"));
  m.vm.printer.reason = "OFICINA: Atasco de papel";
  // The one key lets the call return; it clears row 23 and then writes spaces over the reason.
  m.recovery.ErrorRecovery(24, kPrintLine);
  EXPECT_EQ(m.vm.screen.Text(23, 1), Padded(""));
  EXPECT_EQ(m.vm.screen.Text(24, 1), Padded(""));
  // Where the request's clearing leaves the cursor, as without a reason.
  EXPECT_EQ(m.vm.screen.CursorRow(), 24);
  EXPECT_EQ(m.vm.screen.CursorColumn(), 1);
}

}  // namespace
}  // namespace recovery
