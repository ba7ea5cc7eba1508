// One operator's day with PELDRANO, run as main runs it, from a folder without
// a work file to the paper copy and back to the launcher: a new capture of
// three notices, a deletion, a correction, the diskette file and the listing.
// The work file, the diskette and the paper are compared byte for byte with
// their layouts whenever the program waits for the operator between two steps
// of the day: at its main menu, and while a diskette is still in drive A.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/test_day_run.h"
#include "platform/cp437.h"
#include "platform/virtual/virtual_machine.h"
#include "reentry/program.h"

namespace reentry {
namespace {

using platform::Keys;
using platform::KeyScript;
using core::test::Day;
using core::test::Pad;
using core::test::Records;
using core::test::Snapshot;
using core::test::Spaces;

// ---- Typing ----------------------------------------------------------------

// Every value as the operator types it, in UTF-8 as the keys read ("ñ").
struct TypedHeader {
  std::string registration, checkDigit, name, guide;
};
struct TypedNotice {
  std::string socialSecurity, checkDigit, populationKey, paternal, maternal, given, workerKey, salary, workerType,
      salaryType, reducedWeek, umf, movementDate;
};

KeyScript Field(std::string_view utf8) { return Keys(platform::Cp437(utf8) + "\r"); }

// The employer header of a new capture, confirmed at "DATOS CORRECTOS".
KeyScript TypeHeader(const TypedHeader& h) {
  return Field(h.registration) + Field(h.checkDigit) + Field(h.name) + Field(h.guide) + Keys("S");
}

// One notice in capture order, confirmed at "DATOS CORRECTOS". An empty value
// is Enter alone.
KeyScript TypeNotice(const TypedNotice& n) {
  KeyScript keys;
  for (const std::string* value : {&n.socialSecurity, &n.checkDigit, &n.populationKey, &n.paternal, &n.maternal,
                                   &n.given, &n.workerKey, &n.salary, &n.workerType, &n.salaryType, &n.reducedWeek,
                                   &n.umf, &n.movementDate})
    keys = keys + Field(*value);
  return keys + Keys("S");
}

const TypedHeader kEmployer{"Z987654321", "6", "construcciones ruiz sa", "27406"};

const TypedNotice kMartinez{"4185790123", "9", "mapr750612hdfrrs03", "martinez", "peña", "jose luis", "a-17",
                            "018560", "1", "0", "0", "23", "15011996"};
const TypedNotice kGomez{"2468013579", "5", "gola800229mdfrpn07", "gomez", "lara", "ana", "",
                         "004525", "2", "1", "6", "5", "20011996"};
// No population key and no maternal surname.
const TypedNotice kRuiz{"1234567890", "3", "", "ruiz", "", "pedro", "0042",
                        "100000", "3", "2", "5", "114", "22011996"};

// The day's stages, each ending where the program waits for the next one.
enum Stage {
  kStartUp,           // nothing typed yet
  kNewCapture,        // 1, 11: the header and three notices, 0, 19
  kDeletion,          // 1, 14: notice 2 deleted, 9999, 19
  kCorrection,        // 1, 13: a common date, notice 3's date taken from it, 9999, 19
  kDisketteWritten,   // 2: S, the diskette put in; waiting for it to be taken out
  kDisketteRemoved,   // the diskette taken out: the work file rebuilt
  kListed,            // 3: the diskette put in, S; waiting for it to be taken out
  kListingDone,       // the diskette taken out
  kBackToLauncher,    // 9
  kStages
};

std::vector<KeyScript> DayKeys() {
  std::vector<KeyScript> stages(kStages);
  stages[kNewCapture] = Keys("1\r") + Keys("11\rS\r") +      // a new capture, confirmed
                        TypeHeader(kEmployer) + Keys("N") +  // no common movement date
                        TypeNotice(kMartinez) + TypeNotice(kGomez) + TypeNotice(kRuiz) +
                        Keys("0\r") + Keys("19\r");          // back to the capture menu, and out
  stages[kDeletion] = Keys("1\r") + Keys("14\rS\r") +
                      Keys("2\rS\r") +                       // notice 2: "ELIMINAS ESTE REGISTRO ?" S
                      Keys("9999\r") + Keys("19\r");
  stages[kCorrection] = Keys("1\r") + Keys("13\rS\r") +
                        Keys("S") +                          // the stored header is right
                        Keys("S26011996\rS\r") +             // one date for all: 26011996, "FECHA CORRECTA" S
                        Keys("3\r") +                        // notice 3 by its number before the rebuild
                        Keys("N13\r\rS") +                   // not right: field 13, Enter takes the common date
                        Keys("9999\r") + Keys("19\r");
  stages[kDisketteWritten] = Keys("2\r") + Keys("S\r") +      // "DESEA OBTENER ARCHIVO?" S
                             Keys("S");                      // the diskette is in drive A
  stages[kDisketteRemoved] = Keys("S");                      // and taken out
  stages[kListed] = Keys("3\r") + Keys("S") +                 // the diskette is in drive A
                    Keys("S\r");                             // "DESEA IMPRIMIR ARCHIVO?" S
  stages[kListingDone] = Keys("S");                          // and taken out
  stages[kBackToLauncher] = Keys("9\r");
  return stages;
}

// ---- Expected bytes, from the layouts --------------------------------------

// Record 1: registration, check digit, name (30), guide 27-406, the count low
// byte first, 36 asterisks, spaces to 157.
std::string HeaderRecord(char noticeCount) {
  return "Z987654321" "6" + Pad("CONSTRUCCIONES RUIZ SA", 30) + "27" "406" + std::string{noticeCount, '\0'} +
         std::string(36, '*') + Spaces(73);
}

// Notices as the work file keeps them: offsets 0-91 identification and names,
// 92 salary, 98 zeros, 104-106 the three codes, 107 date, 115 UMF, 118-126
// reserved, 127 worker key, 137 reserved, 138 population key, 156 reserved.
const std::string kMartinezRecord = "4185790123" "9" + Pad("MARTINEZ", 27) + Pad("PE&A", 27) + Pad("JOSE LUIS", 27) +
                                    "018560" "000000" "1" "0" "0" "15011996" "023" + Spaces(9) + "A-17      " " " +
                                    "MAPR750612HDFRRS03" " ";
const std::string kGomezRecord = "2468013579" "5" + Pad("GOMEZ", 27) + Pad("LARA", 27) + Pad("ANA", 27) +
                                 "004525" "000000" "2" "1" "6" "20011996" "005" + Spaces(9) + Spaces(10) + " " +
                                 "GOLA800229MDFRPN07" " ";
// Deleted: the social security number, its check digit and the population key blanked.
const std::string kGomezDeletedRecord = Spaces(11) + Pad("GOMEZ", 27) + Pad("LARA", 27) + Pad("ANA", 27) +
                                        "004525" "000000" "2" "1" "6" "20011996" "005" + Spaces(9) + Spaces(10) +
                                        " " + Spaces(18) + " ";
const std::string kRuizRecord = "1234567890" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) +
                                "100000" "000000" "3" "2" "5" "22011996" "114" + Spaces(9) + "0042      " " " +
                                Spaces(18) + " ";
// The correction's common date 26011996 in place of 22011996.
const std::string kRuizCorrectedRecord = "1234567890" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) +
                                         "100000" "000000" "3" "2" "5" "26011996" "114" + Spaces(9) + "0042      " " " +
                                         Spaces(18) + " ";

// REINGRES lines: 1-10 registration, 11 check digit, 12-129 the notice as
// stored, 130-131 spaces, 132-133 "08", 134-138 the guide, 139-148 worker key,
// 149 a space, 150-167 population key, 168 "9".
const std::string kMartinezLine = "Z987654321" "6" "4185790123" "9" + Pad("MARTINEZ", 27) + Pad("PE&A", 27) +
                                  Pad("JOSE LUIS", 27) + "018560" "000000" "1" "0" "0" "15011996" "023" "  " "08"
                                  "27" "406" "A-17      " " " "MAPR750612HDFRRS03" "9";
const std::string kRuizLine = "Z987654321" "6" "1234567890" "3" + Pad("RUIZ", 27) + Spaces(27) + Pad("PEDRO", 27) +
                              "100000" "000000" "3" "2" "5" "26011996" "114" "  " "08" "27" "406" "0042      " " " +
                              Spaces(18) + "9";
// 13 asterisks, the count at 57-62, the guide at 134-138, "9" at 168.
const std::string kSummaryLine =
    std::string(13, '*') + Spaces(43) + "000002" + Spaces(71) + "27" "406" + Spaces(29) + "9";

const std::string kDiskette = kMartinezLine + "\r\n" + kRuizLine + "\r\n" + kSummaryLine + "\r\n";

const std::string kPageHeader =
    "PELDRANO                          COMUNICACION DE MOVIMIENTOS DE"
    " REINGRESO  EN  VALDORIQUENTAMASPIROL                  "
    "28-01-1996\r\n"
    "\r\n"
    "NOMBRE DE LA EMPRESA : " + Pad("CONSTRUCCIONES RUIZ SA", 30) + "\r\n" +
    "REGISTRO PATRONAL : Z987654321-6       " + Spaces(22) + "NUMERO DE GUIA : 27-406 " + Spaces(29) +
    "HOJA No:   1\r\n"
    "\r\n"
    "\r\n"
    "NUM.  NUMERO DE   D    CLAVE UNICA DE                            "
    "                              SALARIO      TIPO  TIPO  JORNADA   FECHA   "
    "     CLAVE  DEL\r\n"
    "SEC.  SEG.SOCIAL  V   REG. POBLACIONAL   NOMBRE DEL ASEGURADO                                "
    "    BASE       TRA.  SAL.  REDUCIDA  MOVTO.  "
    "UMF  TRABAJADOR\r\n"
    "----  ----------  -  ------------------  --------------------------------------------------  "
    " ----------    ----  ----  -------- -------- "
    "---  ----------\r\n";
// Sequence, number, check digit, population key, full name (50), salary,
// worker type, salary type, reduced week, date, UMF, worker key.
const std::string kMartinezDetail = "   1  4185790123  9  MAPR750612HDFRRS03  " + Pad("MARTINEZ PE&A JOSE LUIS", 50) +
                                    "   $ 0185.60       1     0       0    15011996 023  A-17      ";
const std::string kRuizDetail = "   2  1234567890  3  " + Spaces(18) + "  " + Pad("RUIZ  PEDRO", 50) +
                                "   $ 1000.00       3     2       5    26011996 114  0042      ";
const std::string kPaper = kPageHeader + kMartinezDetail + "\r\n" + kRuizDetail + "\r\n" + "\r\n" +
                           "   NUMERO TOTAL DE REGISTROS ===> 000002\r\n" + "\f";

// ---- The day ---------------------------------------------------------------

using RecordList = std::vector<std::string>;

const char* const kStageNames[] = {"start-up",         "new capture",  "deletion", "correction",
                                   "diskette written", "diskette out", "listed",   "listing done"};


using PeldranoDay = core::test::DayTest<Program, DayKeys>;

TEST_F(PeldranoDay, RunsToTheLauncherComingBackToTheMainMenuAfterEveryOption) {
  ASSERT_TRUE(core::test::EndedAtTheLauncher(*day_, kStages));
  for (Stage stage : {kStartUp, kNewCapture, kDeletion, kCorrection, kDisketteRemoved, kListingDone})
    EXPECT_TRUE(core::test::AtMainMenu(After(stage), Program().profile)) << kStageNames[stage];
  EXPECT_EQ(day_->atEnd.rows, std::vector<std::string>(platform::kRows, Spaces(80))) << "the screen is cleared";
}

TEST_F(PeldranoDay, StartUpLeavesAnEmptyWorkFileWhereThereWasNone) {
  EXPECT_EQ(After(kStartUp).workFile, "");
  EXPECT_EQ(After(kStartUp).diskette, std::nullopt);
}

TEST_F(PeldranoDay, NewCaptureStoresTheHeaderAndTheThreeNotices) {
  // Literal sanity: every record is 157 bytes.
  for (const std::string* r : {&kMartinezRecord, &kGomezRecord, &kGomezDeletedRecord, &kRuizRecord,
                               &kRuizCorrectedRecord})
    ASSERT_EQ(r->size(), 157u);
  ASSERT_EQ(HeaderRecord(3).size(), 157u);
  EXPECT_EQ(Records(After(kNewCapture).workFile),
            (RecordList{HeaderRecord(3), kMartinezRecord, kGomezRecord, kRuizRecord}));
}

TEST_F(PeldranoDay, DeletionMarksNoticeTwoInPlaceAndKeepsTheCount) {
  EXPECT_EQ(Records(After(kDeletion).workFile),
            (RecordList{HeaderRecord(3), kMartinezRecord, kGomezDeletedRecord, kRuizRecord}));
}

TEST_F(PeldranoDay, CorrectionTakesTheCommonDateForNoticeThreeByItsOldNumber) {
  EXPECT_EQ(Records(After(kCorrection).workFile),
            (RecordList{HeaderRecord(3), kMartinezRecord, kGomezDeletedRecord, kRuizCorrectedRecord}));
}

TEST_F(PeldranoDay, DisketteFileHoldsTheLiveNoticesAndTheSummaryBeforeTheDisketteComesOut) {
  for (const std::string* line : {&kMartinezLine, &kRuizLine, &kSummaryLine}) ASSERT_EQ(line->size(), 168u);
  const Snapshot& s = After(kDisketteWritten);
  EXPECT_EQ(s.diskette, kDiskette);
  EXPECT_EQ(s.rows[7].substr(10, 40), "NUMERO DE REGISTRO PATRONAL : Z987654321") << s.dump;
  EXPECT_EQ(s.rows[8].substr(19, 22), "DIGITO VERIFICADOR : 6");
  EXPECT_EQ(s.rows[9].substr(17, 53), "NOMBRE DE LA EMPRESA : " + Pad("CONSTRUCCIONES RUIZ SA", 30));
  EXPECT_EQ(s.rows[10].substr(23, 23), "NUMERO DE GUIA : 27-406");
  EXPECT_EQ(s.disketteTemporary, std::nullopt);
  // The counter counts lines written: the second line is notice 3.
  EXPECT_EQ(s.rows[15].substr(17, 28), "GRABANDO EL REGISTRO :     2") << s.dump;
  EXPECT_EQ(s.rows[16].substr(16, 21), "FINAL DE LA GRABACION");
  EXPECT_EQ(s.rows[18].substr(7, 66), "Retire del Drive A el Diskette con el archivo REINGRES ya obtenido");
  EXPECT_EQ(s.rows[20].substr(27, 26), "OPRIMA (S) PARA CONTINUAR.");
  EXPECT_EQ(Records(s.workFile),
            (RecordList{HeaderRecord(3), kMartinezRecord, kGomezDeletedRecord, kRuizCorrectedRecord}))
      << "the work file is rebuilt only once the diskette is out";
}

TEST_F(PeldranoDay, RebuildLeavesTheTwoLiveNoticesRenumbered) {
  const Snapshot& s = After(kDisketteRemoved);
  EXPECT_EQ(Records(s.workFile), (RecordList{HeaderRecord(2), kMartinezRecord, kRuizCorrectedRecord}));
  EXPECT_EQ(s.rebuildFile, std::nullopt) << "the rebuild file took the work file's name";
  EXPECT_EQ(s.diskette, kDiskette);
}

TEST_F(PeldranoDay, ListingPrintsThePageHeaderTheTwoNoticesAndTheTotal) {
  EXPECT_EQ(After(kDisketteRemoved).paper, "") << "nothing is printed before option 3";
  for (const std::string* line : {&kMartinezDetail, &kRuizDetail}) ASSERT_EQ(line->size(), 153u);
  const Snapshot& s = After(kListed);
  EXPECT_EQ(s.paper, kPaper) << "the paper is out before the diskette is asked back";
  // The employer as the diskette file names it.
  EXPECT_EQ(s.rows[11].substr(21, 40), "NUMERO DE REGISTRO PATRONAL : Z987654321") << s.dump;
  EXPECT_EQ(s.rows[12].substr(34, 23), "NUMERO DE GUIA : 27-406");
  EXPECT_EQ(s.rows[3], Spaces(80)) << "the request for the diskette is cleared";
  EXPECT_EQ(s.rows[16].substr(31, 18), "FINAL DE IMPRESION");
  EXPECT_EQ(s.rows[18].substr(25, 30), "Retire el Diskette del Drive A");
  EXPECT_EQ(s.rows[20].substr(27, 26), "OPRIMA (S) PARA CONTINUAR.");
  EXPECT_EQ(Records(s.workFile), (RecordList{HeaderRecord(2), kMartinezRecord, kRuizCorrectedRecord}))
      << "the listing writes nothing";
  EXPECT_EQ(s.diskette, kDiskette);
  EXPECT_EQ(After(kListingDone).paper, kPaper);
  EXPECT_EQ(day_->atEnd.paper, kPaper);
  EXPECT_EQ(Records(day_->atEnd.workFile), (RecordList{HeaderRecord(2), kMartinezRecord, kRuizCorrectedRecord}));
}

}  // namespace
}  // namespace reentry
