// ZIZOD: operating notes.
#include "console/console.h"
#include "launcher/zizod.h"
#include "platform/host.h"

int main() {
  return platform::RunOnHost([](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunHelp(m, console);
  });
}
