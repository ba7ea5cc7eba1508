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

#include "core/test_import.h"
#include "core/test_program_run.h"
#include "platform/cp437.h"
#include "termination/program.h"
#include "termination/test_notices.h"

namespace termination {
namespace {

using core::test::Lines;
using test::HeaderRecord;
using test::Notice;
using test::PageHeader;
using test::Spaces;
using test::SummaryLine;
using test::TotalLines;
using core::test::Records;
using core::test::Sight;
using platform::Keys;
using platform::KeyScript;
using platform::Place;

// A field as typed, UTF-8 as the keys read, then Enter.
KeyScript Typed(std::string_view utf8) { return Keys(platform::Cp437(utf8) + "\r"); }

// ---- The day's keys ----------------------------------------------------------

// The day's stages in order, each ending where the program waits for the next
// one; DayKeys says what each types.
enum Stage : size_t {
  kStartUp, kNewCapture, kDeletion, kCorrection, kDisketteWritten, kDisketteRemoved, kListed, kListingDone,
  kBackToLauncher, kStages
};

const char* const kStageNames[] = {"start-up",         "new capture",  "deletion", "correction",
                                   "diskette written", "diskette out", "listed",   "listing done"};

// Social security number, check digit, the three names, cause, worker key (the
// date comes from the common date without a question), then "DATOS CORRECTOS" S.
KeyScript TypeNotice(std::string_view ssn, std::string_view digit, std::string_view paternal, std::string_view maternal,
                 std::string_view given, KeyScript cause, std::string_view workerKey) {
  return Typed(ssn) + Typed(digit) + Typed(paternal) + Typed(maternal) + Typed(given) + cause + Typed(workerKey);
}

std::vector<KeyScript> DayKeys() {
  std::vector<KeyScript> stages(kStages);  // kStartUp types nothing
  // The header, one date for all, three notices, 0, 19.
  stages[kNewCapture] =
      Keys("1\r") + Keys("11\rS\r") +                                                      // confirmed new capture
      Typed("Z987654321") + Typed("6") + Typed("construcciones ruiz sa") + Typed("27406") + Keys("S") +
      Keys("S") + Keys("26011996\r") + Keys("S\r") +                                       // one date for all
      TypeNotice("4185790123", "9", "martinez", "peña", "jose luis", Keys("2\r"), "a-17") + Keys("S") +
      // 0, 7 and Enter alone are refused as causes before 4 is taken.
      TypeNotice("2468013579", "5", "gomez", "lara", "ana", Keys("0\r7\r\r4\r"), "") + Keys("S") +
      // Not right: 9 is no field and is asked again; field 7 asks the date, 22011996.
      TypeNotice("1234567890", "3", "ruiz", "", "pedro", Keys("6\r"), "0042") + Keys("N") + Keys("9\r") + Keys("7\r") +
      Keys("22011996\r") + Keys("S") +
      Keys("0\r") + Keys("19\r");
  // Notice 2 deleted; 9999, 19.
  stages[kDeletion] = Keys("1\r") + Keys("14\rS\r") + Keys("2\rS\r") + Keys("9999\r") + Keys("19\r");
  stages[kCorrection] = Keys("1\r") + Keys("13\rS\r") +
                        Keys("S") +                 // the stored header is right
                        Keys("N") +                 // no common date this time
                        Keys("3\r") +               // notice 3 by its number before the rebuild
                        Keys("N6\r5\r") + Keys("S") +  // the cause becomes 5
                        Keys("9999\r") + Keys("19\r");
  // Option 2, S, the diskette in: it waits for the diskette to be taken out,
  // and the work file is rebuilt once it is.
  stages[kDisketteWritten] = Keys("2\r") + Keys("S\r") + Keys("S");
  stages[kDisketteRemoved] = Keys("S");
  // Option 3, the diskette in, S to print; then the diskette out.
  stages[kListed] = Keys("3\r") + Keys("S") + Keys("S\r");
  stages[kListingDone] = Keys("S");
  stages[kBackToLauncher] = Keys("9\r");
  return stages;
}

// ---- Expected bytes, from the layouts ----------------------------------------

const Notice kMartinez{"41857901239", "MARTINEZ", "PE&A", "JOSE LUIS", "26011996", "A-17", '2'};
const Notice kGomez{"24680135795", "GOMEZ", "LARA", "ANA", "26011996", "", '4'};
const Notice kRuiz{"12345678903", "RUIZ", "", "PEDRO", "22011996", "0042", '6'};
const Notice kRuizCorrected{"12345678903", "RUIZ", "", "PEDRO", "22011996", "0042", '5'};
// The deletion mark blanks all eight fields; the reserved bytes were spaces.
const std::string kDeleted = Spaces(157);

const std::vector<std::string> kDiskette = {kMartinez.Line(), kRuizCorrected.Line(), SummaryLine("000002")};
const std::string kPaper = PageHeader("  1") + kMartinez.Detail("   1", "MARTINEZ PE&A JOSE LUIS") +
                           kRuizCorrected.Detail("   2", "RUIZ  PEDRO") + TotalLines("000002");

// ---- The day -------------------------------------------------------------------

enum Watched { kWorkFile, kRebuildFile, kDisketteFile };

class CustavenDay : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new core::test::ProgramRun(Program().profile, {{Place::kCurrentDirectory, "BAJA.RAN"},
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
core::test::ProgramRun* CustavenDay::run_ = nullptr;
std::vector<Sight>* CustavenDay::sights_ = nullptr;

using RecordList = std::vector<std::string>;

TEST_F(CustavenDay, RunsToTheLauncherBackAtTheMainMenuAfterEveryOption) {
  EXPECT_EQ(run_->how, platform::ProgramEnded::How::kStarted) << run_->endText;
  EXPECT_EQ(run_->started, "VELTRAM");
  ASSERT_EQ(sights_->size(), static_cast<size_t>(kBackToLauncher)) << run_->endText;
  for (Stage stage : {kStartUp, kNewCapture, kDeletion, kCorrection, kDisketteRemoved, kListingDone}) {
    const Sight& s = After(stage);
    EXPECT_EQ(s.Row(1), test::Pad("     BAJA", 26) + test::Pad("AVISOS DE BAJA DEL ASEGURADO", 43) + "28-01-1996 ")
        << kStageNames[stage] << "\n" << s.dump;
    EXPECT_SHOWN(s, 20, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )") << kStageNames[stage];
  }
}

TEST_F(CustavenDay, StartUpKeepsTheEmptyWorkFileItHoldsAndTheCaptureFillsIt) {
  EXPECT_EQ(After(kStartUp).files[kWorkFile], std::optional<std::string>(""));
  EXPECT_EQ(After(kStartUp).files[kDisketteFile], std::nullopt);
  ASSERT_EQ(HeaderRecord(3).size(), 157u);
  for (const Notice* n : {&kMartinez, &kGomez, &kRuiz, &kRuizCorrected}) ASSERT_EQ(n->Record().size(), 157u);
}

TEST_F(CustavenDay, NewCaptureStoresTheHeaderAndThreeNoticesUnderTheCommonDate) {
  // Martinez and Gomez took the common date without a question; Ruiz's date was
  // typed again through DataNumber 7; Gomez's cause is the 4 typed after three
  // refusals; "a-17" is stored in capitals.
  EXPECT_EQ(WorkRecords(kNewCapture), (RecordList{HeaderRecord(3), kMartinez.Record(), kGomez.Record(), kRuiz.Record()}));
}

TEST_F(CustavenDay, DeletionBlanksEveryFieldOfNoticeTwoAndKeepsTheCount) {
  EXPECT_EQ(WorkRecords(kDeletion), (RecordList{HeaderRecord(3), kMartinez.Record(), kDeleted, kRuiz.Record()}));
}

TEST_F(CustavenDay, CorrectionRewritesTheCauseOfNoticeThree) {
  EXPECT_EQ(WorkRecords(kCorrection), (RecordList{HeaderRecord(3), kMartinez.Record(), kDeleted, kRuizCorrected.Record()}));
}

TEST_F(CustavenDay, DisketteFileHoldsTheTwoLiveNoticesAndTheSummaryBeforeTheDisketteComesOut) {
  for (const std::string& line : kDiskette) ASSERT_EQ(line.size(), 170u);
  const Sight& s = After(kDisketteWritten);
  EXPECT_EQ(Lines(s.files[kDisketteFile]), kDiskette);
  EXPECT_SHOWN(s, 1, 27, "AVISOS DE BAJAS DE ASEGURADO") << s.dump;
  EXPECT_SHOWN(s, 12, 14, "TRABAJADORES REGISTRADOS :     3") << "deleted notices are counted";
  EXPECT_SHOWN(s, 16, 18, "GRABANDO EL REGISTRO :     2");
  EXPECT_SHOWN(s, 19, 7, " Retire del Drive A el Diskette con el archivo BAJAS02.DAT ya obtenido ");
  EXPECT_EQ(WorkRecords(kDisketteWritten), (RecordList{HeaderRecord(3), kMartinez.Record(), kDeleted, kRuizCorrected.Record()}))
      << "the work file is rebuilt only once the diskette is out";
}

TEST_F(CustavenDay, RebuildLeavesTheTwoLiveNoticesRenumbered) {
  EXPECT_EQ(WorkRecords(kDisketteRemoved), (RecordList{HeaderRecord(2), kMartinez.Record(), kRuizCorrected.Record()}));
  EXPECT_EQ(After(kDisketteRemoved).files[kRebuildFile], std::nullopt);
}

TEST_F(CustavenDay, ListingPrintsThePageHeaderTheTwoNoticesAndTheTotal) {
  EXPECT_EQ(After(kDisketteRemoved).paper, "");
  const Sight& s = After(kListed);
  EXPECT_EQ(Lines(s.paper), Lines(kPaper)) << s.dump;
  EXPECT_SHOWN(s, 12, 22, "NUMERO DE REGISTRO PATRONAL : Z987654321");
  EXPECT_SHOWN(s, 13, 35, "NUMERO DE GUIA : 27-406");
  EXPECT_SHOWN(s, 17, 32, "FINAL DE IMPRESION");
  EXPECT_EQ(Lines(After(kListingDone).files[kDisketteFile]), kDiskette) << "the listing writes nothing";
  EXPECT_EQ(WorkRecords(kListingDone), (RecordList{HeaderRecord(2), kMartinez.Record(), kRuizCorrected.Record()}));
}

// The day's notices from a payroll's table in UTF-8 with its mark: the records
// typing them gives; CUSTAVEN's cause is a column, and it has no salary.
TEST(CustavenImport, TheDaysNoticesFromATableGiveTheTypedRecords) {
  const std::string csv =
      "\xEF\xBB\xBFnss,digito,paterno,materno,nombre,causa,fecha,clave_trabajador\n"
      "4185790123,9,Mart\xC3\xADnez,Pe\xC3\xB1" "a,Jos\xC3\xA9 Luis,2,26/01/1996,a-17\n"
      "2468013579,5,GOMEZ,LARA,ANA,4,,\n"
      "12345678903,,RUIZ,,PEDRO,6,22011996,0042\n";
  core::test::Imported run =
      core::test::RunImport(Program().profile, HeaderRecord(0), csv, {"--fecha", "26011996"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.workFile, HeaderRecord(3) + kMartinez.Record() + kGomez.Record() + kRuiz.Record());
  core::test::Imported cause = core::test::RunImport(
      Program().profile, HeaderRecord(0),
      "nss,digito,paterno,nombre,causa,fecha\n4185790123,9,MARTINEZ,JOSE,7,26011996\n");
  EXPECT_EQ(cause.status, 1);
  EXPECT_NE(cause.out.find("columna causa, valor '7': ERROR : Causa de la baja invalida, anote nuevamente."),
            std::string::npos)
      << cause.out;
}

}  // namespace
}  // namespace termination
