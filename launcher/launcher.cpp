#include "launcher/launcher.h"

#include <string>

#include "console/line_input.h"
#include "console/text.h"

namespace launcher {
namespace {

using console::WriteAt;

// Drawn from row 16 down, the five lines fill the inner frame up to row 20. A sixth would fall on
// row 21, under the frame's bottom edge, which is drawn afterwards.
constexpr Option kOptions[] = {
    {"1", "1) INFORMACION OPERATIVA (ZIZOD)", "ZIZOD"},
    {"2", "2) MODIFICACION DE SALARIOS (TORVELIS)", "TORVELIS"},
    {"3", "3) REINGRESOS (PELDRANO)", "PELDRANO"},
    {"4", "4) BAJAS DE ASEGURADOS (CUSTAVEN)", "CUSTAVEN"},
    {"5", "5) SALIDA DEL SISTEMA", nullptr},
};

// The institute's name and three lines about the service, centred in the banner.
constexpr const char* kOrganisation[] = {
    "ZEVO",
    "SERVICIOS A EMPRESAS AFILIADAS",
    "CAPTURA DE AVISOS DE MOVIMIENTOS",
    "DE LOS TRABAJADORES ASEGURADOS",
};

// The prompt starts at column 22 and is 28 characters long, so the entry begins right behind it at
// column 50.
constexpr int kOptionRow = 14, kOptionColumn = 50, kOptionWidth = 10;
constexpr int kWarningRow = 23, kWarningColumn = 16;
// Each phase of the warning must be long enough to read; eleven cycles in all.
constexpr int kWarningShownMs = 250, kWarningErasedMs = 100, kWarningCycles = 11;

void DrawBanner(platform::Machine& machine, console::Console& con) {
  con.Normal();
  con.Clear();
  WriteAt(con, 2, 58, "VER. 2.8");
  WriteAt(con, 4, 23, "VELTRAM");
  WriteAt(con, 4, 49, console::ScreenDate(machine.clock.Today()));
  int row = 5;
  for (const char* line : kOrganisation) {
    std::string text(line);
    WriteAt(con, row++, CentredColumn(static_cast<int>(text.size())), text);
  }
  WriteAt(con, 11, 30, "   MENU PRINCIPAL   ");
  WriteAt(con, 14, 22, "ELIJA LA OPCION QUE DESEA:  ");
  row = 16;
  for (const Option& option : kOptions) WriteAt(con, row++, 22, option.menuText);
  DrawFrame(con, 1, 6, 23, 74);
  DrawFrame(con, 3, 20, 9, 61);
  DrawFrame(con, 13, 18, 21, 63);
}

// Keys typed while the warning blinks stay queued for the next option.
void WarnUndefinedOption(platform::Machine& machine, console::Console& con) {
  machine.speaker.Tone(100, 5);
  // Each flush comes before its pause, so that the pause times what was just written. The blinking
  // lasts 11 * (250 + 100) = 3850 ms, and the 50 blanks match the text's length.
  for (int cycle = 0; cycle < kWarningCycles; ++cycle) {
    WriteAt(con, kWarningRow, kWarningColumn, "SELECCIONO UNA OPCION NO DEFINIDA INTENTE DE NUEVO");
    con.screen().Flush();
    machine.clock.Pause(kWarningShownMs);
    WriteAt(con, kWarningRow, kWarningColumn, std::string(50, ' '));
    con.screen().Flush();
    machine.clock.Pause(kWarningErasedMs);
  }
}

int ReportStartFailure(console::Console& con, const char* program, int code) {
  console::ClearRow(con, kWarningRow);
  std::string report = std::string("NO SE PUDO INICIAR ") + program + " (CODIGO " + std::to_string(code) + ")";
  console::ShowMessageInline(con, kWarningRow, 40 - static_cast<int>(report.size()) / 2, report);
  console::ShowMessageInline(con, 24, 24, "Oprima cualquier tecla para terminar");
  console::WaitAnyKey(con);
  return 1;
}

}  // namespace

// Centres within columns 21 to 60, the inside of the banner's inner frame: a length of 4 gives 21
// + 18 = 39. An odd spare cell goes to the right, and a text over 40 no longer fits.
int CentredColumn(int length) { return 21 + (40 - length) / 2; }

// The coordinates are those of the corners, and right must be greater than left, or the width
// turns negative before its cast to size_t. Only the border is written, so a frame can be drawn
// around text already there.
void DrawFrame(console::Console& con, int top, int left, int bottom, int right) {
  const std::string across(static_cast<size_t>(right - left - 1), '\xCD');
  WriteAt(con, top, left, "\xC9" + across + "\xBB");
  for (int row = top + 1; row < bottom; ++row) {
    WriteAt(con, row, left, "\xBA");
    WriteAt(con, row, right, "\xBA");
  }
  WriteAt(con, bottom, left, "\xC8" + across + "\xBC");
}

std::span<const Option> MenuOptions() { return kOptions; }

int RunLauncher(platform::Machine& machine, console::Console& con) {
  DrawBanner(machine, con);
  for (;;) {
    WriteAt(con, kOptionRow, kOptionColumn, std::string(kOptionWidth, ' '));
    con.MoveCursor(kOptionRow, kOptionColumn);
    // Blanks around the option are forgiven; anything else must match exactly.
    std::string typed = console::Trimmed(console::LineInput(con, kOptionWidth));
    const Option* chosen = nullptr;
    for (const Option& option : kOptions)
      if (typed == option.typed) chosen = &option;
    // An empty line also lands here, as no option has an empty text.
    if (chosen == nullptr) {
      WarnUndefinedOption(machine, con);
      continue;
    }
    // Must come before the start and its report, which both need a program name.
    if (chosen->program == nullptr) {
      con.Clear();
      con.screen().Flush();
      return 0;
    }
    // Any return from Start is reported as a failure, whatever the code.
    int code = machine.programs.Start(chosen->program);
    return ReportStartFailure(con, chosen->program, code);
  }
}

}  // namespace launcher
