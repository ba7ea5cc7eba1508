#include "recovery/recovery.h"

#include <cstdio>
#include <cstdlib>

#include "console/text.h"
#include "platform/device_codes.h"

namespace recovery {
namespace {

// The failures an operator can mend: the request row 23 shows for each, and
// whose retries it counts with. A name refused because it is a link, has a
// second name or is no plain file is mended by removing it, and a file another
// program holds open by closing that program: each counts as a disk failure,
// with a request of its own that says what was found. Any other code ends the
// run.
enum class Device { kPrinter, kDisk };
struct Mendable {
  int code;
  Device device;
  const char* request;
};
constexpr const char* kCheckPrinter = "VERIFIQUE LA IMPRESORA. Oprima cualquier tecla para continuar";
constexpr const char* kCheckDisk = "VERIFIQUE UNIDAD DE DISCO. Oprima cualquier tecla para continuar";
constexpr Mendable kMendable[] = {
    {platform::kDeviceTimeout, Device::kPrinter, kCheckPrinter},
    {platform::kDeviceFault, Device::kPrinter, kCheckPrinter},
    {platform::kOutOfPaper, Device::kPrinter, kCheckPrinter},
    {platform::kAccessDenied, Device::kDisk, kCheckDisk},
    {platform::kDriveNotReady, Device::kDisk, kCheckDisk},
    {platform::kNotAPlainFile, Device::kDisk, "ARCHIVO RECHAZADO: ES UN ENLACE SIMBOLICO. Quitelo y oprima cualquier tecla"},
    {platform::kSecondName, Device::kDisk, "ARCHIVO RECHAZADO: TIENE OTRO NOMBRE (ENLACE DURO). Quitelo y oprima una tecla"},
    {platform::kNotARegularFile, Device::kDisk, "ARCHIVO RECHAZADO: NO ES UN ARCHIVO COMUN. Quitelo y oprima cualquier tecla"},
    {platform::kHeldByAnotherProgram, Device::kDisk, "OTRO PROGRAMA TIENE ABIERTO EL ARCHIVO. Cierrelo y oprima cualquier tecla"},
};

const Mendable* MendableFailure(int code) {
  for (const Mendable& m : kMendable)
    if (m.code == code) return &m;
  return nullptr;
}

// A number right-aligned in `width` columns; one too wide is shown whole after
// a "%", as every numeric field of the system shows an overflow.
std::string RightAligned(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

std::string FiveDigits(int statement) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", statement);
  return text;
}

}  // namespace

Recovery::Recovery(console::Console& console, platform::Machine& machine, TerminationTexts texts)
    : console_(console), machine_(machine), texts_(std::move(texts)) {}

void Recovery::ErrorRecovery(int code, int statement) {
  std::string reason;
  if (const Mendable* failure = MendableFailure(code))
    reason = failure->device == Device::kPrinter ? machine_.printer.FailureReason() : machine_.files.FailureReason();
  ErrorRecovery(code, statement, reason);
}

void Recovery::ErrorRecovery(int code, int statement, const std::string& reason) {
  console::ClearRow(console_, 23);
  console_.MoveCursor(23, 1);
  errorCode_ = code;
  statementText_ = FiveDigits(statement);

  const Mendable* failure = MendableFailure(code);
  if (failure == nullptr) Terminate(code, statement);
  int* retries = failure->device == Device::kPrinter ? &printerRetries_ : &diskRetries_;
  (failure->device == Device::kPrinter ? diskRetries_ : printerRetries_) = 0;

  if (statement != lastStatement_) {
    lastStatement_ = statement;
    *retries = 0;
  } else if (++*retries >= 3) {
    Terminate(code, statement);
  }
  console_.Write(failure->request);
  ShowReason(reason);
  console_.Beep();
  console::WaitAnyKey(console_);
  console::ClearRow(console_, 23);
  if (!reason.empty()) ShowReason(std::string(platform::kColumns, ' '));
}

// Row 24, under the request: what a device that can say why it failed says
// (a print server's reason, the folder that plays drive A and what is wrong
// with it), so that the operator knows what to fix. The cursor stays where the
// request left it.
void Recovery::ShowReason(const std::string& reason) {
  if (reason.empty()) return;
  int row = console_.Row(), column = console_.Column();
  console::WriteAt(console_, 24, 1, std::string_view(reason).substr(0, platform::kColumns));
  console_.MoveCursor(row, column);
}

void Recovery::RetrySucceeded() {
  lastStatement_ = 0;
  printerRetries_ = 0;
  diskRetries_ = 0;
}

void Recovery::Terminate(int code, int statement) {
  errorCode_ = code;
  statementText_ = FiveDigits(statement);
  machine_.files.CloseAll();
  // Closed first, so that Windows lets the file go.
  if (leftover_) {
    std::function<void()> removeLeftover = std::move(leftover_);
    leftover_ = nullptr;
    removeLeftover();
  }

  console::ClearRow(console_, 23);
  console_.MoveCursor(23, 1);
  console_.Write("               TERMINACION ANORMAL en LINEA " + statementText_ + " con CODIGO: " +
                 RightAligned(errorCode_, 3));
  console_.Beep();
  console::WaitAnyKey(console_);

  console_.Normal();
  console_.Clear();
  console::WriteAt(console_, 3, 6, texts_.name);
  console::WriteAt(console_, 3, 70, console::ScreenDate(machine_.clock.Today()));
  console::WriteAt(console_, 4, 25, texts_.title);
  console::ShowMessageInline(console_, 7, 22, std::string(38, ' '));
  console::ShowMessageInline(console_, 8, 22, "* NO PUEDE CONTINUAR CON EL PROCESO. *");
  console::WriteAt(console_, 12, 22, "REPORTE EL SIGUIENTE MENSAJE DE ERROR:");
  console::WriteAt(console_, 14, 21, texts_.versionLine);
  console::WriteAt(console_, 16, 30, "Codigo de Error:  " + RightAligned(errorCode_, 4));
  console::WriteAt(console_, 18, 30, "Linea del Error: " + statementText_);
  // Everything stored is on the disk already, so the program may end here
  // rather than leave the operator to switch off a PC other programs share.
  console::ShowMessageInline(console_, 22, 25, "OPRIMA UNA TECLA PARA TERMINAR.");
  console_.Normal();
  if (texts_.beepAtEnd) console_.Beep();
  // What the screen asked to report outlives the screen.
  machine_.programs.Halt("TERMINACION ANORMAL en LINEA " + statementText_ + " con CODIGO " +
                         std::to_string(errorCode_));
  // Halt never comes back; the compiler cannot see that through the interface.
  std::abort();
}

}  // namespace recovery
