// What a capture program has loaded once its main menu is up: the printing
// libraries (libcups, libharu and what they pull in) come only with the first
// listing, whatever LPT1 names.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/pty_terminal.h"

namespace harness {
namespace {

std::string Maps(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CaptureStart, NoPrintingLibraryIsLoadedAtTheMainMenu) {
  for (const char* program : {"peldrano", "torvelis", "custaven"}) {
    for (const char* lpt1 : {"lp:OFICINA", "listado.pdf", "LPT1.PRN"}) {
      DemoFolder folder;
      PtyTerminal t(ProgramPath(program), folder.path(), StandardEnvironment({{"LPT1", lpt1}}));
      ASSERT_TRUE(t.WaitForText(5, 27, " MENU PRINCIPAL DE OPCIONES ")) << program << t.Dump();
      ASSERT_TRUE(t.WaitFor([&] { return t.CursorRow() == 20 && t.CursorColumn() == 58; })) << program << t.Dump();
      std::string maps = Maps(t.pid());
      ASSERT_NE(maps.find("libstdc++"), std::string::npos) << program << ": no maps read";
      for (const char* library : {"libcups", "libhpdf", "impresion.so", "libgnutls", "libpng"}) {
        EXPECT_EQ(maps.find(library), std::string::npos) << program << " with LPT1=" << lpt1 << " has " << library;
      }
    }
  }
}

}  // namespace
}  // namespace harness
