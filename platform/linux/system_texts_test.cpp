// The help texts of the Linux programs point to their man pages and name the
// statuses a signal ends them with.
#include "platform/system_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/command_line.h"

namespace platform {
namespace {

TEST(LinuxHelp, NamesTheManPageAndTheSignalStatuses) {
  const char* arguments[] = {"torvelis", "--help"};
  std::string help = AnswerCommandLine(arguments, "Avisos de modificacion de salario.").output;
  for (std::string_view part : {"128+N", "man torvelis"})
    EXPECT_NE(help.find(part), std::string::npos) << part << " in:\n" << help;
}

}  // namespace
}  // namespace platform
