// One operator's day with TORVELIS, run as main runs it, from a folder without
// a work file to the paper copy and back to the launcher: four salary changes,
// one of them deleted, one corrected to the day's common date, A:SALARIOS and
// its listing. Each file is compared byte for byte with its layout whenever the
// program waits for the operator between two steps of the day.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/test_day_run.h"
#include "core/test_import.h"
#include "platform/cp437.h"
#include "platform/virtual/virtual_machine.h"
#include "salary/test_expected_listing.h"
#include "salary/program.h"

namespace salary {
namespace {

using platform::Keys;
using platform::KeyScript;
using namespace core::test;  // the test machine's day, session and text helpers

// An 80-column screen row with texts at their columns (counted from 1).
std::string Row(std::vector<std::pair<int, std::string>> texts) {
  std::string row = Spaces(80);
  for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

// ---- Typing ----------------------------------------------------------------

KeyScript Field(std::string_view utf8) { return Keys(platform::Cp437(utf8) + "\r"); }

// The twelve fields in capture order, each ended by Enter (an empty value is
// Enter alone), then "S" to "DATOS CORRECTOS". A refused value comes before
// the one accepted, as the operator typed it.
struct TypedNotice {
  std::vector<std::string> fields;
};
KeyScript TypeNotice(const TypedNotice& n) {
  KeyScript keys;
  for (const std::string& value : n.fields) keys = keys + Field(value);
  return keys + Keys("S");
}

// B123456789 has the check digit 4; the guide is 31-405.
const KeyScript kHeader = Field("B123456789") + Field("4") + Field("textiles nuñez sa") + Field("31405") + Keys("S");

// Every field filled; 1234.5 is 1234.50.
const TypedNotice kHerrera{{"4185790123", "9", "mapr750612hdfrrs03", "herrera", "nuñez", "rosa maria", "b-12",
                            "1234.5", "1", "0", "3", "15011996"}};
// No population key, no maternal surname, no worker key; 85.00; reduced week 7
// is refused and 0 taken.
const TypedNotice kOrtiz{{"2468013579", "5", "", "ortiz", "", "luis", "", "85.", "2", "1", "7", "0", "20011996"}};
// Deleted before the diskette file is written.
const TypedNotice kLopez{{"1234567890", "3", "gola800229mdfrpn07", "lopez", "diaz", "ana", "0042", "250", "3", "2",
                          "6", "22011996"}};
// A worker key with a comma and a quotation mark.
const TypedNotice kGarcia{{"3141592653", "9", "garc800229hdfrrl09", "garcia", "lopez", "maria", "k,\"7", "750.", "1",
                           "2", "5", "25011996"}};

// The day's stages, each ending where the program waits for the next one:
// start-up; 1, 11: the header, no common date, four notices, 0, 19; 1, 14:
// notice 3 deleted, 9999, 19; 1, 13: the header right, common date 15011996,
// notice 3 asked for; notice 2 shown; N, field 12, Enter for the common date,
// S, 9999, 19; 2: S and the diskette in; the diskette out; 3: the diskette in
// and S; the diskette out; 9.
enum Stage { kStartUp, kNewCapture, kDeletion, kDeletedRefused, kStoredShown, kCorrection, kDisketteWritten,
             kDisketteRemoved, kListed, kListingDone, kBackToLauncher, kStages };

std::vector<KeyScript> DayKeys() {
  const KeyScript notices = TypeNotice(kHerrera) + TypeNotice(kOrtiz) + TypeNotice(kLopez) + TypeNotice(kGarcia);
  return {{},
          Keys("1\r11\rS\r") + kHeader + Keys("N") + notices + Keys("0\r19\r"),
          Keys("1\r14\rS\r3\rS\r9999\r19\r"),
          Keys("1\r13\rS\rS") + Keys("S15011996\rS\r3\r"),
          Keys("2\r"),
          Keys("N12\r\rS9999\r19\r"),
          Keys("2\rS\rS"),
          Keys("S"),
          Keys("3\rSS\r"),
          Keys("S"),
          Keys("9\r")};
}

// ---- Expected bytes, from the layouts --------------------------------------

// Record 1: registration, check digit, name (30), guide 31-405, the count low
// byte first, 33 asterisks and 3 spaces, spaces to 157.
std::string HeaderRecord(char noticeCount) {
  return "B123456789" "4" + Pad("TEXTILES NU&EZ SA", 30) + "31" "405" + std::string{noticeCount, '\0'} +
         std::string(33, '*') + Spaces(3) + Spaces(73);
}

// A notice as the work file keeps it: 0-91 identification and names, 92 salary,
// 98 zeros, 104-106 the three codes, 107 the date, 115-126 reserved, 127 the
// worker key, 137 reserved, 138 the population key, 156 reserved.
std::string NoticeRecord(std::string_view ssn11, std::string_view paternal, std::string_view maternal,
                         std::string_view given, std::string_view salary, std::string_view codes3,
                         std::string_view date, std::string_view workerKey, std::string_view populationKey) {
  return std::string(ssn11) + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) + std::string(salary) +
         "000000" + std::string(codes3) + std::string(date) + Spaces(12) + Pad(workerKey, 10) + " " +
         Pad(populationKey, 18) + " ";
}

const std::string kHerreraRecord = NoticeRecord("41857901239", "HERRERA", "NU&EZ", "ROSA MARIA", "123450", "103",
                                                "15011996", "B-12", "MAPR750612HDFRRS03");
const std::string kOrtizRecord =
    NoticeRecord("24680135795", "ORTIZ", "", "LUIS", "008500", "210", "20011996", "", "");
const std::string kOrtizCorrectedRecord =
    NoticeRecord("24680135795", "ORTIZ", "", "LUIS", "008500", "210", "15011996", "", "");
const std::string kLopezRecord = NoticeRecord("12345678903", "LOPEZ", "DIAZ", "ANA", "000250", "326", "22011996",
                                              "0042", "GOLA800229MDFRPN07");
// Deleted: the social security number, its check digit and the population key blanked.
const std::string kLopezDeletedRecord =
    NoticeRecord(Spaces(11), "LOPEZ", "DIAZ", "ANA", "000250", "326", "22011996", "0042", "");
const std::string kGarciaRecord = NoticeRecord("31415926539", "GARCIA", "LOPEZ", "MARIA", "075000", "125",
                                               "25011996", "K,\"7", "GARC800229HDFRRL09");

// A:SALARIOS lines: 1-10 registration, 11 check digit, 12-126 the notice as
// stored, five spaces, "07", the guide, the worker key, a space, the
// population key, "9".
std::string NoticeLine(const std::string& record) {
  return "B123456789" "4" + record.substr(0, 115) + Spaces(5) + "07" + "31" "405" + record.substr(127, 10) + " " +
         record.substr(138, 18) + "9";
}
const std::string kSummaryLine =
    std::string(13, '*') + Spaces(43) + "000003" + Spaces(71) + "31" "405" + Spaces(29) + "9";
const std::string kDiskette = NoticeLine(kHerreraRecord) + "\r\n" + NoticeLine(kOrtizCorrectedRecord) + "\r\n" +
                              NoticeLine(kGarciaRecord) + "\r\n" + kSummaryLine + "\r\n";

const std::string kPageHeader = test::PageHeader(Pad("TEXTILES NU&EZ SA", 30), "B123456789", "4", "31", "405", 1);
// Sequence, number, check digit, population key, full name (50), salary,
// worker type, salary type, reduced week, date, worker key.
const std::string kHerreraDetail = "   1  4185790123  9  MAPR750612HDFRRS03  " +
                                   Pad("HERRERA NU&EZ ROSA MARIA", 50) +
                                   "   $ 1234.50       1     0       3    15011996 B-12      ";
const std::string kOrtizDetail = "   2  2468013579  5  " + Spaces(18) + "  " + Pad("ORTIZ  LUIS", 50) +
                                 "   $ 0085.00       2     1       0    15011996           ";
const std::string kGarciaDetail = "   3  3141592653  9  GARC800229HDFRRL09  " + Pad("GARCIA LOPEZ MARIA", 50) +
                                  "   $ 0750.00       1     2       5    25011996 K,\"7      ";
const std::string kPaper = kPageHeader + kHerreraDetail + "\r\n" + kOrtizDetail + "\r\n" + kGarciaDetail + "\r\n" +
                           "\r\n" + "NUMERO TOTAL DE REGISTROS ===> 000003\r\n" + "\f";

// ---- The day ---------------------------------------------------------------

using RecordList = std::vector<std::string>;

const char* const kStageNames[] = {"start-up",     "new capture",      "deletion",     "deleted refused",
                                   "stored shown", "correction",       "diskette written", "diskette out",
                                   "listed",       "listing done"};

const std::string kTitleRow = Row({{6, "TORVELIS"}, {25, "AVISO DE MODIFICACION DE SALARIO"}, {70, "28-01-1996"}});


using TorvelisDay = core::test::DayTest<Program, DayKeys>;

TEST_F(TorvelisDay, RunsToTheLauncherComingBackToTheMainMenuAfterEveryOption) {
  ASSERT_TRUE(core::test::EndedAtTheLauncher(*day_, kStages));
  for (Stage stage : {kStartUp, kNewCapture, kDeletion, kCorrection, kDisketteRemoved, kListingDone})
    EXPECT_TRUE(core::test::AtMainMenu(After(stage), Program().profile)) << kStageNames[stage];
  EXPECT_EQ(After(kStartUp).rows[0], kTitleRow);
}

TEST_F(TorvelisDay, NewCaptureStoresTheHeaderWithItsFillerAndEveryNoticeAsTyped) {
  for (const std::string* r : {&kHerreraRecord, &kOrtizRecord, &kOrtizCorrectedRecord, &kLopezRecord,
                               &kLopezDeletedRecord, &kGarciaRecord})
    ASSERT_EQ(r->size(), 157u);
  ASSERT_EQ(HeaderRecord(4).size(), 157u);
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kNewCapture) + 1) << day_->endDump;
  EXPECT_EQ(After(kStartUp).workFile, "");
  EXPECT_EQ(Records(After(kNewCapture).workFile),
            (RecordList{HeaderRecord(4), kHerreraRecord, kOrtizRecord, kLopezRecord, kGarciaRecord}));
}

TEST_F(TorvelisDay, DeletionBlanksTheIdentificationOfNoticeThreeAndKeepsTheCount) {
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kDeletion) + 1) << day_->endDump;
  EXPECT_EQ(Records(After(kDeletion).workFile),
            (RecordList{HeaderRecord(4), kHerreraRecord, kOrtizRecord, kLopezDeletedRecord, kGarciaRecord}));
}

TEST_F(TorvelisDay, CorrectionRefusesTheDeletedNoticeShowsTheStoredOneAndTakesTheCommonDate) {
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kCorrection) + 1) << day_->endDump;
  const Snapshot& refused = After(kDeletedRefused);
  EXPECT_EQ(refused.rows[2], Row({{25, "       ( 13 ).- CORRECION   "}})) << refused.dump;
  EXPECT_EQ(refused.rows[13], Row({{20, "EL REGISTRO NO. 3 YA FUE DADO DE BAJA"}})) << refused.dump;

  const Snapshot& shown = After(kStoredShown);
  const std::vector<std::pair<int, std::string>> frames = {
      {3, ":[ 2468013579 ]"}, {4, ":[ 5 ]"},      {5, ":[ " + Spaces(18) + " ]"}, {6, ":[ " + Pad("ORTIZ", 27) + " ]"},
      {7, ":[ " + Spaces(27) + " ]"}, {8, ":[ " + Pad("LUIS", 27) + " ]"}, {9, ":[ " + Spaces(10) + " ]"},
      {10, ":[ 0085.00 ]"}, {11, ":[ 2 ]"}, {12, ":[ 1 ]"}, {13, ":[ 0 ]"}, {14, ":[ 20011996 ]"}};
  for (const auto& [index, frame] : frames)
    EXPECT_EQ(shown.rows[static_cast<size_t>(index)].substr(42, frame.size()), frame)
        << "row " << index + 1 << "\n" << shown.dump;
  EXPECT_EQ(shown.rows[16].substr(18, 28), "DATOS CORRECTOS ? [S/N] :[ ]") << shown.dump;
  EXPECT_EQ(shown.rows[22].substr(41, 28), "NO. DE REGISTRO A CORREGIR :") << shown.dump;

  EXPECT_EQ(Records(After(kCorrection).workFile),
            (RecordList{HeaderRecord(4), kHerreraRecord, kOrtizCorrectedRecord, kLopezDeletedRecord, kGarciaRecord}));
}

TEST_F(TorvelisDay, DisketteFileHoldsTheLiveNoticesAndTheSummaryBeforeTheDisketteComesOut) {
  ASSERT_EQ(kSummaryLine.size(), 168u);
  for (const std::string* r : {&kHerreraRecord, &kOrtizCorrectedRecord, &kGarciaRecord})
    ASSERT_EQ(NoticeLine(*r).size(), 168u);
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kDisketteWritten) + 1) << day_->endDump;
  const Snapshot& s = After(kDisketteWritten);
  EXPECT_EQ(s.diskette, kDiskette);
  EXPECT_EQ(s.disketteTemporary, std::nullopt);
  EXPECT_EQ(s.rows[1], Row({{19, "OPCION 2: OBTENCION DEL ARCHIVO PARA PROCESO"}})) << s.dump;
  EXPECT_EQ(s.rows[15].substr(17, 28), "GRABANDO EL REGISTRO :     3") << s.dump;
  EXPECT_EQ(s.rows[18], Row({{8, "Retire del Drive A el Diskette con el archivo SALARIOS ya obtenido"}})) << s.dump;
  EXPECT_EQ(Records(s.workFile),
            (RecordList{HeaderRecord(4), kHerreraRecord, kOrtizCorrectedRecord, kLopezDeletedRecord, kGarciaRecord}))
      << "the work file is rebuilt only once the diskette is out";
}

TEST_F(TorvelisDay, RebuildThroughSalnvoLeavesTheThreeLiveNoticesRenumbered) {
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kDisketteRemoved) + 1) << day_->endDump;
  const Snapshot& s = After(kDisketteRemoved);
  EXPECT_EQ(Records(s.workFile), (RecordList{HeaderRecord(3), kHerreraRecord, kOrtizCorrectedRecord, kGarciaRecord}));
  EXPECT_EQ(s.rebuildFile, std::nullopt) << "the rebuild file took the work file's name";
  EXPECT_EQ(s.paper, "") << "nothing is printed before option 3";
}

TEST_F(TorvelisDay, ListingPrintsThePageHeaderTheThreeNoticesAndTheTotal) {
  for (const std::string* line : {&kHerreraDetail, &kOrtizDetail, &kGarciaDetail}) ASSERT_EQ(line->size(), 148u);
  ASSERT_GE(day_->afterStage.size(), static_cast<size_t>(kListed) + 1) << day_->endDump;
  const Snapshot& s = After(kListed);
  EXPECT_EQ(s.paper, kPaper) << "the paper is out before the diskette is asked back";
  EXPECT_EQ(s.rows[1], Row({{25, "OPCION 3 : IMPRESION HACIA PAPEL"}})) << s.dump;
  EXPECT_EQ(s.diskette, kDiskette) << "the listing writes nothing";
  EXPECT_EQ(day_->atEnd.paper, kPaper);
}

// The day's notices from a payroll's table, Windows-1252 with semicolons as a
// Spanish Excel saves it, give the records typing them gives.
TEST(TorvelisImport, TheDaysNoticesFromATableGiveTheTypedRecords) {
  const std::string csv =
      "NSS;DIGITO;CLAVE_POBLACIONAL;PATERNO;MATERNO;NOMBRE;CLAVE_TRABAJADOR;SALARIO;TIPO_TRABAJADOR;TIPO_SALARIO;"
      "TIPO_PAGO;FECHA\r\n"
      "4185790123;9;MAPR750612HDFRRS03;Herrera;Nu\xF1" "ez;Rosa Mar\xED" "a;B-12;1234,50;1;0;3;15/01/1996\r\n"
      "24680135795;;;ORTIZ;;LUIS;;85;2;1;0;20011996\r\n"
      "12345678903;;GOLA800229MDFRPN07;L\xD3PEZ;D\xCD" "AZ;ANA;0042;2.5;3;2;6;22011996\r\n";
  core::test::Imported run = core::test::RunImport(Program().profile, HeaderRecord(0), csv);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.workFile, HeaderRecord(3) + kHerreraRecord + kOrtizRecord + kLopezRecord);
  // TORVELIS has no UMF: a table that carries one names the columns it takes.
  core::test::Imported umf = core::test::RunImport(Program().profile, HeaderRecord(0), "nss;umf\r\n1;2\r\n");
  EXPECT_EQ(umf.status, 1);
  EXPECT_NE(umf.err.find("columna desconocida 'umf' (se esperan: nss, digito, clave_poblacional, paterno, materno, "
                         "nombre, clave_trabajador, salario, tipo_trabajador, tipo_salario, tipo_pago, fecha)"),
            std::string::npos)
      << umf.err;
}

}  // namespace
}  // namespace salary
