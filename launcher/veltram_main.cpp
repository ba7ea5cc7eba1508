// VELTRAM: the system's main menu.
#include "console/console.h"
#include "launcher/launcher.h"
#include "platform/linux/linux_machine.h"

int main() {
  return platform::RunOnLinux([](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunLauncher(m, console);
  });
}
