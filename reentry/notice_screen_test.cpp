#include "reentry/notice_screen.h"

#include <gtest/gtest.h>

#include "core/capture_menu.h"
#include "core/test_session.h"
#include "reentry/program.h"

namespace reentry {
namespace {

using core::kRecordLength;
using core::test::HeaderBytes;
using core::test::Keys;
using core::test::KeyScript;
using core::test::Pad;
using core::test::Shown;
using core::test::TestSession;

// The employer: 1234567890 has the check digit 3.
const KeyScript kNewHeader = Keys("11\rS\r") + Keys(Shown("1234567890\r3\rempresa peña sa\r12400\r")) + Keys("S");
// Registration, check digit and name run together as stored: the typed name comes out in capitals
// and its "ñ" as "&". The guide 12400 is not part of this string and goes to HeaderBytes
// separately.
const std::string kHeaderFields = "12345678903EMPRESA PE&A SA";

// A notice as its record holds it: identification, names, then the program's
// own fields from offset 92 (salary, the zeros, the three codes, the date, UMF).
std::string Notice(std::string_view ssn11, std::string_view paternal, std::string_view maternal, std::string_view given,
                   std::string_view fields92, std::string_view workerKey, std::string_view populationKey) {
  return std::string(ssn11) + Pad(paternal, 27) + Pad(maternal, 27) + Pad(given, 27) + std::string(fields92) +
         std::string(9, ' ') + Pad(workerKey, 10) + " " + Pad(populationKey, 18) + " ";
}

// 1234567890 (check digit 3): a wrong check digit first, no population key, an
// "ñ" in the surname, no maternal surname, reduced week 7 refused, UMF 7.
const KeyScript kFirstNotice = Keys("1234567890\r4\r3\r") + Keys("\r") + Keys(Shown("peña\r\rjuan\r")) + Keys("k-1\r") +
                               Keys("123450\r") + Keys("1\r0\r") + Keys("7\r0\r") + Keys("7\r") + Keys("15011996\r");
// The digits read 123450, six zeros, codes 1, 0 and 0, date 15011996 and UMF 007. The literal is
// split after the UMF's first digit, so the typed 7 appears as "0" and "07". The refused check
// digit 4 and reduced week 7 leave no trace.
const std::string kFirstRecord = Notice("12345678903", "PE&A", "", "JUAN",
                                        "123450000000100150119960"
                                        "07",
                                        "K-1", "");
// 2468013579 (check digit 5), with every field filled.
const KeyScript kSecondNotice = Keys("2468013579\r5\r") + Keys("garc800229hdfrrl09\r") +
                                Keys("garcia\rlopez\rmaria\r") + Keys("\r") + Keys("85\r") + Keys("2\r1\r") +
                                Keys("6\r") + Keys("123\r") + Keys("31011996\r");
// Short numbers are filled with zeros on the left, so the salary typed as 85 is stored as 000085.
// UMF 123 is typed before the date but follows it here.
const std::string kSecondRecord = Notice("24680135795", "GARCIA", "LOPEZ", "MARIA",
                                         "000085000000216310119961"
                                         "23",
                                         "", "GARC800229HDFRRL09");

// True when CaptureMenu returns, as it does after option 19. A script that runs out at a question
// gives false, which the screen tests expect.
bool Menu(TestSession& t) {
  return t.Run([](core::CaptureSession& s) { core::CaptureMenu(s); });
}

TEST(ReentryCapture, NewCaptureStoresEachNoticeAsItsRecordLaysItOut) {
  TestSession t(Program().profile, kNewHeader + Keys("N") + kFirstNotice + Keys("S") + kSecondNotice + Keys("S") +
                                      Keys("0\r") + Keys("19\r"));
  t.OpenWorkFile();
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  ASSERT_EQ(t.WorkFileBytes().size(), 3u * kRecordLength);
  EXPECT_EQ(t.WorkFileBytes().substr(0, kRecordLength), HeaderBytes(kHeaderFields, "12400", 2));
  EXPECT_EQ(t.WorkFileBytes().substr(kRecordLength, kRecordLength), kFirstRecord);
  EXPECT_EQ(t.WorkFileBytes().substr(2 * kRecordLength), kSecondRecord);
  EXPECT_FALSE(t.workFile.IsOpen());
}

TEST(ReentryCapture, ScreenShowsTheLabelsFramesAndStatusLines) {
  TestSession t(Program().profile, kNewHeader + Keys("N") + Keys("1234567890\r"));
  t.OpenWorkFile();
  EXPECT_FALSE(Menu(t));
  const std::string rows[] = {
      "           NUMERO DE SEGURIDAD SOCIAL     :[ 1234567890 ]",
      "                   DIGITO VERIFICADOR     :[ \xB0 ]",
      "  CLAVE UNICA DE REGISTRO POBLACIONAL",
      "                     APELLIDO PATERNO",
      "                     APELLIDO MATERNO",
      "                 NOMBRE DEL ASEGURADO",
      "                 CLAVE DEL TRABAJADOR",
      "           SALARIO BASE DE COTIZACION",
      "                   TIPO DE TRABAJADOR",
      "                      TIPO DE SALARIO",
      "                         TIPO DE PAGO",
      "                                  UMF",
      "                  FECHA DE MOVIMIENTO",
  };
  for (int row = 4; row <= 16; ++row) EXPECT_EQ(t.Row(row), Pad(rows[row - 4], 80)) << "row " << row;
  EXPECT_EQ(t.At(18, 18, 31), " Capture el Digito Verificador ");
  EXPECT_EQ(t.At(22, 23, 10), "1234567890");
  EXPECT_EQ(t.At(23, 12, 30), Pad("EMPRESA PE&A SA", 30));
  EXPECT_EQ(t.At(23, 74, 5), "    1");
}

TEST(ReentryCapture, FieldsRefuseWrongValuesWithTheirMessages) {
  {
    TestSession t(Program().profile, kNewHeader + Keys("N") + Keys("1234567890\r4\r"));
    t.OpenWorkFile();
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(19, 6, 70), "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.");
    EXPECT_EQ(t.vm.screen.Attr(19, 6), platform::kHighlightAttribute);
  }
  {
    TestSession t(Program().profile,
                  kNewHeader + Keys("N") + Keys(Shown("1234567890\r3\r\rpeña\r\rjuan\r\r1\r1\r0\r7\r")));
    t.OpenWorkFile();
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(20, 11, 63), "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.");
    EXPECT_EQ(t.At(18, 6, 63), "ANOTAR : De 1 a 5 para Semana Reducida, 6 para Jornada Reducida");
    EXPECT_EQ(t.At(19, 1, 45), "              0 sin Semana o Jornada Reducida");
    EXPECT_EQ(t.At(11, 43, 12), ":[ 0000.01 ]");
  }
}

TEST(ReentryCapture, MovementDateTakesTheCommonDateOnEnter) {
  const KeyScript common = Keys("12\rS\r") + Keys("S") + Keys("S20011996\rS\r");
  {  // a date typed over the common one is the notice's own
    TestSession t(Program().profile, common + kFirstNotice + Keys("S") + Keys("0\r19\r"));
    t.OpenWorkFile(HeaderBytes(kHeaderFields, "12400", 0));
    ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
    EXPECT_EQ(t.WorkFileBytes().substr(kRecordLength), kFirstRecord);
  }
  {  // the labels show the common date, and Enter alone takes it
    TestSession t(Program().profile, common + Keys("2468013579\r"));
    t.OpenWorkFile(HeaderBytes(kHeaderFields, "12400", 0));
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(16, 43, 13), ":[ 20011996 ]");
  }
  TestSession t(Program().profile,
                common + Keys("2468013579\r5\r\rruiz\r\rana\r\r1\r1\r0\r0\r1\r") + Keys("\r") + Keys("S0\r19\r"));
  t.OpenWorkFile(HeaderBytes(kHeaderFields, "12400", 0));
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes().substr(kRecordLength), Notice("24680135795", "RUIZ", "", "ANA",
                                                            "000001000000100200119960"
                                                            "01",
                                                            "", ""));
}

TEST(ReentryCapture, EnterWithoutACommonDateIsAskedAgainSilently) {
  TestSession t(Program().profile,
                kNewHeader + Keys("N") + Keys("2468013579\r5\r\rruiz\r\rana\r\r1\r1\r0\r0\r1\r") + Keys("\r"));
  t.OpenWorkFile();
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.Row(19), Pad("", 80));
  // Still the date's hint: the confirmation would have taken row 18.
  EXPECT_EQ(t.At(18, 7, 70), Shown(" Fecha de Reingreso del asegurado  en la forma (DDMMAAAA) Dia Mes Año "));
  EXPECT_EQ(t.vm.screen.Attr(18, 7), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(16, 43, 13), ":[          ]");
}

TEST(ReentryCapture, CorrectionRetypesTheChosenField) {
  const struct {
    KeyScript correction;
    std::string stored;
  } cases[] = {
      // 1 asks for the check digit again after the new number.
      {Keys("N1\r2468013579\r5\rS"), Notice("24680135795", "PE&A", "", "JUAN",
                                            "123450000000100150119960"
                                            "07",
                                            "K-1", "")},
      // 2 keeps the number.
      {Keys("N2\r4\r3\rS"), kFirstRecord},
      {Keys("N13\r20011996\rS"), Notice("12345678903", "PE&A", "", "JUAN",
                                        "123450000000100200119960"
                                        "07",
                                        "K-1", "")},
      {Keys("N5\rbaez\rS"), Notice("12345678903", "PE&A", "BAEZ", "JUAN",
                                   "123450000000100150119960"
                                   "07",
                                   "K-1", "")},
      {Keys("N0\r"), kFirstRecord},
      {Keys("N14\r"), kFirstRecord},
      {Keys("N99\r"), kFirstRecord},
  };
  for (const auto& c : cases) {
    TestSession t(Program().profile, kNewHeader + Keys("N") + kFirstNotice + c.correction + Keys("0\r19\r"));
    t.OpenWorkFile();
    ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
    EXPECT_EQ(t.WorkFileBytes().substr(kRecordLength), c.stored) << c.stored;
  }
}

TEST(ReentryCapture, DataNumbersStandBesideTheirRows) {
  TestSession t(Program().profile, kNewHeader + Keys("N") + kFirstNotice + Keys("N"));
  t.OpenWorkFile();
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(4, 39, 4), "( 1)");
  EXPECT_EQ(t.At(12, 39, 4), "( 9)");
  EXPECT_EQ(t.At(16, 39, 4), "(13)");
  EXPECT_EQ(t.At(18, 17, 32), "NUMERO DE DATO A CORREGIR : (  )");
  EXPECT_EQ(t.At(19, 11, 60), " ANOTAR : Numero de dato de 1 a 13  ( 0 PARA NO CORREGIR ). ");
}

// A header counting 2 and the two notices, each 157 bytes: 471 in all.
const std::string kTwoStored = HeaderBytes(kHeaderFields, "12400", 2) + kFirstRecord + kSecondRecord;

TEST(ReentryCorrection, ShowsTheStoredNoticeInItsFrames) {
  TestSession t(Program().profile, Keys("13\rS\r") + Keys("SN") + Keys("1\r"));
  t.OpenWorkFile(kTwoStored);
  EXPECT_FALSE(Menu(t));
  const char* frames[] = {":[ 1234567890 ]",
                          ":[ 3 ]",
                          ":[                    ]",
                          ":[ PE&A                        ]",
                          ":[                             ]",
                          ":[ JUAN                        ]",
                          ":[ K-1        ]",
                          ":[ 1234.50 ]",
                          ":[ 1 ]",
                          ":[ 0 ]",
                          ":[ 0 ]",
                          ":[ 007 ]",
                          ":[ 15011996 ]"};
  for (int row = 4; row <= 16; ++row) EXPECT_EQ(t.At(row, 43, 38), Pad(frames[row - 4], 38)) << "row " << row;
  EXPECT_EQ(t.At(23, 42, 29), "NO. DE REGISTROS A CORREGIR :");
  EXPECT_EQ(t.At(23, 74, 5), "    1");
}

TEST(ReentryCorrection, RewritesOnlyTheCorrectedNotice) {
  TestSession t(Program().profile, Keys("13\rS\r") + Keys("SN") + Keys("2\rN12\r45\rS") + Keys("9999\r19\r"));
  t.OpenWorkFile(kTwoStored);
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), HeaderBytes(kHeaderFields, "12400", 2) + kFirstRecord +
                                   Notice("24680135795", "GARCIA", "LOPEZ", "MARIA",
                                          "000085000000216310119960"
                                          "45",
                                          "", "GARC800229HDFRRL09"));
}

TEST(ReentryCorrection, ZeroForTheNumberKeepsTheStoredNotice) {
  TestSession t(Program().profile, Keys("13\rS\r") + Keys("SN") + Keys("1\rN1\r0\r19\r"));
  t.OpenWorkFile(kTwoStored);
  ASSERT_TRUE(Menu(t));
  EXPECT_EQ(t.WorkFileBytes(), kTwoStored);
}

TEST(ReentryDeletion, ShowsTheNoticeToBeDeleted) {
  TestSession t(Program().profile, Keys("14\rS\r") + Keys("2\r"));
  t.OpenWorkFile(kTwoStored);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.Row(1), Pad(Pad("     PELDRANO", 26) + "AVISOS DE MOVIMIENTOS DE REINGRESOS", 69) + "28-01-1996 ");
  EXPECT_EQ(t.Row(6), Pad("           NUMERO DE SEGURIDAD SOCIAL     : (2468013579)", 80));
  EXPECT_EQ(t.Row(7), Pad("                   DIGITO VERIFICADOR     : (5)", 80));
  EXPECT_EQ(t.Row(8), Pad("           CLAVE UNICA DEL TRABAJADOR     : (GARC800229HDFRRL09)", 80));
  EXPECT_EQ(t.Row(9), Pad("        NOMBRE COMPLETO DEL ASEGURADO     : (GARCIA LOPEZ MARIA)", 80));
}

TEST(ReentryDeletion, MarkBlanksTheIdentificationAndTheKeyOnly) {
  TestSession t(Program().profile, Keys("14\rS\r") + Keys("2\rS\r") + Keys("2\r1\r"));
  t.OpenWorkFile(kTwoStored);
  EXPECT_FALSE(Menu(t));
  std::string deleted = kSecondRecord;
  deleted.replace(0, 11, std::string(11, ' '));
  deleted.replace(138, 18, std::string(18, ' '));
  EXPECT_EQ(t.WorkFileBytes(), HeaderBytes(kHeaderFields, "12400", 2) + kFirstRecord + deleted);
  EXPECT_EQ(t.Row(9), Pad("        NOMBRE COMPLETO DEL ASEGURADO     : (PE&A  JUAN)", 80));
  EXPECT_EQ(t.Row(14), Pad("", 80));  // the refusal of 2 was cleared when 1 was shown
}

TEST(ReentryCorrection, RefusesADeletedNotice) {
  core::Record first;
  first.bytes = kFirstRecord;
  Program().profile.MarkDeleted(first);
  TestSession t(Program().profile, Keys("13\rS\r") + Keys("SN") + Keys("1\r"));
  t.OpenWorkFile(HeaderBytes(kHeaderFields, "12400", 2) + first.bytes + kSecondRecord);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.Row(14), Pad("                   EL REGISTRO NO. 1  YA FUE DADO DE BAJA", 80));
}

}  // namespace
}  // namespace reentry
