// VELTRAM: the system's main menu.
#include "console/console.h"
#include "launcher/launcher.h"
#include "platform/host.h"

int main() {
  return platform::RunOnHost([](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunLauncher(m, console);
  });
}
