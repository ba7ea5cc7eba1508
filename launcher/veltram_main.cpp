// VELTRAM: the system's main menu.
#include "console/console.h"
#include "launcher/launcher.h"
#include "platform/host.h"

// Puts a console on the host machine's screen and keyboard and runs the menu there; the menu's
// result goes back through RunOnHost as the exit code.
int main(int argc, char** argv) {
  return platform::RunOnHost(argc, argv, "Menú principal del sistema de avisos: inicia los demás programas.",
                              [](platform::Machine& m) {
                                console::Console console(m.screen, m.keyboard);
                                return launcher::RunLauncher(m, console);
                              });
}
