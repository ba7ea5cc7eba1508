// CUSTAVEN's capture screens as the operator meets them, run through the whole
// program from its main menu on a work file made for the case: the notice's
// eight fields and their refusals, the confirmation and correction, option 13,
// the deletion screen, the employer header's own wording, and the start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_program_run.h"
#include "platform/cp437.h"
#include "termination/program.h"
#include "termination/test_notices.h"

namespace termination {
namespace {

using core::test::ProgramRun;
using core::test::Records;
using core::test::Sight;
using platform::Keys;
using platform::KeyScript;
using platform::Place;
using test::HeaderRecord;
using test::Notice;
using test::Pad;
using test::Spaces;

ProgramRun Custaven(platform::Date today = {28, 1, 1996}) {
  return ProgramRun(Program().profile, {{Place::kCurrentDirectory, "BAJA.RAN"}}, today);
}

// Ends the text with Enter, so Typed("") is Enter alone, which the tests use for an empty field or
// to take an offered value. The conversion to code page 437 gives the program the bytes it would
// get from a keyboard of its time.
KeyScript Typed(std::string_view utf8) { return Keys(platform::Cp437(utf8) + "\r"); }

// The first string is the ten-digit number with its check digit joined on: 11111111116 is number
// 1111111111 and digit 6, which the deletion screen shows apart. The last member is the cause,
// kept as a character and not as a number.
const Notice kPerez{"11111111116", "PEREZ", "", "JUAN", "26011996", "X", '5'};
const Notice kLopez{"22222222221", "LOPEZ", "DIAZ", "MARIA", "15011996", "ZZZZZZZZZZ", '6'};

// The header count is the number of entries given, blanked ones included, so a deleted notice
// still takes up a number. The records are joined with nothing between them, so every entry must
// have the full record length, as Spaces(157) does for a deleted one.
std::string WorkFile(const std::vector<std::string>& records) {
  std::string bytes = HeaderRecord(static_cast<int>(records.size()));
  for (const std::string& r : records) bytes += r;
  return bytes;
}

// Option 12 on the stored header, confirmed, with or without a common date.
KeyScript ContinueCapture(std::string_view commonDate = "") {
  // The menu choices end with Enter, but the header's own confirmation is a bare S. An extra Enter
  // there would be left over for the next question.
  KeyScript keys = Keys("1\r12\rS\r") + Keys("S");
  // The choice changes what a notice asks for. Without a common date the caller must type a date
  // after the cause; with one, the cause is followed directly by the worker key.
  if (commonDate.empty()) return keys + Keys("N");
  return keys + Keys("S") + Typed(commonDate) + Keys("S\r");
}
// Option 13 on the stored header, confirmed, no common date.
const KeyScript kCorrect = Keys("1\r13\rS\r") + Keys("S") + Keys("N");
// The fields of a notice up to its cause.
KeyScript UpToTheCause(std::string_view ssn = "4185790123", std::string_view digit = "9") {
  // Stops where the cause is awaited, so a test can append its own. The maternal surname is Enter
  // alone, and the names go in as lowercase although the stored records are expected in capitals.
  return Typed(ssn) + Typed(digit) + Typed("martinez") + Typed("") + Typed("jose");
}
// Leaves the notice screen and the capture menu.
const KeyScript kOut = Keys("0\r") + Keys("19\r");


// ---- The notice screen -----------------------------------------------------------

TEST(CustavenNoticeScreen, ShowsItsEightLabelsAndTheCommonDateInItsFrame) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
  // Run takes a list of key scripts and gives one Sight for each, taken when its keys are used up.
  // Checking the number of sights before indexing stops the test with the program's final text if
  // the run ended early.
  const std::vector<Sight> sights = run.Run({ContinueCapture("26011996")});
  ASSERT_EQ(sights.size(), 1u) << run.endText;
  const Sight& s = sights[0];
  const struct {
    int row, column;
    const char* text;
  } labels[] = {
      {4, 12, "NUMERO DE SEGURIDAD SOCIAL"}, {5, 20, "DIGITO VERIFICADOR"}, {6, 22, "APELLIDO PATERNO"},
      {7, 22, "APELLIDO MATERNO"},           {8, 18, "NOMBRE DEL ASEGURADO"}, {9, 22, "CAUSA DE LA BAJA"},
      {10, 19, "FECHA DE MOVIMIENTO"},       {11, 18, "CLAVE DEL TRABAJADOR"},
  };
  // Rows and columns count from 1. The labels stand on rows 4 to 11 in the order of the data
  // numbers, so data number n is on row 3 + n: the cause is 6 and the date 7.
  for (const auto& l : labels) EXPECT_SHOWN(s, l.row, l.column, l.text) << s.dump;
  // The common date is already in its frame before a field is typed, while the number's frame
  // holds ten shade characters because it is the one waiting for input.
  EXPECT_SHOWN(s, 10, 43, ":[ 26011996 ]");
  EXPECT_SHOWN(s, 4, 43, platform::Cp437(":[ ░░░░░░░░░░ ]"));
  EXPECT_SHOWN(s, 18, 2, platform::Cp437("ANOTAR : Número de Seguridad Social asignado por el ZEVO,  "));
  EXPECT_SHOWN(s, 19, 1, "          0 para MENU DE OPCIONES ");
  EXPECT_SHOWN(s, 23, 42, "NO. DE REGISTRO A CAPTURAR:");
}

TEST(CustavenNoticeScreen, RefusedCausesShowTheirMessageAndTheListAgain) {
  // 0 and 7 are the values just outside the accepted range 1 to 6, and the empty string is Enter
  // alone. Each value gets a fresh run, so a message left by one cannot satisfy the next.
  for (const char* refused : {"0", "7", "8", "9", ""}) {
    ProgramRun run = Custaven();
    run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
    const std::vector<Sight> sights = run.Run({ContinueCapture() + UpToTheCause() + Typed(refused)});
    ASSERT_EQ(sights.size(), 1u) << refused << run.endText;
    const Sight& s = sights[0];
    EXPECT_SHOWN(s, 20, 15, "ERROR : Causa de la baja invalida, anote nuevamente.") << refused << "\n" << s.dump;
    EXPECT_SHOWN(s, 18, 3, "CAUSAS:  (1) Termino de Contrato      (3) Abandono de Empleo    (5) Clausura")
        << refused;
    EXPECT_SHOWN(s, 19, 12, "(2) Separacion Voluntaria    (4) Defuncion             (6) Otras") << refused;
    // The third argument is the length of the text checked above, 76, 64 and 52 characters, so a
    // changed message needs its number changed here too.
    EXPECT_TRUE(s.Bright(18, 3, 76) && s.Bright(19, 12, 64) && s.Bright(20, 15, 52)) << refused;
    EXPECT_SHOWN(s, 9, 43, platform::Cp437(":[ ░ ]")) << refused << ": asked again in its frame";
    EXPECT_EQ(s.files[0], WorkFile({})) << refused;
  }
}

TEST(CustavenNoticeScreen, CausesOneToSixAreStoredAsTheDigitAtOffset135) {
  // The same character serves as the key typed and as the byte expected in the record, so the loop
  // also shows that the cause is stored unconverted.
  for (char cause = '1'; cause <= '6'; ++cause) {
    ProgramRun run = Custaven();
    run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
    const std::vector<Sight> sights = run.Run(
        {ContinueCapture() + UpToTheCause() + Typed(std::string(1, cause)) + Typed("15011996") + Typed("") +
         Keys("S") + kOut});
    ASSERT_EQ(sights.size(), 1u) << cause << run.endText;
    const Notice expected{"41857901239", "MARTINEZ", "", "JOSE", "15011996", "", cause};
    EXPECT_EQ(Records(sights[0].files[0]), Records(WorkFile({expected.Record()}))) << cause;
  }
}

struct DateCase {
  platform::Date today;
  const char* typed;
  bool accepted;
};

TEST(CustavenNoticeScreen, TheDateMustBeValidAndAtMostFiveAheadOfToday) {
  // From 10 January the 15th is accepted and the 16th refused. From the 28th, 31 January passes
  // but 1 February is refused though it is four calendar days ahead, so the limit is not a plain
  // count of days. 29 February 1996 exists but lies too far ahead; 30 February 1995 does not
  // exist; 28 February 1995 shows that a date eleven months back is taken.
  const DateCase cases[] = {
      {{10, 1, 1996}, "15011996", true},  {{10, 1, 1996}, "16011996", false},
      {{28, 1, 1996}, "31011996", true},  {{28, 1, 1996}, "01021996", false},
      {{28, 1, 1996}, "29021996", false}, {{28, 1, 1996}, "15031989", false},
      {{28, 1, 1996}, "30021995", false}, {{28, 1, 1996}, "28021995", true},
  };
  for (const DateCase& c : cases) {
    ProgramRun run = Custaven(c.today);
    run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
    const std::vector<Sight> sights = run.Run({ContinueCapture() + UpToTheCause() + Typed("1") + Typed(c.typed)});
    ASSERT_EQ(sights.size(), 1u) << c.typed << run.endText;
    const Sight& s = sights[0];
    // The screen is compared by hand because both outcomes are tested: a refused date must show
    // the error and not the next hint, and an accepted one the reverse.
    const bool refused = s.At(19, 20, 42) == "ERROR :  Fecha invalida, anote nuevamente.";
    EXPECT_EQ(refused, !c.accepted) << c.typed << "\n" << s.dump;
    // An accepted date goes on to the worker key's hint.
    EXPECT_EQ(s.At(18, 17, 45) == "Anotar la clave correspondiente al trabajador", c.accepted) << c.typed;
  }
}

TEST(CustavenNoticeScreen, WithoutACommonDateEnterAloneIsAskedAgainSilently) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
  const std::vector<Sight> sights = run.Run({ContinueCapture() + UpToTheCause() + Typed("1") + Typed("")});
  ASSERT_EQ(sights.size(), 1u) << run.endText;
  const Sight& s = sights[0];
  // The blank row is the point of the test: an invalid date puts its error message on row 19, but
  // an empty answer brings the question back without one.
  EXPECT_EQ(s.Row(19), Spaces(80)) << s.dump;
  EXPECT_SHOWN(s, 16, 10, platform::Cp437(" Fecha de Baja del Asegurado en la forma (DDMMAAAA) Dia Mes Año "));
  EXPECT_SHOWN(s, 10, 43, ":[          ]");
}

TEST(CustavenNoticeScreen, CorrectingTheDateAsksEvenWithACommonDateAndEnterTakesItAgain) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
  // With a common date the cause leads straight to the worker key. After N, data number 7 opens
  // the date, and the first script ends there so that the question can be seen. Enter alone in the
  // second script takes 26011996 again.
  const std::vector<Sight> sights = run.Run(
      {ContinueCapture("26011996") + UpToTheCause() + Typed("3") + Typed("k-9") + Keys("N") + Typed("7"),
       Typed("") + Keys("S") + kOut});
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  EXPECT_SHOWN(sights[0], 16, 10, platform::Cp437(" Fecha de Baja del Asegurado en la forma (DDMMAAAA) Dia Mes Año "))
      << sights[0].dump;
  const Notice expected{"41857901239", "MARTINEZ", "", "JOSE", "26011996", "K-9", '3'};
  EXPECT_EQ(Records(sights[1].files[0]), Records(WorkFile({expected.Record()})));
}

TEST(CustavenNoticeScreen, ConfirmationOffersTheEightDataNumbersAndAsksAgainAboveThem) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
  const KeyScript notice = UpToTheCause() + Typed("1") + Typed("15011996") + Typed("");
  // Three scripts give three views: the confirmation, the question that N brings, and the screen
  // after 9, the first number past the range 1 to 8.
  const std::vector<Sight> sights = run.Run({ContinueCapture() + notice, Keys("N"), Typed("9")});
  ASSERT_EQ(sights.size(), 3u) << run.endText;
  EXPECT_SHOWN(sights[0], 16, 19, "DATOS CORRECTOS ? [S/N] :[ ]") << sights[0].dump;
  const Sight& asked = sights[1];
  for (int n = 1; n <= 8; ++n) EXPECT_SHOWN(asked, 3 + n, 39, "(" + std::to_string(n) + ")") << asked.dump;
  EXPECT_SHOWN(asked, 16, 17, "NUMERO DE DATO A CORREGIR : ( )");
  EXPECT_SHOWN(asked, 17, 11, " ANOTAR : Numero de dato de 1 a 8   ( 0 PARA NO CORREGIR ). ");
  EXPECT_SHOWN(sights[2], 16, 17, "NUMERO DE DATO A CORREGIR : ( )") << "9 is asked again\n" << sights[2].dump;
  // The work file still has its header with a count of zero, so a notice typed in full is not
  // written before it is confirmed.
  EXPECT_EQ(sights[2].files[0], WorkFile({})) << "nothing stored";
}

TEST(CustavenNoticeScreen, DataNumberOneAsksTheCheckDigitAgainAndTwoKeepsTheNumber) {
  struct {
    KeyScript correction;
    Notice stored;
  } cases[] = {
      {Typed("1") + Typed("2468013579") + Typed("5"),
       {"24680135795", "MARTINEZ", "", "JOSE", "15011996", "", '1'}},
      {Typed("2") + Typed("9"), {"41857901239", "MARTINEZ", "", "JOSE", "15011996", "", '1'}},
  };
  for (const auto& c : cases) {
    ProgramRun run = Custaven();
    run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
    const std::vector<Sight> sights = run.Run({ContinueCapture() + UpToTheCause() + Typed("1") + Typed("15011996") +
                                               Typed("") + Keys("N") + c.correction + Keys("S") + kOut});
    ASSERT_EQ(sights.size(), 1u) << run.endText;
    EXPECT_EQ(Records(sights[0].files[0]), Records(WorkFile({c.stored.Record()})));
  }
}

// ---- Option 13 and the deletion screen ------------------------------------------------

TEST(CustavenCorrection, ZeroWhileCorrectingTheNumberLeavesTheStoredNoticeAsItWas) {
  ProgramRun run = Custaven();
  const std::string work = WorkFile({kPerez.Record(), kLopez.Record()});
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", work);
  // The first script stops with notice 2 on the screen. The second opens its number for correction
  // and answers 0, which leaves for the capture menu instead of changing the field.
  const std::vector<Sight> sights = run.Run({kCorrect + Typed("2"), Keys("N") + Typed("1") + Typed("0")});
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  const Sight& shown = sights[0];
  EXPECT_SHOWN(shown, 3, 25, "      ( 13 ).- CORRECCION   ") << shown.dump;
  EXPECT_SHOWN(shown, 23, 42, "NO. DE REGISTRO A CORREGIR :");
  EXPECT_SHOWN(shown, 4, 43, ":[ 2222222222 ]");
  EXPECT_SHOWN(shown, 9, 43, ":[ 6 ]");
  EXPECT_SHOWN(shown, 10, 43, ":[ 15011996 ]");
  EXPECT_SHOWN(shown, 11, 43, ":[ ZZZZZZZZZZ ]");
  // The whole file is compared, so the header count and the neighbouring notice are covered as
  // well as the one being corrected.
  EXPECT_EQ(sights[1].files[0], work);
  EXPECT_SHOWN(sights[1], 5, 26, " MENU DE OPCIONES EN CAPTURA: ") << sights[1].dump;
}

TEST(CustavenCorrection, ADeletedNoticeIsRefusedByOptionsThirteenAndFourteen) {
  for (const char* option : {"13", "14"}) {
    ProgramRun run = Custaven();
    // The fourth record is all spaces, the form a deleted notice has in this file. The header
    // counts four, so number 4 is within range and the refusal can come only from the blank
    // record.
    run.Put(Place::kCurrentDirectory, "BAJA.RAN",
            WorkFile({kPerez.Record(), kLopez.Record(), kPerez.Record(), Spaces(157)}));
    KeyScript keys = Keys("1\r") + Typed(option) + Keys("S\r");
    // Option 13 goes through the header confirmation and the common date question before it asks
    // for a notice number; option 14 asks for the number at once.
    if (std::string(option) == "13") keys = keys + Keys("S") + Keys("N");
    const std::vector<Sight> sights = run.Run({keys + Typed("4")});
    ASSERT_EQ(sights.size(), 1u) << option << run.endText;
    EXPECT_SHOWN(sights[0], 14, 20, "EL REGISTRO NO. 4  YA FUE DADO DE BAJA") << option << "\n" << sights[0].dump;
    EXPECT_SHOWN(sights[0], 4, 10, "ANOTAR EL NUMERO DE REGISTRO A " + std::string(option == std::string("13")
                                                                                      ? "CORREGIR (de 1 a"
                                                                                      : "ELIMINAR (de 1 a"))
        << option;
  }
}

TEST(CustavenDeletion, ShowsTheNoticeAndBlanksAllItsFieldsOnS) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({kLopez.Record(), kPerez.Record()}));
  const std::vector<Sight> sights =
      run.Run({Keys("1\r14\rS\r") + Typed("2"), Keys("N\r"), Typed("2") + Keys("S\r") + Typed("9999") + Keys("19\r")});
  ASSERT_EQ(sights.size(), 3u) << run.endText;
  const Sight& s = sights[0];
  EXPECT_EQ(s.Row(1).substr(0, 57), "     BAJA                 AVISOS DE BAJA DEL ASEGURADO   ") << s.dump;
  EXPECT_SHOWN(s, 2, 25, "OPCION  1: CAPTURA DE INFORMACION  ");
  EXPECT_SHOWN(s, 3, 25, "( 14 ).-   ELIMINACION DE REGISTROS");
  EXPECT_SHOWN(s, 6, 4, "        NUMERO DE SEGURIDAD SOCIAL");
  EXPECT_SHOWN(s, 7, 20, "DIGITO VERIFICADOR");
  EXPECT_SHOWN(s, 8, 9, "NOMBRE COMPLETO DEL ASEGURADO");
  EXPECT_SHOWN(s, 6, 43, ": (1111111111)");
  EXPECT_SHOWN(s, 7, 43, ": (6)");
  // The two spaces are expected: the empty maternal surname still has its separator on both sides.
  EXPECT_SHOWN(s, 8, 43, ": (PEREZ  JUAN)");
  EXPECT_EQ(s.Row(9), Spaces(80)) << "no fourth identification line";
  EXPECT_SHOWN(s, 16, 19, "ELIMINAS ESTE REGISTRO ? (S/N) : ( )");
  EXPECT_EQ(sights[1].files[0], WorkFile({kLopez.Record(), kPerez.Record()})) << "N leaves it";
  // The deleted notice becomes 157 spaces but keeps its place, and the expected header still
  // counts two.
  EXPECT_EQ(Records(sights[2].files[0]), Records(WorkFile({kLopez.Record(), Spaces(157)})));
}

// ---- The employer header and the start-up --------------------------------------------

TEST(CustavenHeader, DecliningTheCorrectionKeepsTheStoredHeaderAndGoesToTheCommonDate) {
  ProgramRun run = Custaven();
  const std::string work = WorkFile({kPerez.Record()});
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", work);
  // N to the stored header leads to the correction question, x has to bring that question back,
  // and a second N moves on to the common date without touching the file.
  const std::vector<Sight> sights = run.Run({Keys("1\r12\rS\r") + Keys("N"), Keys("x\r"), Keys("N\r")});
  ASSERT_EQ(sights.size(), 3u) << run.endText;
  EXPECT_SHOWN(sights[0], 12, 9, "DESEA CORREGIR DATOS ? (S/N) : ( )") << sights[0].dump;
  EXPECT_SHOWN(sights[1], 12, 9, "DESEA CORREGIR DATOS ? (S/N) : ( )") << "x asks again\n" << sights[1].dump;
  EXPECT_SHOWN(sights[2], 14, 15, "LA MISMA FECHA ? [S/N] :[ ]") << sights[2].dump;
  EXPECT_EQ(sights[2].files[0], work);
}

TEST(CustavenHeader, ANewCaptureWritesTheFillerOfTwentyAsterisksAndKeptZerosShowTheNumberClosed) {
  ProgramRun run = Custaven();
  // No work file is put in place, as a new capture creates it. The second script rejects the data
  // and answers 0 to the number, which keeps Z987654321; in the third, Enter alone keeps the name
  // RUIZ.
  const std::vector<Sight> sights =
      run.Run({Keys("1\r11\rS\r") + Typed("Z987654321") + Typed("6") + Typed("ruiz"),
               Typed("27406") + Keys("N") + Typed("0"),  // not right; zeros keep the number typed
               Typed("6") + Typed("") + Typed("27406") + Keys("S") + Keys("N") + kOut});
  ASSERT_EQ(sights.size(), 3u) << run.endText;
  EXPECT_SHOWN(sights[0], 17, 17, " Anote el numero de guia proporcionado por el ZEVO, <ENTER> ") << sights[0].dump;
  EXPECT_SHOWN(sights[1], 7, 38, ":[ Z987654321 ]") << sights[1].dump;
  EXPECT_SHOWN(sights[1], 11, 14, "DATOS CORRECTOS ? [S/N] :[") << "the old question stays";
  const std::string record = Records(sights[2].files[0]).at(0);
  EXPECT_EQ(record, test::HeaderRecord(0, {.name = "RUIZ"}));
  // Offset 48 is what follows the registration (10), check digit (1), name (30), guide (5) and
  // count (2). The filler is 36 characters long, 20 asterisks and 16 spaces.
  EXPECT_EQ(record.substr(48, 36), std::string(20, '*') + Spaces(16));
}

// The empty work file is kept while CUSTAVEN runs (it is the lock that keeps
// a second CUSTAVEN out) and removed when it goes back to the launcher.
TEST(CustavenStartUp, AnEmptyWorkFileIsKeptWhileItRunsAndOnlyANewCaptureIsAllowed) {
  ProgramRun run = Custaven();
  run.Put(Place::kCurrentDirectory, "BAJA.RAN", "");
  const std::vector<Sight> sights = run.Run({Keys(""), Keys("1\r12\rS\r")});
  ASSERT_EQ(sights.size(), 2u) << run.endText;
  EXPECT_EQ(sights[0].files[0], std::optional<std::string>("")) << "kept, locked, while the program runs";
  EXPECT_SHOWN(sights[1], 20, 28, "No existe informacion anterior.") << sights[1].dump;
  EXPECT_SHOWN(sights[1], 21, 28, "Debe seleccionar OPCION (11) o (19)");
}

TEST(CustavenStartUp, GoingBackToTheLauncherLeavesNoEmptyWorkFileAndKeepsACapture) {
  ProgramRun empty = Custaven();
  empty.Run({Keys("9\r")});
  EXPECT_EQ(empty.started, "VELTRAM") << empty.endText;
  EXPECT_FALSE(empty.Vm().files.Has(Place::kCurrentDirectory, "BAJA.RAN"));

  ProgramRun captured = Custaven();
  captured.Put(Place::kCurrentDirectory, "BAJA.RAN", WorkFile({}));
  captured.Run({Keys("9\r")});
  EXPECT_EQ(captured.started, "VELTRAM") << captured.endText;
  EXPECT_EQ(captured.Vm().files.Contents(Place::kCurrentDirectory, "BAJA.RAN"), WorkFile({}));
}

}  // namespace
}  // namespace termination
