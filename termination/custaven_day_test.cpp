// One operator's day with CUSTAVEN, run as main runs it, from a folder without a
// work file to the paper copy and back to the launcher: a new capture of three
// termination notices under one common date, a deletion, a correction of the
// cause, the diskette file and the listing. Work file, diskette and paper are
// compared byte for byte at every point where the program waits for the
// operator between two steps of the day.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/test_program_run.h"
#include "platform/cp437.h"
#include "termination/profile.h"

namespace termination {
namespace {

using core::test::Lines;
using core::test::Records;
using core::test::Sight;
using platform::Keys;
using platform::KeyScript;
using platform::Place;

std::string Pad(std::string_view text, size_t width) {
  std::string padded(text);
  padded.resize(width, ' ');
  return padded;
}
std::string Spaces(size_t count) { return std::string(count, ' '); }

// A field as typed, UTF-8 as the keys read, then Enter.
KeyScript Typed(std::string_view utf8) { return Keys(platform::Cp437(utf8) + "\r"); }

// ---- The day's keys ----------------------------------------------------------

enum Stage {
  kStartUp,          // nothing typed yet
  kNewCapture,       // 1, 11: the header, one date for all, three notices, 0, 19
  kDeletion,         // 1, 14: notice 2 deleted, 9999, 19
  kCorrection,       // 1, 13: notice 3's cause corrected, 9999, 19
  kDisketteWritten,  // 2: S, the diskette put in; waiting for it to be taken out
  kDisketteRemoved,  // the diskette taken out: the work file rebuilt
  kListed,           // 3: the diskette put in, S; waiting for it to be taken out
  kListingDone,      // the diskette taken out
  kBackToLauncher,   // 9
  kStages
};

const char* const kStageNames[] = {"start-up",         "new capture",  "deletion", "correction",
                                   "diskette written", "diskette out", "listed",   "listing done"};

// Social security number, check digit, the three names, cause, worker key (the
// date comes from the common date without a question), then "DATOS CORRECTOS" S.
KeyScript Notice(std::string_view ssn, std::string_view digit, std::string_view paternal, std::string_view maternal,
                 std::string_view given, KeyScript cause, std::string_view workerKey) {
  return Typed(ssn) + Typed(digit) + Typed(paternal) + Typed(maternal) + Typed(given) + cause + Typed(workerKey);
}

std::vector<KeyScript> DayKeys() {
  std::vector<KeyScript> stages(kStages);
  stages[kNewCapture] =
      Keys("1\r") + Keys("11\rS\r") +                                                      // confirmed new capture
      Typed("Z987654321") + Typed("6") + Typed("construcciones ruiz sa") + Typed("27406") + Keys("S") +
      Keys("S") + Keys("26011996\r") + Keys("S\r") +                                       // one date for all
      Notice("4185790123", "9", "martinez", "peña", "jose luis", Keys("2\r"), "a-17") + Keys("S") +
      // 0, 7 and Enter alone are refused as causes before 4 is taken.
      Notice("2468013579", "5", "gomez", "lara", "ana", Keys("0\r7\r\r4\r"), "") + Keys("S") +
      // Not right: 9 is no field and is asked again; field 7 asks the date, 22011996.
      Notice("1234567890", "3", "ruiz", "", "pedro", Keys("6\r"), "0042") + Keys("N") + Keys("9\r") + Keys("7\r") +
      Keys("22011996\r") + Keys("S") +
      Keys("0\r") + Keys("19\r");
  stages[kDeletion] = Keys("1\r") + Keys("14\rS\r") + Keys("2\rS\r") + Keys("9999\r") + Keys("19\r");
  stages[kCorrection] = Keys("1\r") + Keys("13\rS\r") +
                        Keys("S") +                 // the stored header is right
                        Keys("N") +                 // no common date this time
                        Keys("3\r") +               // notice 3 by its number before the rebuild
                        Keys("N6\r5\r") + Keys("S") +  // the cause becomes 5
                        Keys("9999\r") + Keys("19\r");
  stages[kDisketteWritten] = Keys("2\r") + Keys("S\r") + Keys("S");
  stages[kDisketteRemoved] = Keys("S");
  stages[kListed] = Keys("3\r") + Keys("S") + Keys("S\r");
  stages[kListingDone] = Keys("S");
  stages[kBackToLauncher] = Keys("9\r");
  return stages;
}

// ---- Expected bytes, from the layouts ----------------------------------------

// Record 1: registration, check digit, name (30), guide 27-406, the count low
// byte first, 20 asterisks and 16 spaces, spaces to 157.
std::string HeaderRecord(char noticeCount) {
  return "Z987654321" "6" + Pad("CONSTRUCCIONES RUIZ SA", 30) + "27" "406" + std::string{noticeCount, '\0'} +
         std::string(20, '*') + Spaces(16) + Spaces(73);
}

// A notice as the work file keeps it: the names to 91, 15 reserved, the date at
// 107, 10 reserved, the worker key at 125, the cause at 135, 21 reserved.
std::string NoticeRecord(std::string_view ssnAndDigit, std::string_view paternal, std::string_view maternal,
                         std::string_view given, std::string_view date, std::string_view workerKey, char cause) {
  return std::string(ssnAndDigit) + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) + Spaces(15) +
         std::string(date) + Spaces(10) + Pad(workerKey, 10) + cause + Spaces(21);
}
const std::string kMartinez = NoticeRecord("41857901239", "MARTINEZ", "PE&A", "JOSE LUIS", "26011996", "A-17", '2');
const std::string kGomez = NoticeRecord("24680135795", "GOMEZ", "LARA", "ANA", "26011996", "", '4');
const std::string kRuiz = NoticeRecord("12345678903", "RUIZ", "", "PEDRO", "22011996", "0042", '6');
const std::string kRuizCorrected = NoticeRecord("12345678903", "RUIZ", "", "PEDRO", "22011996", "0042", '5');
// The deletion mark blanks all eight fields; the reserved bytes were spaces.
const std::string kDeleted = Spaces(157);

// BAJAS02.DAT: registration and check digit, the notice's number, digit and
// names, fifteen zeros, the date, five spaces, "02", the guide, the worker key,
// the cause, eighteen spaces, "9".
std::string NoticeLine(std::string_view record) {
  return "Z987654321" "6" + std::string(record.substr(0, 92)) + std::string(15, '0') +
         std::string(record.substr(107, 8)) + Spaces(5) + "02" "27406" + std::string(record.substr(125, 10)) +
         record[135] + Spaces(18) + "9\r\n";
}
const std::string kSummary = std::string(13, '*') + Spaces(43) + "000002" + Spaces(71) + "27406" + Spaces(29) + "9\r\n";
const std::vector<std::string> kDiskette = {NoticeLine(kMartinez), NoticeLine(kRuizCorrected), kSummary};

// The page header as its lines are laid out: the title and the date; the
// employer name in 30 columns; registration (columns 1-35), guide (36-74) and
// page (75-95); the three heading lines, each in two pieces.
const std::vector<std::string> kPaper = {
    "BAJA              COMUNICACION DE BAJAS DE ASEGURADOS EN VALDORIQUENTAMASPIROL" + Spaces(6) + "28-01-1996\r\n",
    "\r\n",
    "NOMBRE DE LA EMPRESA :  " + Pad("CONSTRUCCIONES RUIZ SA", 30) + "\r\n",
    "REGISTRO PATRONAL : Z987654321" + Spaces(5) + Spaces(11) + "NUMERO DE GUIA : 27-406" + Spaces(5) + Spaces(9) +
        "HOJA No.:  1\r\n",
    "\r\n",
    "\r\n",
    "NUM.     NUMERO DE      D     " + Spaces(56) + "CAUSA      FECHA      CLAVE DEL\r\n",
    "SEC.     SEG.SOCIAL     V        " "NOMBRE DEL ASEGURADO                                DE BAJA     MOVTO.     "
    "TRABAJADOR\r\n",
    "----     ----------     -     " + std::string(50, '-') + Spaces(5) + "------    --------     ----------\r\n",
    // Sequence, five spaces, number, five, digit, five, full name (50), eight,
    // cause, six, date, five, worker key.
    "   1" + Spaces(5) + "4185790123" + Spaces(5) + "9" + Spaces(5) + Pad("MARTINEZ PE&A JOSE LUIS", 50) + Spaces(8) +
        "2" + Spaces(6) + "26011996" + Spaces(5) + "A-17      \r\n",
    "   2" + Spaces(5) + "1234567890" + Spaces(5) + "3" + Spaces(5) + Pad("RUIZ  PEDRO", 50) + Spaces(8) + "5" +
        Spaces(6) + "22011996" + Spaces(5) + "0042      \r\n",
    "\r\n",
    "NUMERO TOTAL DE REGISTROS ===> 000002\r\n",
    "\f",
};

// ---- The day -------------------------------------------------------------------

enum Watched { kWorkFile, kRebuildFile, kDisketteFile };

class DISABLED_CustavenDay : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new core::test::ProgramRun(TerminationProfile(), {{Place::kCurrentDirectory, "BAJA.RAN"},
                                                              {Place::kCurrentDirectory, "BAJANVO.RAN"},
                                                              {Place::kDriveA, "BAJAS02.DAT"}});
    sights_ = new std::vector<Sight>(run_->Run(DayKeys()));
  }
  static void TearDownTestSuite() {
    delete sights_;
    delete run_;
  }
  static const Sight& After(Stage stage) { return sights_->at(stage); }
  static std::vector<std::string> WorkRecords(Stage stage) { return Records(After(stage).files[kWorkFile]); }

  static core::test::ProgramRun* run_;
  static std::vector<Sight>* sights_;
};
core::test::ProgramRun* DISABLED_CustavenDay::run_ = nullptr;
std::vector<Sight>* DISABLED_CustavenDay::sights_ = nullptr;

using RecordList = std::vector<std::string>;

TEST_F(DISABLED_CustavenDay, RunsToTheLauncherBackAtTheMainMenuAfterEveryOption) {
  EXPECT_EQ(run_->how, platform::ProgramEnded::How::kStarted) << run_->endText;
  EXPECT_EQ(run_->started, "VELTRAM");
  ASSERT_EQ(sights_->size(), static_cast<size_t>(kBackToLauncher)) << run_->endText;
  for (Stage stage : {kStartUp, kNewCapture, kDeletion, kCorrection, kDisketteRemoved, kListingDone}) {
    const Sight& s = After(stage);
    EXPECT_EQ(s.Row(1), "     BAJA                 AVISOS DE BAJA DEL ASEGURADO             28-01-1996 ")
        << kStageNames[stage] << "\n" << s.dump;
    EXPECT_EQ(s.At(20, 22, 38), "SELECCIONE LA OPCION DESEADA (n) : ( )") << kStageNames[stage];
  }
}

TEST_F(DISABLED_CustavenDay, StartUpLeavesNoEmptyWorkFileAndTheCaptureMakesItAgain) {
  EXPECT_EQ(After(kStartUp).files[kWorkFile], std::nullopt);
  EXPECT_EQ(After(kStartUp).files[kDisketteFile], std::nullopt);
  ASSERT_EQ(HeaderRecord(3).size(), 157u);
  for (const std::string* r : {&kMartinez, &kGomez, &kRuiz, &kRuizCorrected}) ASSERT_EQ(r->size(), 157u);
}

TEST_F(DISABLED_CustavenDay, NewCaptureStoresTheHeaderAndThreeNoticesUnderTheCommonDate) {
  // Martinez and Gomez took the common date without a question; Ruiz's date was
  // typed again through DataNumber 7; Gomez's cause is the 4 typed after three
  // refusals; "a-17" is stored in capitals.
  EXPECT_EQ(WorkRecords(kNewCapture), (RecordList{HeaderRecord(3), kMartinez, kGomez, kRuiz}));
}

TEST_F(DISABLED_CustavenDay, DeletionBlanksEveryFieldOfNoticeTwoAndKeepsTheCount) {
  EXPECT_EQ(WorkRecords(kDeletion), (RecordList{HeaderRecord(3), kMartinez, kDeleted, kRuiz}));
}

TEST_F(DISABLED_CustavenDay, CorrectionRewritesTheCauseOfNoticeThree) {
  EXPECT_EQ(WorkRecords(kCorrection), (RecordList{HeaderRecord(3), kMartinez, kDeleted, kRuizCorrected}));
}

TEST_F(DISABLED_CustavenDay, DisketteFileHoldsTheTwoLiveNoticesAndTheSummaryBeforeTheDisketteComesOut) {
  for (const std::string& line : kDiskette) ASSERT_EQ(line.size(), 170u);
  const Sight& s = After(kDisketteWritten);
  EXPECT_EQ(Lines(s.files[kDisketteFile]), kDiskette);
  EXPECT_EQ(s.At(1, 27, 28), "AVISOS DE BAJAS DE ASEGURADO") << s.dump;
  EXPECT_EQ(s.At(12, 14, 32), "TRABAJADORES REGISTRADOS :     3") << "deleted notices are counted";
  EXPECT_EQ(s.At(16, 18, 28), "GRABANDO EL REGISTRO :     2");
  EXPECT_EQ(s.At(19, 7, 72), " Retire del Drive A el Diskette con el archivo BAJAS02.DAT ya obtenido ");
  EXPECT_EQ(WorkRecords(kDisketteWritten), (RecordList{HeaderRecord(3), kMartinez, kDeleted, kRuizCorrected}))
      << "the work file is rebuilt only once the diskette is out";
}

TEST_F(DISABLED_CustavenDay, RebuildLeavesTheTwoLiveNoticesRenumbered) {
  EXPECT_EQ(WorkRecords(kDisketteRemoved), (RecordList{HeaderRecord(2), kMartinez, kRuizCorrected}));
  EXPECT_EQ(After(kDisketteRemoved).files[kRebuildFile], std::nullopt);
}

TEST_F(DISABLED_CustavenDay, ListingPrintsThePageHeaderTheTwoNoticesAndTheTotal) {
  EXPECT_EQ(After(kDisketteRemoved).paper, "");
  const Sight& s = After(kListed);
  EXPECT_EQ(Lines(s.paper), kPaper) << s.dump;
  EXPECT_EQ(s.At(12, 22, 40), "NUMERO DE REGISTRO PATRONAL : Z987654321");
  EXPECT_EQ(s.At(13, 35, 23), "NUMERO DE GUIA : 27-406");
  EXPECT_EQ(s.At(17, 32, 18), "FINAL DE IMPRESION");
  EXPECT_EQ(Lines(After(kListingDone).files[kDisketteFile]), kDiskette) << "the listing writes nothing";
  EXPECT_EQ(WorkRecords(kListingDone), (RecordList{HeaderRecord(2), kMartinez, kRuizCorrected}));
}

}  // namespace
}  // namespace termination
