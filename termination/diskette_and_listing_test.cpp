// CUSTAVEN's options 2 and 3 on work files and diskettes made for the case:
// the bytes of A:BAJAS02.DAT and of the rebuilt BAJA.RAN, the check that the
// diskette belongs to the capture before anything is printed, and the listing's
// pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/diskette_check.h"
#include "core/test_program_run.h"
#include "termination/program.h"
#include "termination/test_notices.h"

namespace termination {
namespace {

using core::test::Lines;
using core::test::ProgramRun;
using core::test::Records;
using core::test::Sight;
using platform::Keys;
using platform::Place;
using test::Employer;
using test::HeaderRecord;
using test::Notice;
using test::PageHeader;
using test::Spaces;
using test::SummaryLine;
using test::TotalLines;

// The tests put a made-up work file, and for option 3 a diskette, into a new run of the program,
// type key scripts and compare what the run reports. Run gives back one Sight for each script,
// taken where the program waits again, with the files, screen and paper of that moment. WorkFile
// and Diskette build both the input and the expected bytes, so a test states only which notices
// should survive. The Watched values index a Sight's files and must keep the order in which
// Custaven lists them.
enum Watched { kWorkFile, kRebuildFile, kDisketteFile };

ProgramRun Custaven() {
  return ProgramRun(Program().profile, {{Place::kCurrentDirectory, "BAJA.RAN"},
                                           {Place::kCurrentDirectory, "BAJANVO.RAN"},
                                           {Place::kDriveA, "BAJAS02.DAT"}});
}

// The header's count is the length of the list, deleted notices included: five notices with one
// deleted still store 5, the number option 2 shows as registered. The records follow the header in
// list order with nothing between them.
std::string WorkFile(const std::vector<Notice>& notices, const Employer& e = {}) {
  std::string bytes = HeaderRecord(static_cast<int>(notices.size()), e);
  for (const Notice& n : notices) bytes += n.Record();
  return bytes;
}
// Every notice passed in gets a line, so an expected diskette must be built from the live notices
// alone. The count takes six digits, four notices giving 000004, and the seventh byte of the
// buffer holds the terminating zero. The summary carries the guide but no registration.
std::string Diskette(const std::vector<Notice>& notices, const Employer& e = {}) {
  std::string bytes;
  for (const Notice& n : notices) bytes += n.Line(e);
  char count[7];
  std::snprintf(count, sizeof count, "%06zu", notices.size());
  return bytes + SummaryLine(count, e.guide);
}

// Reserved bytes filled with '#', as another tool might leave them: neither
// the line nor the rebuilt record may carry them.
Notice Filled(Notice n) {
  n.reserved = '#';
  return n;
}
// Blanks the eight fields and leaves the reserved bytes alone, so Filled(Deleted(n)) is a deleted
// notice that is not all spaces. Number with digit, date and cause are blanked at full width; the
// names and the key are left empty, as in kTwo, for the record to pad.
Notice Deleted(Notice n) {
  n.ssnAndDigit = Spaces(11);
  n.paternal = n.maternal = n.given = n.workerKey = "";
  n.date = Spaces(8);
  n.cause = ' ';
  return n;
}

const Notice kOne{"41857901239", "MARTINEZ", "PE&A", "JOSE LUIS", "15011996", "A-17", '1'};
const Notice kTwo{"24680135795", "GOMEZ", "", "ANA", "20011996", "", '2'};
const Notice kThree{"12345678903", "RUIZ", "LARA", "PEDRO", "22011996", "0042", '3'};
const Notice kFour{"11111111115", "PEREZ", "", "JUAN", "26011996", "X", '5'};
const Notice kFive{"22222222220", "LOPEZ", "DIAZ", "MARIA", "31011996", "ZZZZZZZZZZ", '6'};

// ---- Option 2 ------------------------------------------------------------------

// Option 2, S, the diskette in; then the diskette out; then back at the menu.
const std::vector<platform::KeyScript> kExport = {Keys("2\rS\rS"), Keys("S")};

// Five records go in and the third is deleted, so the screen shows 5 registered but 4 written.
// That third record still has '#' in its reserved bytes, so it must be recognised as deleted by
// its fields and not by a wholly blank record.
TEST(CustavenDisketteFile, SkipsTheDeletedNoticeCountsWhatItWritesAndRebuildsWithoutReservedBytes) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN",
          WorkFile({Filled(kOne), Filled(kTwo), Filled(Deleted(kThree)), Filled(kFour), Filled(kFive)}));
  const std::vector<Sight> sights = run.Run(kExport);
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  const Sight& written = sights[0];
  EXPECT_EQ(Lines(written.files[kDisketteFile]), Lines(Diskette({kOne, kTwo, kFour, kFive})));
  EXPECT_SHOWN(written, 12, 14, "TRABAJADORES REGISTRADOS :     5") << written.dump;
  EXPECT_SHOWN(written, 16, 18, "GRABANDO EL REGISTRO :     4");
  EXPECT_EQ(Records(sights[1].files[kWorkFile]),
            Records(WorkFile({kOne, kTwo, kFour, kFive}))) << "renumbered 1 to 4, reserved bytes as spaces";
  EXPECT_EQ(sights[1].files[kRebuildFile], std::nullopt);
}

TEST(CustavenDisketteFile, TheFileOption2WritesPassesTheChecker) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kOne, kTwo, Deleted(kThree), kFour, kFive}));
  const std::vector<Sight> sights = run.Run(kExport);
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  const std::string file = sights[0].files[kDisketteFile].value_or("");
  core::DisketteCheck check = core::CheckDisketteFile(file, Program().profile, {28, 1, 1996});
  EXPECT_EQ(check.notices, 4);
  EXPECT_TRUE(check.faults.empty()) << check.faults[0].field << " at line " << check.faults[0].line;
  // Its own cause and date are checked at their places of the line.
  std::string damaged = file;
  damaged[148] = '7';
  damaged[170 + 118] = '9';
  check = core::CheckDisketteFile(damaged, Program().profile, {28, 1, 1996});
  ASSERT_EQ(check.faults.size(), 2u);
  EXPECT_EQ(check.faults[0].field, "CAUSA DE LA BAJA");
  EXPECT_EQ(check.faults[0].column, 149);
  EXPECT_EQ(check.faults[1].field, "FECHA DE MOVIMIENTO");
  EXPECT_EQ(check.faults[1].line, 2);
  EXPECT_EQ(check.faults[1].column, 119);
}

// The offsets follow from the order in which the line is joined: 11 bytes of employer, 92 of
// notice, then zeros at 103, the date at 118, five spaces, "02" at 131, the guide at 133, the key
// at 138, the cause at 148, spaces at 149 and the "9" at 167. CR LF brings 168 to 170.
TEST(CustavenDisketteFile, EveryLineIsOneHundredSixtyEightCharactersWithItsConstants) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kOne, kTwo, kFour}));
  const std::vector<Sight> sights = run.Run(kExport);
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  const std::vector<std::string> lines = Lines(sights[0].files[kDisketteFile]);
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 170u) << i;
    EXPECT_EQ(lines[i].substr(167), "9\r\n") << i;
    EXPECT_EQ(lines[i].substr(133, 5), "27406") << i;
    // The fourth line is the summary, which shares only the guide's place and the closing "9" with
    // the notice lines.
    if (i == 3) continue;
    EXPECT_EQ(lines[i].substr(131, 2), "02") << i;
    EXPECT_EQ(lines[i].substr(103, 15), std::string(15, '0')) << i;
    EXPECT_EQ(lines[i].substr(149, 18), Spaces(18)) << i;
  }
  // Notice two: no maternal surname, no worker key.
  EXPECT_EQ(lines[1].substr(49, 27), Spaces(27));
  EXPECT_EQ(lines[1].substr(138, 10), Spaces(10));
  EXPECT_EQ(lines[1][148], '2');
}

// The header says 2, yet nothing is live. Whole files are compared here, not lines, so a stray
// byte after the summary or after the one header record would fail.
TEST(CustavenDisketteFile, AHeaderWithoutLiveNoticesGivesTheSummaryAloneAndAHeaderOnlyWorkFile) {
  ProgramRun run = Custaven();
  std::string work = WorkFile({Deleted(kOne), Deleted(kTwo)});
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", work);
  const std::vector<Sight> sights = run.Run(kExport);
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  EXPECT_EQ(sights[0].files[kDisketteFile], SummaryLine("000000"));
  EXPECT_EQ(sights[1].files[kWorkFile], HeaderRecord(0));
}

// The deleted notice is there to show that no rebuild happens: the work file must still hold it
// byte for byte.
TEST(CustavenDisketteFile, AnswerNWritesNothingAndLeavesOnlyTheLockOpen) {
  ProgramRun run = Custaven();
  const std::string work = WorkFile({kOne, Deleted(kTwo)});
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", work);
  const std::vector<Sight> sights = run.Run({Keys("2\rN\r")});
  ASSERT_EQ(sights.size(), 1u) << run.endText;
  EXPECT_EQ(sights[0].files[kDisketteFile], std::nullopt);
  EXPECT_EQ(sights[0].files[kWorkFile], work);
  EXPECT_SHOWN(sights[0], 20, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )") << sights[0].dump;
  EXPECT_EQ(sights[0].openFiles, 1u);
}

// The empty work file stays (the lock of the run) until CUSTAVEN leaves.
TEST(CustavenDisketteFile, WithoutAHeaderNothingIsWritten) {
  ProgramRun run = Custaven();
  const std::vector<Sight> sights = run.Run({Keys("2\r"), Keys("x")});
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  const Sight& message = sights[0];
  EXPECT_SHOWN(message, 11, 13, " NO EXISTE INFORMACION CAPTURADA DE BAJAS DE ASEGURADOS ") << message.dump;
  EXPECT_SHOWN(message, 15, 13, " Oprima cualquier tecla para regresar al MENU PRINCIPAL ");
  EXPECT_EQ(message.files[kWorkFile], std::optional<std::string>(""));
  EXPECT_EQ(message.files[kDisketteFile], std::nullopt);
  EXPECT_SHOWN(sights[1], 20, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )");
}

// ---- Option 3: the diskette check ------------------------------------------------

// Option 3, the diskette in; the question or the refusal is on the screen then.
const platform::KeyScript kDisketteIn = Keys("3\rS");

// Without workFileHasHeader no BAJA.RAN is put at all. The listed flag chooses between the print
// question and the refusal as the expected screen.
struct CheckCase {
  const char* name;
  std::string diskette;
  bool workFileHasHeader;
  bool listed;
};

// Each case changes one thing, to find what the check compares. 27400 against 27406 passes because
// only the first two digits of the guide count, while 28406 fails. The summary line has the right
// guide but asterisks where the registration belongs; the line of sevens has the right
// registration and length but 77 for the guide.
std::vector<CheckCase> CheckCases() {
  Employer otherRegistration, otherGuideFirst, otherGuideSecond, otherCheckDigit;
  otherRegistration.registration = "Z987654322";
  otherGuideFirst.guide = "28406";
  otherGuideSecond.guide = "27400";
  otherCheckDigit.checkDigit = "3";
  return {
      {"the capture's own diskette", Diskette({kOne, kTwo}), true, true},
      {"another guide second part", Diskette({kOne, kTwo}, otherGuideSecond), true, true},
      {"another registration check digit", Diskette({kOne, kTwo}, otherCheckDigit), true, true},
      {"another employer", Diskette({kOne, kTwo}, otherRegistration), true, false},
      {"another guide first part", Diskette({kOne, kTwo}, otherGuideFirst), true, false},
      {"a work file without a header", Diskette({kOne, kTwo}), false, false},
      {"a file of the summary line alone", SummaryLine("000000"), true, false},
      {"a line of another program", "Z987654321" + std::string(158, '7') + "\r\n", true, false},
      {"garbage without line ends", std::string(400, '\x1b') + std::string(40, '\0'), true, false},
  };
}

TEST(CustavenListing, TheDisketteMustCarryTheCapturesRegistrationAndGuideFirstPart) {
  for (const CheckCase& c : CheckCases()) {
    ProgramRun run = Custaven();
    const std::string work = c.workFileHasHeader ? WorkFile({kOne, kTwo}) : "";
    if (c.workFileHasHeader) run.Put(Place::kCurrentDirectory, "BAJA.RAN", work);
    run.Put(Place::kDriveA, "BAJAS02.DAT", c.diskette);
    const std::vector<Sight> sights = run.Run({kDisketteIn, Keys("x")});
    ASSERT_EQ(sights.size(), 2u) << c.name << "\n" << run.endText;
    const Sight& s = sights[0];
    if (c.listed) {
      EXPECT_SHOWN(s, 15, 20, "DESEA IMPRIMIR ARCHIVO? (S/N) : ( )") << c.name << "\n" << s.dump;
      // Row 17 would hold the second line of the refusal, so it must be blank.
      EXPECT_EQ(s.Row(17), Spaces(80)) << c.name;
      continue;
    }
    EXPECT_SHOWN(s, 15, 6, "PRECAUCION : LOS DATOS DEL DISKETTE NO CORRESPONDEN A LA CAPTURA ACTUAL")
        << c.name << "\n" << s.dump;
    EXPECT_SHOWN(s, 17, 19, "OPRIMA CUALQUIER TECLA PARA REGRESAR AL MENU PRINCIPAL") << c.name;
    // The widths 71 and 54 are the lengths of the two texts, so the colour is checked over the
    // whole of each.
    EXPECT_TRUE(s.Bright(15, 6, 71) && s.Bright(17, 19, 54)) << c.name << ": both lines in the highlight colour";
    EXPECT_EQ(s.Row(15).find("DESEA IMPRIMIR"), std::string::npos) << c.name;
    EXPECT_EQ(s.paper, "") << c.name;
    EXPECT_EQ(s.openFiles, 1u) << c.name << ": every file is closed but the work file's lock";
    // Any key goes back to the main menu with both files as they were.
    const Sight& after = sights[1];
    EXPECT_SHOWN(after, 20, 22, "SELECCIONE LA OPCION DESEADA (n) : ( )") << c.name << "\n" << after.dump;
    EXPECT_EQ(after.paper, "") << c.name;
    EXPECT_EQ(after.files[kDisketteFile], c.diskette) << c.name;
    // Without a header nothing was put in place and work is just an empty string, so there are no
    // bytes to compare.
    if (c.workFileHasHeader) {
      EXPECT_EQ(after.files[kWorkFile], work) << c.name;
    }
  }
}

// The work file belongs to the default employer, so the A123456789 and 35-405 on the screen can
// only have come from the diskette.
TEST(CustavenListing, ADisketteOfAnotherEmployerIsShownBeforeItIsRefused) {
  Employer other;
  other.registration = "A123456789";
  other.guide = "35405";
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kOne}));
  run.Put(Place::kDriveA, "BAJAS02.DAT", Diskette({kOne}, other));
  const std::vector<Sight> sights = run.Run({kDisketteIn});
  ASSERT_EQ(sights.size(), 1u) << run.endText;
  EXPECT_SHOWN(sights[0], 12, 22, "NUMERO DE REGISTRO PATRONAL : A123456789") << sights[0].dump;
  EXPECT_SHOWN(sights[0], 13, 35, "NUMERO DE GUIA : 35-405");
}

// Drive A holds no BAJAS02.DAT, which leads to the missing-file message. The widths 42 and 32
// include the space at each end of the texts.
TEST(CustavenListing, ScreensNameTheFileOfTerminations) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kOne}));
  const std::vector<Sight> sights = run.Run({Keys("3\r"), Keys("S")});
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  EXPECT_SHOWN(sights[0], 2, 25, "OPCION 3 : IMPRESION HACIA PAPEL") << sights[0].dump;
  EXPECT_SHOWN(sights[0], 4, 11, " Coloque en el Drive A el Diskette con el archivo BAJAS02.DAT ");
  EXPECT_SHOWN(sights[1], 11, 20, " NO EXISTE ARCHIVO DE BAJAS DE ASEGURADOS ") << sights[1].dump;
  EXPECT_SHOWN(sights[1], 13, 25, " Retire el Diskette del Drive A ");
  EXPECT_TRUE(sights[1].Bright(11, 20, 42));
  EXPECT_TRUE(sights[1].Normal(13, 25, 32)) << "the request to take the diskette out is in the normal colour";
  EXPECT_EQ(sights[1].paper, "");
}

// ---- Option 3: the pages ---------------------------------------------------------

// Option 3, the diskette in, S to print; then the diskette out.
const std::vector<platform::KeyScript> kPrint = {kDisketteIn + Keys("S\r"), Keys("S")};

// The number is i in ten digits plus a fixed 0 in the check digit's place: 51 gives 00000000510.
// The causes run through 1 to 6, starting with 2 for the first notice.
std::vector<Notice> Numbered(int count) {
  std::vector<Notice> notices;
  for (int i = 1; i <= count; ++i) {
    char ssn[16];
    std::snprintf(ssn, sizeof ssn, "%010d0", i);
    notices.push_back({ssn, "APELLIDO", "", "NOMBRE", "15011996", "", static_cast<char>('1' + i % 6)});
  }
  return notices;
}

// Right-aligned in four places, 51 becomes two spaces and 51. It does not fit numbers above 9999,
// which the paper marks with a percent sign.
std::string Sequence(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", n);
  return text;
}

// The paper option 3 prints from a diskette of these notices, for the
// employer of the work file.
std::vector<std::string> PaperOf(const std::vector<Notice>& notices) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kOne}));
  run.Put(Place::kDriveA, "BAJAS02.DAT", Diskette(notices));
  const std::vector<Sight> sights = run.Run(kPrint);
  // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded here
  // and the next line guards against indexing an empty list.
  EXPECT_EQ(sights.size(), 2u) << run.endText;
  return sights.empty() ? std::vector<std::string>{} : Lines(sights[0].paper);
}

// The fiftieth notice already starts a new page, so the total stands under a header of its own.
// Page 1 has no form feed before it.
TEST(CustavenListing, FiftyNoticesFillOnePageAndTheTotalComesOnASecond) {
  const std::vector<Notice> notices = Numbered(50);
  std::string paper = PageHeader("  1");
  for (int i = 1; i <= 50; ++i) paper += notices[i - 1].Detail(Sequence(i), "APELLIDO  NOMBRE");
  paper += "\f" + PageHeader("  2") + TotalLines("000050");
  EXPECT_EQ(PaperOf(notices), Lines(paper));
}

TEST(CustavenListing, SequenceNumbersContinueAcrossPagesAndAWideOneIsPrintedWhole) {
  const std::vector<Notice> notices = Numbered(10000);
  const std::vector<std::string> lines = PaperOf(notices);
  // Page 2: a form feed, then its nine header lines, then notice 51.
  ASSERT_GT(lines.size(), 70u);
  // Page 1 takes 9 header lines and 50 details, indexes 0 to 58, so page 2 starts at 59 and its
  // first detail is at 59 + 9 = 68.
  EXPECT_EQ(lines[59], "\f" + Lines(PageHeader("  2"))[0]);
  EXPECT_EQ(lines[68], notices[50].Detail("  51", "APELLIDO  NOMBRE"));
  // 200 pages of 50, then the total: the last detail line pushes its line right.
  const std::string last = notices[9999].Detail("%10000", "APELLIDO  NOMBRE");
  // Page 201 has 9 header lines and 3 lines of total, the last being the form feed, so the final
  // detail is the thirteenth line from the end.
  EXPECT_EQ(lines[lines.size() - 13], last);
  EXPECT_EQ(lines[lines.size() - 12], "\f" + Lines(PageHeader("201"))[0]) << "a full page 200 starts page 201";
  // "%10000" is six characters in a column of four, which adds 2 to the usual 118; CR LF adds the
  // other 2.
  EXPECT_EQ(last.size(), 118u + 2 + 2);
  EXPECT_EQ(lines.back(), "\f");
  EXPECT_EQ(lines[lines.size() - 2], "NUMERO TOTAL DE REGISTROS ===> 010000\r\n");
}

// A reader that took commas or quotes as separators would cut the key short. The second notice
// shows that the line after it is still read from its proper start.
TEST(CustavenListing, AWorkerKeyWithACommaOrAQuoteIsPrintedUnchanged) {
  Notice quoted = kOne;
  quoted.workerKey = "12,\"34\"";
  EXPECT_EQ(PaperOf({quoted, kTwo}),
            Lines(PageHeader("  1") + quoted.Detail("   1", "MARTINEZ PE&A JOSE LUIS") +
                  kTwo.Detail("   2", "GOMEZ  ANA") + TotalLines("000002")));
}

}  // namespace
}  // namespace termination
