// ZIZOD: operating notes.
#include "console/console.h"
#include "launcher/zizod.h"
#include "platform/linux/linux_machine.h"

int main() {
  return platform::RunOnLinux([](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunHelp(m, console);
  });
}
