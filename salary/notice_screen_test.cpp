// TORVELIS's capture screens driven through the capture menu: what the operator
// sees at each step, and what each notice leaves in MOV.RAN.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_menu.h"
#include "core/test_session.h"
#include "platform/machine.h"
#include "salary/program.h"

namespace salary {
namespace {

using namespace core::test;  // the test machine's day, session and text helpers

// 36 bytes in all, the same as headerFiller in the profile but written out here a second time.
// Stored headers are compared byte for byte, so a change on one side alone fails the storing
// cases.
const std::string kFiller = std::string(33, '*') + "   ";
// Registration 1234567890 (check digit 3), guide 12-400.
const KeyScript kNewHeader = Keys("11\rS\r") + Keys(Shown("1234567890\r3\rempresa peña sa\r12400\r")) + Keys("S");
// What the header keeps of the typed answers: ten digits, the check digit, then the name in
// capitals with its ñ stored as "&", so "empresa peña sa" becomes "EMPRESA PE&A SA".
const std::string kHeaderFields = "12345678903EMPRESA PE&A SA";
// The header as MOV.RAN holds it when it counts that many notices. The count is not derived from
// the records, so a caller must append exactly as many: Stored(2) + kOrtiz + kRuiz.
std::string Stored(int count) { return HeaderBytes(kHeaderFields, "12400", count, kFiller); }

// The fields up to the check digit, then the rest, each ended by Enter.
const KeyScript kIdentification = Keys("2468013579\r5\r");
// Ten answers, one for each field after the check digit. The bare Enters leave the population key,
// the maternal surname and the worker key empty. "85." has a point, so it means 85 whole units and
// is stored as "008500".
const KeyScript kRest = Keys(Shown("\rortiz\r\rluis\r\r85.\r2\r1\r0\r20011996\r"));
// Stops at the row-17 confirmation with no answer given; a case adds S to store the notice, or N
// and a data number to correct it.
const KeyScript kNotice = kIdentification + kRest;

// A salary-change notice as MOV.RAN keeps it; the reserved bytes are spaces.
std::string Record(std::string_view ssn11, std::string_view paternal, std::string_view maternal,
                   std::string_view given, std::string_view salary, std::string_view codes3, std::string_view date,
                   std::string_view workerKey, std::string_view populationKey) {
  return std::string(ssn11) + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) + std::string(salary) +
         "000000" + std::string(codes3) + std::string(date) + std::string(12, ' ') + Pad(workerKey, 10) + " " +
         Pad(populationKey, 18) + " ";
}
const std::string kOrtiz = Record("24680135795", "ORTIZ", "", "LUIS", "008500", "210", "20011996", "", "");
const std::string kRuiz = Record("12345678903", "RUIZ", "SOTO", "ANA", "123450", "326", "15011996", "X-9",
                                 "GARC800229HDFRRL09");

// Runs the capture menu on the session's keys. The result is false when the keys run out while the
// program still waits for one, which leaves the screen to be looked at, and true when the operator
// has left the menu.
bool Menu(TestSession& t) {
  return t.Run([](core::CaptureSession& s) { core::CaptureMenu(s); });
}

// A text expected at its place; bright when it is a hint, an error or a prompt
// that the screen highlights.
struct Shows {
  // Rows and columns count from 1, so 80 spaces at column 1 claim a whole empty row. The text is
  // compared as screen bytes, one a column; anything outside ASCII must therefore go through
  // Shown, or its length and its bytes would be wrong.
  int row, column;
  std::string text;
  bool bright = false;
};

// The keys must end at a question and not leave the menu, since the test expects the run to be
// still waiting.
struct ScreenCase {
  const char* behaviour;
  KeyScript keys;     // typed at the capture menu until the program waits
  std::string work;   // MOV.RAN before option 1
  std::vector<Shows> shows;
};

std::vector<ScreenCase> ScreenCases() {
  const std::string twoStored = Stored(2) + kOrtiz + kRuiz;
  std::string ortizDeleted = kOrtiz;
  ortizDeleted.replace(0, 11, std::string(11, ' '));
  return {
      {"the registration number's empty frame is filled with the placeholder",
       Keys("11\rS\r"),
       "",
       {{7, 38, Shown(":[ ░░░░░░░░░░ ]")}}},
      {"the check digit's empty frame is filled with the placeholder",
       Keys("11\rS\r1234567890\r"),
       "",
       {{8, 38, Shown(":[ ░ ]")}}},
      {"the employer name's empty frame is filled with the placeholder",
       Keys("11\rS\r1234567890\r3\r"),
       "",
       {{9, 38, Shown(":[ ░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ]")}}},
      {"the common date is asked in a placeholder frame with the header's own hint",
       kNewHeader + Keys("S"),
       "",
       {{15, 18, "FECHA DE MOVIMIENTO"},
        {15, 38, Shown(":[ ░░░░░░░░ ]")},
        {17, 7, Shown(" Fecha de Modificacion del Salario en la forma (DDMMAAAA) Dia Mes Año "), true}}},
      {"the common date is confirmed with its own wording",
       kNewHeader + Keys("S15011996\r"),
       "",
       {{16, 15, "FECHA CORRECTA ? [S/N] :[ ]"}}},
      {"a stored header is corrected through a typed answer after its fields are blanked",
       Keys("12\rS\r") + Keys("N") + Keys("S\r"),
       Stored(0),
       {{8, 38, std::string(41, ' ')}, {9, 38, std::string(41, ' ')}, {10, 38, std::string(41, ' ')},
        {7, 38, ":[ 1234567890"}}},
      {"the second header question is asked at row 12",
       Keys("12\rS\r") + Keys("N"),
       Stored(0),
       {{12, 9, "DESEA CORREGIR DATOS ? (S/N) :[ ]"}}},
      {"the notice screen starts with the first field's hint and the status lines",
       kNewHeader + Keys("N"),
       "",
       {{18, 2, Shown("ANOTAR : Número de Seguridad Social asignado por el ZEVO,  "), true},
        {19, 1, "          0 para MENU DE OPCIONES ", true},
        {22, 3, "REGISTRO PATRONAL :"},
        {23, 42, "NO. DE REGISTRO A CAPTURAR:"},
        {23, 74, "    1", true}}},
      {"the common date stands in the date frame as soon as the labels are drawn",
       kNewHeader + Keys("S15011996\rS\r"),
       "",
       {{15, 43, ":[ 15011996 ]"}}},
      {"a wrong check digit is refused on row 20",
       kNewHeader + Keys("N") + Keys("2468013579\r4\r"),
       "",
       {{18, 18, " Capture el Digito Verificador ", true},
        {20, 6, "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.", true}}},
      {"the population key's hint has no leading spaces",
       kNewHeader + Keys("N") + kIdentification,
       "",
       {{18, 3, "ANOTAR : Si no Conoce la Clave Unica , Teclear < ENTER >.", true}, {20, 6, std::string(70, ' ')}}},
      {"the worker key is asked with its hint",
       kNewHeader + Keys("N") + kIdentification + Keys("\rortiz\r\rluis\r"),
       "",
       {{18, 3, " Si desea identificar a su Trabajador o dejar en blanco, PRESIONE <ENTER> ", true}}},
      {"reduced week 7 is refused with the row-20 message",
       kNewHeader + Keys("N") + kIdentification + Keys("\rortiz\r\rluis\r\r85.\r2\r1\r7\r"),
       "",
       {{11, 43, ":[ 0085.00 ]"},
        {18, 6, "ANOTAR : De 1 a 5 para Semana Reducida, 6 para Jornada Reducida", true},
        {19, 1, "              0 sin Semana o Jornada Reducida", true},
        {20, 11, "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.", true}}},
      {"each field but the population key and the salary leaves the message rows clear behind it",
       kNewHeader + Keys("N") + kIdentification + Keys("\rortiz\r\rluis\r\r85.\r2\r1\r0\r"),
       "",
       {{19, 1, std::string(80, ' ')}, {20, 1, std::string(80, ' ')}, {21, 1, std::string(80, ' ')}}},
      {"Enter alone on the date without a common date is asked again silently",
       kNewHeader + Keys("N") + kIdentification + Keys("\rortiz\r\rluis\r\r85.\r2\r1\r0\r\r"),
       "",
       {{18, 7, Shown(" Fecha de modificación de salario en la forma (DDMMAAAA) Dia Mes Año "), true},
        {19, 1, std::string(80, ' ')},
        {17, 1, std::string(80, ' ')}}},
      {"a date more than five days ahead is refused",
       kNewHeader + Keys("N") + kIdentification + Keys("\rortiz\r\rluis\r\r85.\r2\r1\r0\r01021996\r"),
       "",
       {{19, 20, "ERROR :  Fecha invalida, anote nuevamente.", true}}},
      {"the confirmation is asked on row 17",
       kNewHeader + Keys("N") + kNotice,
       "",
       {{17, 19, "DATOS CORRECTOS ? [S/N] :[ ]"}, {18, 1, std::string(80, ' ')}}},
      {"the data numbers stand beside the twelve rows",
       kNewHeader + Keys("N") + kNotice + Keys("N"),
       "",
       {{4, 39, "( 1)", true},
        {11, 39, "( 8)", true},
        {15, 39, "(12)", true},
        {16, 39, "    "},
        {17, 17, "NUMERO DE DATO A CORREGIR : (  )"},
        {18, 11, " ANOTAR : Numero de dato de 1 a 12  ( 0 PARA NO CORREGIR ). ", true}}},
      {"option 13 shows the stored notice, the salary with its point",
       Keys("13\rS\r") + Keys("SN") + Keys("1\r"),
       twoStored,
       {{3, 25, "       ( 13 ).- CORRECION   "},
        {4, 43, ":[ 2468013579 ]"},
        {5, 43, ":[ 5 ]"},
        {6, 43, ":[ " + std::string(18, ' ') + " ]"},
        {7, 43, ":[ " + Pad("ORTIZ", 27) + " ]"},
        {8, 43, ":[ " + std::string(27, ' ') + " ]"},
        {9, 43, ":[ " + Pad("LUIS", 27) + " ]"},
        {10, 43, ":[ " + std::string(10, ' ') + " ]"},
        {11, 43, ":[ 0085.00 ]"},
        {12, 43, ":[ 2 ]"},
        {13, 43, ":[ 1 ]"},
        {14, 43, ":[ 0 ]"},
        {15, 43, ":[ 20011996 ]"},
        {23, 42, "NO. DE REGISTRO A CORREGIR : "},
        {23, 74, "    1", true}}},
      {"option 13 shows a zero salary without its point",
       Keys("13\rS\r") + Keys("SN") + Keys("1\r"),
       Stored(1) + Record("24680135795", "ORTIZ", "", "LUIS", "000000", "210", "20011996", "", ""),
       {{11, 43, ":[      0 ]"}}},
      {"option 13 refuses a deleted notice without a leading space",
       Keys("13\rS\r") + Keys("SN") + Keys("1\r"),
       Stored(2) + ortizDeleted + kRuiz,
       {{14, 20, "EL REGISTRO NO. 1 YA FUE DADO DE BAJA", true}}},
      {"the deletion screen has its own titles and labels",
       Keys("14\rS\r") + Keys("2\r"),
       twoStored,
       {{1, 27, "AVISOS DE MODIFICACION DE SALARIO"},
        {2, 25, "OPCION 1: CAPTURA DE INFORMACION  "},
        {3, 25, "( 14 ).-  ELIMINACION DE REGISTROS"},
        {6, 12, "NUMERO DE SEGURIDAD SOCIAL"},
        {6, 43, ": (1234567890)"},
        {7, 20, "DIGITO VERIFICADOR"},
        {8, 3, "CLAVE UNICA DE REGISTRO POBLACIONAL"},
        {8, 43, ": (GARC800229HDFRRL09)"},
        {9, 9, "NOMBRE COMPLETO DEL ASEGURADO"},
        {9, 43, ": (RUIZ SOTO ANA)"}}},
      {"the deletion screen refuses a deleted notice at row 14, column 20",
       Keys("14\rS\r") + Keys("1\r"),
       Stored(2) + ortizDeleted + kRuiz,
       {{14, 20, "EL REGISTRO NO. 1 YA FUE DADO DE BAJA", true}}},
  };
}

// The labels end at column 37, one a row from row 4.
const char* const kLabels = R"(           NUMERO DE SEGURIDAD SOCIAL
                   DIGITO VERIFICADOR
  CLAVE UNICA DE REGISTRO POBLACIONAL
                     APELLIDO PATERNO
                     APELLIDO MATERNO
                 NOMBRE DEL ASEGURADO
                 CLAVE DEL TRABAJADOR
           SALARIO BASE DE COTIZACION
                   TIPO DE TRABAJADOR
                      TIPO DE SALARIO
                         TIPO DE PAGO
                  FECHA DE MOVIMIENTO)";

TEST(TorvelisScreens, LabelTheTwelveFieldsFromRowFour) {
  TestSession t(Program().profile, kNewHeader + Keys("N"));
  t.OpenWorkFile();
  EXPECT_FALSE(Menu(t));
  std::string_view labels = kLabels;
  for (int row = 4; !labels.empty(); ++row) {
    size_t end = std::min(labels.find('\n'), labels.size());
    EXPECT_EQ(t.At(row, 1, 38), Pad(labels.substr(0, end), 38)) << "row " << row << "\n" << t.vm.screen.Dump();
    labels.remove_prefix(std::min(end + 1, labels.size()));
  }
}

TEST(TorvelisScreens, ShowEachTextAtItsPlace) {
  for (const ScreenCase& c : ScreenCases()) {
    TestSession t(Program().profile, c.keys);
    t.OpenWorkFile(c.work);
    EXPECT_FALSE(Menu(t)) << c.behaviour;
    for (const Shows& s : c.shows) {
      EXPECT_EQ(t.At(s.row, s.column, static_cast<int>(s.text.size())), s.text)
          << c.behaviour << ": row " << s.row << ", column " << s.column << "\n" << t.vm.screen.Dump();
      if (s.bright && s.text.find_first_not_of(' ') != std::string::npos) {
        EXPECT_EQ(t.vm.screen.Attr(s.row, s.column + static_cast<int>(s.text.find_first_not_of(' '))),
                  platform::kHighlightAttribute)
            << c.behaviour << ": row " << s.row << " is bright";
      }
    }
  }
}

// TORVELIS asks "LA MISMA FECHA" without the beep that comes before most
// questions: storing the header and asking sound nothing.
TEST(TorvelisScreens, AskForACommonDateWithoutABeep) {
  TestSession atConfirmation(Program().profile, Keys("11\rS\r") + Keys(Shown("1234567890\r3\rempresa peña sa\r12400\r")));
  atConfirmation.OpenWorkFile();
  EXPECT_FALSE(Menu(atConfirmation));
  TestSession atCommonDate(Program().profile, kNewHeader);
  atCommonDate.OpenWorkFile();
  EXPECT_FALSE(Menu(atCommonDate));
  ASSERT_EQ(atCommonDate.At(14, 15, 27), "LA MISMA FECHA ? [S/N] :[ ]") << atCommonDate.vm.screen.Dump();
  EXPECT_EQ(atCommonDate.vm.screen.bells, atConfirmation.vm.screen.bells);
}

// The keys must lead all the way out of the menu. The whole file is compared, so the header's
// count has to be right in "after" as well as the records.
struct StoreCase {
  const char* behaviour;
  KeyScript keys;
  std::string before, after;  // MOV.RAN
};

// Wrong answers are part of some scripts: after the new number 1234567890 the digit 4 is refused
// and 3 accepted. In the deletion case, substr(11, 127) keeps bytes 11 to 137; the 18 spaces after
// it are the blanked population key.
std::vector<StoreCase> StoreCases() {
  const KeyScript capture = kNewHeader + Keys("N") + kNotice;
  // 0 at the next notice's first field goes back to the menu, and 19 leaves it. The correction and
  // deletion cases use 9999 in place of the 0.
  const KeyScript out = Keys("0\r19\r");
  const std::string oneStored = Stored(1) + kOrtiz;
  const std::string twoStored = Stored(2) + kOrtiz + kRuiz;
  // Offset 107 is where the date's eight bytes begin. The common date 15011996 differs from the
  // typed 20011996, so the record tells which of the two was stored.
  std::string ortizOwnDate = kOrtiz;
  ortizOwnDate.replace(107, 8, "15011996");
  // The header's count and the number of records must both be at the limit, so the file is really
  // built in full, several megabytes of it.
  std::string full = Stored(core::kMaximumNotices);
  for (int n = 0; n < core::kMaximumNotices; ++n) full += kOrtiz;
  // Offset 92 is the salary. The case types 250 without a point, so its last two digits are the
  // decimals: "000250" is 2.50, where "85." gave "008500".
  std::string ruizNewSalary = kRuiz;
  ruizNewSalary.replace(92, 6, "000250");
  return {
      {"a notice with an empty population key, maternal surname and worker key", capture + Keys("S") + out, "",
       oneStored},
      {"correcting 1 asks the check digit again after the new number",
       capture + Keys("N1\r1234567890\r4\r3\rS") + out, "",
       Stored(1) + Record("12345678903", "ORTIZ", "", "LUIS", "008500", "210", "20011996", "", "")},
      {"correcting 2 keeps the number", capture + Keys("N2\r4\r5\rS") + out, "", oneStored},
      {"13 at the correction question stores the notice as shown", capture + Keys("N13\r") + out, "", oneStored},
      {"0 at the correction question stores the notice as shown", capture + Keys("N0\r") + out, "", oneStored},
      {"99 at the correction question stores the notice as shown", capture + Keys("N99\r") + out, "", oneStored},
      {"Enter on the date takes the common date",
       kNewHeader + Keys("S15011996\rS\r") + kIdentification + Keys(Shown("\rortiz\r\rluis\r\r85.\r2\r1\r0\r\r")) +
           Keys("S") + out,
       "", Stored(1) + ortizOwnDate},
      {"a typed date wins over the common one",
       kNewHeader + Keys("S15011996\rS\r") + kNotice + Keys("S") + out, "", oneStored},
      {"option 13 rewrites only the corrected notice",
       Keys("13\rS\r") + Keys("SN") + Keys("2\rN8\r250\rS") + Keys("9999\r19\r"), twoStored,
       Stored(2) + kOrtiz + ruizNewSalary},
      {"0 while correcting 1 in option 13 leaves the stored notice as it was",
       Keys("13\rS\r") + Keys("SN") + Keys("1\rN1\r0\r19\r"), twoStored, twoStored},
      {"a work file of 32,767 notices takes no more", Keys("12\rS\r") + Keys("SN") + Keys("x") + Keys("19\r"),
       full, full},
      {"deletion blanks the number, its check digit and the population key",
       Keys("14\rS\r") + Keys("2\rS\r") + Keys("9999\r19\r"), twoStored,
       Stored(2) + kOrtiz + std::string(11, ' ') + kRuiz.substr(11, 127) + std::string(18, ' ') + " "},
  };
}

TEST(TorvelisNotices, StoreWhatTheOperatorConfirmed) {
  for (const StoreCase& c : StoreCases()) {
    TestSession t(Program().profile, c.keys);
    t.OpenWorkFile(c.before);
    ASSERT_TRUE(Menu(t)) << c.behaviour << "\n" << t.vm.screen.Dump();
    EXPECT_EQ(t.WorkFileBytes(), c.after) << c.behaviour;
  }
}

}  // namespace
}  // namespace salary
