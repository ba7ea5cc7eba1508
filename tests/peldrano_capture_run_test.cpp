// Notices typed through the real PELDRANO, started from VELTRAM, and what the
// work file MOV.REI holds afterwards: after a complete capture, after the
// terminal goes away in the middle of a notice, and while a second PELDRANO
// tries the same folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "tests/peldrano_clerk.h"
#include "tests/pty_terminal.h"

namespace harness {
namespace {

// Social security 1234567890 has check digit 3.
const TypedNotice kGomez = {
    .socialSecurity = "1234567890",
    .checkDigit = "3",
    .populationKey = "gopj800101hdfrrn09",  // upper-cased as typed
    .paternal = "Gomez",
    .maternal = "Muñoz",
    .given = "Juan",
    .workerKey = "emp-001",
    .salaryKeys = "12345",  // 1234. by itself after four digits, then 5: 1234.50
    .workerType = "1",
    .salaryType = "0",
    .reducedWeek = "0",
    .umf = "7",
    .movementDate = "15011996",
};

// Social security 2468013579 has check digit 5. No registry key, no maternal
// surname, no worker key.
const TypedNotice kLopez = {
    .socialSecurity = "2468013579",
    .checkDigit = "5",
    .populationKey = "",
    .paternal = "LOPEZ",
    .maternal = "",
    .given = "MARIA",
    .workerKey = "",
    .salaryKeys = "250",  // 2.50
    .workerType = "2",
    .salaryType = "1",
    .reducedWeek = "6",
    .umf = "123",
    .movementDate = "28011996",
};

// Record 1 with the count `c`: the five fields, the count low byte first, 36
// asterisks, and the unwritten rest as spaces.
std::string HeaderRecord(char c) {
  return std::string("1234567890" "3" "CONSTRUCTORA PE&A, S.A.       " "12" "405") + c + '\0' +
         std::string(36, '*') + std::string(73, ' ');
}

const std::string kGomezRecord =
    "1234567890" "3"
    "GOMEZ                      "
    "MU&OZ                      "
    "JUAN                       "
    "123450" "000000" "1" "0" "0" "15011996" "007"
    "         "  // reserved
    "EMP-001   " " " "GOPJ800101HDFRRN09" " ";

const std::string kLopezRecord =
    "2468013579" "5"
    "LOPEZ                      "
    "                           "
    "MARIA                      "
    "000250" "000000" "2" "1" "6" "28011996" "123"
    "         "
    "          " " " "                  " " ";

class PeldranoCapture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath("peldrano"))) << "build the programs first";
    t_.emplace(ProgramPath("veltram"), folder_.path(), StandardEnvironment());
    clerk_.emplace(*t_);
  }
  std::string WorkFile() const { return FileBytes(folder_.File("MOV.REI")); }
  // From VELTRAM to the first notice of a new capture.
  bool StartsNewCapture() {
    return clerk_->VeltramStartsPeldrano() && clerk_->MainMenu("1") && clerk_->CaptureMenu("11") &&
           clerk_->TypesHeader();
  }

  DemoFolder folder_;
  std::optional<PtyTerminal> t_;
  std::optional<Clerk> clerk_;
};

TEST_F(PeldranoCapture, OneNoticeTypedAndConfirmedIsInTheWorkFileByteForByte) {
  Clerk& clerk = *clerk_;
  ASSERT_TRUE(StartsNewCapture());
  EXPECT_EQ(WorkFile(), HeaderRecord(0)) << "the confirmed header alone";
  ASSERT_TRUE(clerk.TypesFields(kGomez));
  // What the operator checks before confirming: the values as they will be kept.
  for (auto [row, text] : {std::pair{6, "GOPJ800101HDFRRN09"}, {8, "MU&OZ"}, {10, "EMP-001"}, {11, "1234.50"},
                           {15, "007"}, {16, "15011996"}})
    EXPECT_TRUE(clerk.Sees(row, 46, text));
  EXPECT_EQ(WorkFile().size(), 157u) << "nothing stored before the confirmation";
  ASSERT_TRUE(clerk.ConfirmsNotice());

  // The next notice's screen counts the one stored.
  ASSERT_TRUE(clerk.Sees(4, 43, ":[ ░░░░░░░░░░ ]"));
  EXPECT_TRUE(clerk.Sees(22, 23, "1234567890"));
  EXPECT_TRUE(clerk.Sees(22, 74, "    1"));
  EXPECT_TRUE(clerk.Sees(23, 12, "CONSTRUCTORA PE&A, S.A."));
  EXPECT_TRUE(clerk.Sees(23, 74, "    2"));
  EXPECT_EQ(WorkFile(), HeaderRecord(1) + kGomezRecord) << "stored as soon as it was confirmed";

  ASSERT_TRUE(clerk.LeavesNotices());
  ASSERT_TRUE(clerk.CaptureMenu("19"));
  ASSERT_TRUE(clerk.MainMenu("9"));
  ASSERT_TRUE(clerk.Sees(20, 22, "5) SALIDA DEL SISTEMA")) << "back at VELTRAM";
  EXPECT_TRUE(clerk.Sees(4, 23, "VELTRAM"));
  EXPECT_EQ(WorkFile(), HeaderRecord(1) + kGomezRecord);
}

// Closing the terminal (a hang-up, or the SIGHUP it sends) in the middle of the
// second notice keeps the first and drops the unconfirmed one, with the count
// naming exactly the notices the file holds.
TEST_F(PeldranoCapture, TerminalClosedMidNoticeKeepsTheStoredNoticesOnly) {
  for (bool realHangUp : {false, true}) {
    SCOPED_TRACE(realHangUp ? "master side closed" : "SIGHUP sent");
    if (realHangUp) {
      t_.reset();
      std::filesystem::remove(folder_.File("MOV.REI"));
      SetUp();
    }
    PtyTerminal& t = *t_;
    Clerk& clerk = *clerk_;
    ASSERT_TRUE(StartsNewCapture());
    ASSERT_TRUE(clerk.TypesNotice(kGomez));
    TypedNotice half = kLopez;
    ASSERT_TRUE(clerk.Sees(4, 43, ":[ ░░░░░░░░░░ ]"));
    ASSERT_TRUE(clerk.Enter(4, 46, half.socialSecurity) && clerk.Enter(5, 46, half.checkDigit) &&
                clerk.Enter(6, 46, "") && clerk.Sees(7, 43, ":[") && clerk.Enter(7, 46, half.paternal));
    ASSERT_TRUE(clerk.Sees(8, 43, ":[ ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ]"));
    ASSERT_TRUE(clerk.Awaits(8, 46)) << "typing the maternal surname";
    t.TypeText("SAN");

    std::optional<int> status;
    if (realHangUp) {
      t.HangUp();
      status = t.WaitForExit();
    } else {
      kill(t.pid(), SIGHUP);
      status = t.WaitForExit();
      EXPECT_TRUE(t.Received().ends_with(kGivenBack))
          << "colours, cursor and main screen given back last";
      EXPECT_FALSE(t.AlternateScreen());
      EXPECT_TRUE(t.CookedMode());
    }
    ASSERT_TRUE(status) << "ended" << t.Dump();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
    std::string file = WorkFile();
    EXPECT_EQ(file.size(), 314u) << "the header and one notice";
    EXPECT_EQ(file, HeaderRecord(1) + kGomezRecord);
    EXPECT_FALSE(std::filesystem::exists(folder_.File("REINVO.RAN"))) << "no rewrite left half done";
  }
}

TEST_F(PeldranoCapture, SecondPeldranoInTheSameFolderIsSentBackWithoutTouchingTheWorkFile) {
  Clerk& first = *clerk_;
  ASSERT_TRUE(StartsNewCapture());
  ASSERT_TRUE(first.TypesNotice(kGomez));
  ASSERT_TRUE(first.Sees(4, 43, ":[ ░░░░░░░░░░ ]")) << "the first one is in the middle of a capture";
  std::string before = WorkFile();
  auto modified = std::filesystem::last_write_time(folder_.File("MOV.REI"));

  PtyTerminal second(ProgramPath("peldrano"), folder_.path(), StandardEnvironment());
  ASSERT_TRUE(second.WaitFor([&] { return second.Text(11, 1).find("EN USO") != std::string::npos; }))
      << second.Dump();
  EXPECT_NE(second.Text(11, 1).find("MOV.REI"), std::string::npos) << second.Dump();
  EXPECT_EQ(WorkFile(), before);
  second.Type(kEnter);
  ASSERT_TRUE(second.WaitForText(20, 22, "5) SALIDA DEL SISTEMA")) << "back at VELTRAM" << second.Dump();
  EXPECT_EQ(WorkFile(), before);
  EXPECT_EQ(std::filesystem::last_write_time(folder_.File("MOV.REI")), modified);
  second.TypeText("5");
  second.Type(kEnter);
  EXPECT_TRUE(second.WaitForExit());

  // The first one goes on as if nothing had happened.
  ASSERT_TRUE(first.TypesNotice(kLopez));
  ASSERT_TRUE(first.Sees(23, 74, "    3"));
  EXPECT_EQ(WorkFile(), HeaderRecord(2) + kGomezRecord + kLopezRecord);
}

}  // namespace
}  // namespace harness
