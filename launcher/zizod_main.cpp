// ZIZOD: operating notes.
#include "console/console.h"
#include "launcher/zizod.h"
#include "platform/linux/linux_machine.h"

int main(int argc, char** argv) {
  return platform::RunOnLinux(argc, argv, "Notas de operación del sistema de avisos.", [](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunHelp(m, console);
  });
}
