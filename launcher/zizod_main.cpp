// ZIZOD: operating notes.
#include "console/console.h"
#include "launcher/zizod.h"
#include "platform/host.h"

// Runs the notes screen on the host machine; the 1 from a failed start becomes the exit code.
int main(int argc, char** argv) {
  return platform::RunOnHost(argc, argv, "Notas de operación del sistema de avisos.", [](platform::Machine& m) {
    console::Console console(m.screen, m.keyboard);
    return launcher::RunHelp(m, console);
  });
}
