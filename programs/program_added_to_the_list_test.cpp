// A program the system does not have, made only of tables, runs a day of the
// capture, option 2 and option 3 on the test machine through the core alone;
// added to the list, it is taken up by whatever picks from the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/test_day_run.h"
#include "launcher/launcher.h"
#include "programs/capture_programs.h"
#include "programs/test_fourth_program.h"

namespace programs {
namespace {

using core::test::Pad;
using core::test::Spaces;
using platform::Keys;
using platform::KeyScript;

enum Stage { kCaptured, kDisketteWritten, kDisketteRemoved, kListed, kListingDone, kBackToLauncher, kStages };

std::vector<KeyScript> DayKeys() {
  std::vector<KeyScript> stages(kStages);
  stages[kCaptured] = Keys("1\r") + Keys("11\rS\r") + Keys("1234567890\r3\rempresa\r12400\r") + Keys("S") +
                      Keys("N") +                                       // no common date
                      Keys("2222222222\rA\rS") + Keys("3333333333\rb\rS") +  // two notices, confirmed
                      Keys("0\r19\r");
  stages[kDisketteWritten] = Keys("2\r") + Keys("S\r") + Keys("S");
  stages[kDisketteRemoved] = Keys("S");
  stages[kListed] = Keys("3\r") + Keys("S") + Keys("S\r");
  stages[kListingDone] = Keys("S");
  stages[kBackToLauncher] = Keys("9\r");
  return stages;
}

// The line its pieces make: the employer's registration and check digit, the
// code and mark at 12, "05" at 132, the guide number at 134, the final "9".
std::string Line(std::string_view code, char mark) {
  std::string line = "1234567890" "3" + std::string(code) + mark;
  line = Pad(line, 131) + "05" + "12400";
  return Pad(line, 167) + "9";
}
std::string Summary(int count) {
  std::string line = Pad(std::string(13, '*'), 56) + "00000" + std::to_string(count);
  return Pad(Pad(line, 133) + "12400", 167) + "9";
}

TEST(AProgramAddedToTheList, CapturesWritesTheDisketteAndListsItThroughTheCoreAlone) {
  const core::CaptureProgram& fourth = test::FourthProgram();
  core::test::Day day = core::test::RunTheDay(fourth.profile, DayKeys());
  ASSERT_TRUE(core::test::EndedAtTheLauncher(day, kStages));
  for (Stage stage : {kCaptured, kDisketteRemoved, kListingDone})
    EXPECT_TRUE(core::test::AtMainMenu(day.afterStage.at(stage), fourth.profile)) << stage;

  const std::string diskette =
      Line("2222222222", 'A') + "\r\n" + Line("3333333333", 'B') + "\r\n" + Summary(2) + "\r\n";
  EXPECT_EQ(day.afterStage.at(kDisketteRemoved).diskette, diskette);
  EXPECT_EQ(day.atEnd.diskette, diskette);

  const std::string& paper = day.afterStage.at(kListingDone).paper;
  EXPECT_NE(paper.find("CUARTO      COMUNICACION DE AVISOS DE PRUEBA      28-01-1996\r\n"), std::string::npos)
      << paper;
  EXPECT_NE(paper.find("   1  2222222222  A" + Spaces(70 - 15) + "\r\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("   2  3333333333  B"), std::string::npos) << paper;
  EXPECT_NE(paper.find("\r\nTOTAL DE AVISOS ===> 000002\r\n\f"), std::string::npos) << paper;
}

TEST(AProgramAddedToTheList, IsNamedAndPickedFromTheList) {
  const ProgramList list = test::WithTheFourthProgram();
  EXPECT_EQ(ProgramNamed("cuarto", list), &test::FourthProgram());
  EXPECT_EQ(ProgramNamed("cuarto"), nullptr) << "the system's own list holds no such program";
  EXPECT_EQ(PickedBy(3, list), &test::FourthProgram()) << "the fuzz targets' first byte reaches it";
  EXPECT_EQ(PickedBy(3), CapturePrograms()[0]);
}

TEST(TheListOfPrograms, NamesEachCaptureProgramOnceByTheNameItIsStartedBy) {
  std::vector<std::string_view> names;
  for (const core::CaptureProgram* program : CapturePrograms()) names.push_back(program->name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"peldrano", "torvelis", "custaven"}));
  for (const core::CaptureProgram* program : CapturePrograms()) {
    EXPECT_EQ(ProgramNamed(program->name), program);
    EXPECT_NE(program->sampleNotice, nullptr) << program->name;
    EXPECT_FALSE(program->profile.noticeLine.table().empty()) << program->name;
  }
}

// VELTRAM's menu starts by its upper-case name every program of the list, and
// no capture program the list does not hold.
TEST(TheListOfPrograms, IsWhatTheLaunchersMenuStarts) {
  std::vector<std::string> listed, started;
  for (const core::CaptureProgram* program : CapturePrograms()) listed.emplace_back(program->name);
  for (const launcher::Option& option : launcher::MenuOptions()) {
    if (option.program == nullptr || std::string_view(option.program) == "ZIZOD") continue;
    std::string name(option.program);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    started.push_back(name);
  }
  std::sort(listed.begin(), listed.end());
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, listed);
}

}  // namespace
}  // namespace programs
