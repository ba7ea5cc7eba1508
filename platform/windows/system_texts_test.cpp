// The help texts of the Windows programs name Windows' defaults and
// destinations, not those of the Linux build.
#include "platform/system_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/command_line.h"

namespace platform {
namespace {

constexpr std::string_view kLinuxOnly[] = {"LPT1.PRN", "lp-raw", "man ", "SIGTERM", "SIGHUP", "128+N", "UTF-8",
                                           "carpeta A", "la carpeta A"};

TEST(WindowsHelp, NamesTheWindowsDefaultsAndDestinations) {
  const char* arguments[] = {"peldrano", "--help"};
  std::string help = AnswerCommandLine(arguments, "Avisos de reingreso de trabajadores.").output;
  for (std::string_view part : {"DRIVE_A", "A:\\", "LPT1", "IMPRESORA.PRN", "lp:NOMBRE", "impresora predeterminada",
                                "TODAY", "0xC000013A", "LEAME.TXT", "terminación anormal"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
  for (std::string_view part : kLinuxOnly) EXPECT_EQ(help.find(part), std::string::npos) << part << " in:\n" << help;
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    size_t columns = 0;
    for (unsigned char c : help.substr(start, end - start)) columns += (c & 0xC0) != 0x80;
    EXPECT_LE(columns, 80u) << help.substr(start, end - start);
  }
}

TEST(WindowsHelp, TheOperatingNotesNameTheWindowsDriveAndPrinter) {
  std::string notes;
  for (const char* note : HostDeviceNotes()) {
    EXPECT_LE(std::string_view(note).size(), 71u) << note;
    notes += std::string(note) + "\n";
  }
  for (std::string_view part : {"DRIVE_A", "A:", "LPT1", "IMPRESORA.PRN", "lp:NOMBRE"})
    EXPECT_NE(notes.find(part), std::string::npos) << part << " in:\n" << notes;
  for (std::string_view part : kLinuxOnly) EXPECT_EQ(notes.find(part), std::string::npos) << part << " in:\n" << notes;
  EXPECT_EQ(notes.find(".pdf"), std::string::npos) << "no PDF file is made on Windows";
}

}  // namespace
}  // namespace platform
