#include "core/header_screen.h"

#include <gtest/gtest.h>

#include "core/test_session.h"

namespace core {
namespace {

using test::HeaderBytes;
using test::Keys;
using test::KeyScript;
using test::Pad;
using test::Shown;
using test::TestSession;
using test::TinyProfile;

// 1234567890 has the check digit 3; B070512345 has 0.
const char kStored[] = "12345678903EMPRESA PE&A SA";
const KeyScript kNewHeader = Keys(Shown("1234567890\r3\rempresa peña sa\r12400\r"));

bool Header(TestSession& t, int option) {
  t.session.captureOption = option;
  return t.Run([](CaptureSession& s) { EXPECT_TRUE(EmployerHeaderScreen(s)); });
}

TEST(HeaderScreen, NewCaptureStoresTheTypedHeaderWithNoNotices) {
  TestSession t(TinyProfile(), kNewHeader + Keys("S") + Keys("N"));
  t.OpenWorkFile();
  ASSERT_TRUE(Header(t, 11)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), HeaderBytes(kStored, "12400", 0));
  EXPECT_EQ(t.session.recordCount, 1);
  EXPECT_EQ(t.session.currentNoticeNumber, 1);
  EXPECT_EQ(t.session.commonMovementDate, "        ");
  EXPECT_EQ(t.Row(4), Pad("                         DATOS GENERALES DE LA EMPRESA: ", 80));
  EXPECT_EQ(t.vm.screen.Attr(4, 25), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(7, 10, 58), Pad("NUMERO DE REGISTRO PATRONAL :[ 1234567890 ]", 58));
  EXPECT_EQ(t.At(10, 38, 11), ":[ 12-400 ]");
  EXPECT_EQ(t.At(9, 41, 30), Pad("EMPRESA PE&A SA", 30));
}

TEST(HeaderScreen, RegistrationNumbersAreCompletedWithZeros) {
  // A leading letter is filled on the right, digits alone on the left.
  const struct {
    const char* typed;
    const char* stored;
    const char* checkDigit;
  } cases[] = {{"b0705\r", "B070500000", "5"}, {"12345\r", "0000012345", "5"}};
  for (const auto& c : cases) {
    TestSession t(TinyProfile(), Keys(c.typed) + Keys(c.checkDigit) + Keys("\r"));
    t.OpenWorkFile();
    EXPECT_FALSE(Header(t, 11));  // the keys run out in the name
    EXPECT_EQ(t.session.header.registration, c.stored);
    EXPECT_EQ(t.session.header.checkDigit, c.checkDigit) << c.typed;
    EXPECT_EQ(t.At(7, 41, 10), c.stored);
    EXPECT_EQ(t.At(19, 1, 80), Pad("", 80)) << c.typed;
  }
}

TEST(HeaderScreen, ZerosWithNoHeaderInMemoryLeaveWithoutWriting) {
  for (const char* keys : {"\r", "000\r"}) {
    TestSession t(TinyProfile(), Keys(keys));
    t.OpenWorkFile();
    t.session.captureOption = 11;
    bool result = true;
    ASSERT_TRUE(t.Run([&](CaptureSession& s) { result = EmployerHeaderScreen(s); }));
    EXPECT_FALSE(result);
    EXPECT_EQ(t.WorkFileBytes(), "");
    EXPECT_EQ(t.session.recordCount, 0);
  }
}

TEST(HeaderScreen, ZerosKeepTheRegistrationNumberInMemory) {
  TestSession t(TinyProfile(), Keys("\r3\r"));
  t.OpenWorkFile();
  t.session.header.registration = "1234567890";
  EXPECT_FALSE(Header(t, 11));
  EXPECT_EQ(t.At(7, 38, 15), ":[ 1234567890 ]");
  EXPECT_EQ(t.session.header.registration, "1234567890");
  EXPECT_EQ(t.At(8, 41, 1), "3");  // the check digit was asked next
}

TEST(HeaderScreen, WrongCheckDigitIsReportedAndAskedAgain) {
  TestSession t(TinyProfile(), Keys("1234567890\r4\r"));
  t.OpenWorkFile();
  EXPECT_FALSE(Header(t, 11));
  EXPECT_EQ(t.At(19, 6, 70), "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.");
  EXPECT_EQ(t.vm.screen.Attr(19, 6), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(17, 18, 32), " Capture el Digito Verificador. ");
  const int bellsBefore = t.vm.screen.bells;
  t.vm.keyboard.Type(Keys("3\r"));
  EXPECT_FALSE(t.Run([](CaptureSession& s) { EmployerHeaderScreen(s); }));
  EXPECT_GT(t.vm.screen.bells, bellsBefore);
}

TEST(HeaderScreen, ConfirmedStoredHeaderIsNotRewritten) {
  // Bytes a rewrite would turn into spaces show whether record 1 was written.
  std::string stored = HeaderBytes(kStored, "12400", 2).substr(0, 84) + std::string(73, 'x');
  TestSession t(TinyProfile(), Keys("S") + Keys("N"));
  t.OpenWorkFile(stored + std::string(2 * kRecordLength, 'n'));
  ASSERT_TRUE(Header(t, 12));
  EXPECT_EQ(t.WorkFileBytes().substr(0, kRecordLength), stored);
  EXPECT_EQ(t.session.currentNoticeNumber, 3);
  EXPECT_EQ(t.At(7, 38, 15), ":[ 1234567890 ]");
  EXPECT_EQ(t.At(8, 38, 6), ":[ 3 ]");
  EXPECT_EQ(t.At(9, 38, 35), ":[ " + Pad("EMPRESA PE&A SA", 30) + " ]");
  EXPECT_EQ(t.At(10, 38, 11), ":[ 12-400 ]");
}

TEST(HeaderScreen, CorrectedHeaderKeepsTheStoredCount) {
  TestSession t(TinyProfile(), Keys("NS") + Keys("b070512345\r0\rotra\r12405\r") + Keys("S") + Keys("N"));
  const std::string notices(300 * kRecordLength, 'n');
  t.OpenWorkFile(HeaderBytes(kStored, "12400", 300) + notices);
  ASSERT_TRUE(Header(t, 13));
  EXPECT_EQ(t.WorkFileBytes().substr(0, kRecordLength), HeaderBytes("B0705123450OTRA", "12405", 300));
  EXPECT_EQ(t.WorkFileBytes().substr(kRecordLength), notices);
  EXPECT_EQ(t.session.recordCount, 301);  // options 13 and 14 stay available
  EXPECT_EQ(t.session.currentNoticeNumber, 0);
  EXPECT_TRUE(t.session.headerCorrected);
}

TEST(HeaderScreen, DecliningTheSecondQuestionShowsTheStoredHeaderAgain) {
  TestSession t(TinyProfile(), Keys("NS") + Keys("b070512345\r0\rotra\r12405\r") + Keys("NN") + Keys("S") + Keys("N"));
  t.OpenWorkFile(HeaderBytes(kStored, "12400", 1) + std::string(kRecordLength, 'n'));
  const std::string before = t.WorkFileBytes();
  ASSERT_TRUE(Header(t, 12));
  EXPECT_EQ(t.WorkFileBytes(), before);  // the edits are lost, nothing is written
  EXPECT_EQ(t.session.header.registration, "1234567890");
  EXPECT_FALSE(t.session.headerCorrected);
  EXPECT_EQ(t.At(7, 38, 15), ":[ 1234567890 ]");
}

TEST(HeaderScreen, NewCaptureAnsweredNoIsTypedAgain) {
  TestSession t(TinyProfile(), kNewHeader + Keys("N") + Keys("\r3\r\r12406\r") + Keys("S") + Keys("N"));
  t.OpenWorkFile();
  ASSERT_TRUE(Header(t, 11));
  // The name editor starts from the name in memory; Enter keeps it.
  EXPECT_EQ(t.WorkFileBytes(), HeaderBytes(kStored, "12406", 0));
}

TEST(HeaderScreen, CommonDateOutsideTheRuleIsReportedAndTypedAgain) {
  // On 28 January 1996, 01021996 is past today + 5 as a YYYYMMDD number.
  TestSession t(TinyProfile(), Keys("S") + Keys("S01021996\r"));
  t.OpenWorkFile(HeaderBytes(kStored, "12400", 0));
  EXPECT_FALSE(Header(t, 12));
  EXPECT_EQ(t.At(13, 14, 23), "TODOS LOS AVISOS TIENEN");
  EXPECT_EQ(t.At(14, 15, 27), "LA MISMA FECHA ? [S/N] :[S]");
  EXPECT_EQ(t.At(19, 20, 42), "ERROR :  Fecha invalida, anote nuevamente.");
  EXPECT_EQ(t.vm.screen.Attr(19, 20), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(15, 18, 33), "FECHA DE MOVIMIENTO :[          ]");  // drawn afresh for the retry
  EXPECT_EQ(t.At(17, 7, 28), " Fecha del aviso (DDMMAAAA) ");
  EXPECT_EQ(t.vm.screen.Attr(17, 7), platform::kHighlightAttribute);
  EXPECT_EQ(t.session.commonMovementDate, "        ");
}

TEST(HeaderScreen, CommonDateIsConfirmedOrAskedForAgain) {
  // A wrong date, then a good one; "X" asks FECHA CORRECTA again, "N" the whole
  // question; the second pass settles 15011996.
  TestSession t(TinyProfile(), Keys("S") + Keys("S01021996\r31011996\rX\rN\r") + Keys("S15011996\rs\r"));
  t.OpenWorkFile(HeaderBytes(kStored, "12400", 0));
  ASSERT_TRUE(Header(t, 12)) << t.vm.screen.Dump();
  EXPECT_EQ(t.session.commonMovementDate, "15011996");
  EXPECT_EQ(t.At(16, 15, 27), "FECHA CORRECTA ? (S/N) :[S]");
  EXPECT_EQ(t.Row(19), Pad("", 80));
  EXPECT_EQ(t.Row(17), Pad("", 80));
  EXPECT_EQ(t.session.currentNoticeNumber, 1);
}

TEST(HeaderScreen, NoCommonDateLeavesItBlank) {
  TestSession t(TinyProfile(), Keys("S") + Keys("S31011996\rS\r") + Keys("S") + Keys("N"));
  t.OpenWorkFile(HeaderBytes(kStored, "12400", 0));
  ASSERT_TRUE(Header(t, 12));
  EXPECT_EQ(t.session.commonMovementDate, "31011996");
  ASSERT_TRUE(Header(t, 12));  // a later pass asks again and forgets it
  EXPECT_EQ(t.session.commonMovementDate, "        ");
}

// Another program's way through the same screen: positional second question,
// "N" keeping the stored header, the fields blanked before they are typed again.
TEST(HeaderScreen, ProfileSwitchesChangeTheCorrectionPath) {
  ProgramProfile p = TinyProfile();
  p.headerCorrectionQuestion = {.text = {12, 9, "DESEA CORREGIR DATOS ? (S/N) : ( )"}};
  p.secondHeaderQuestionUsesPositionalEntry = true;
  p.declinedHeaderCorrectionGoesToCommonDate = true;
  p.headerRetyping.blanksFields = true;
  p.headerConfirmation.beep = true;
  p.commonDateConfirmation.text = {16, 15, "FECHA CORRECTA ? [S/N] :[ ]"};
  {
    TestSession t(p, Keys("N") + Keys("x\rN\r") + Keys("N"));
    t.OpenWorkFile(HeaderBytes(kStored, "12400", 0));
    const std::string before = t.WorkFileBytes();
    ASSERT_TRUE(Header(t, 12));
    EXPECT_EQ(t.WorkFileBytes(), before);
    EXPECT_EQ(t.At(12, 9, 34), "DESEA CORREGIR DATOS ? (S/N) : (N)");
  }
  {
    TestSession t(p, Keys("N") + Keys("S\r"));
    t.OpenWorkFile(HeaderBytes(kStored, "12400", 0));
    EXPECT_FALSE(Header(t, 12));
    EXPECT_EQ(t.At(9, 38, 41), Pad("", 41));  // blanked before the fields are typed again
    EXPECT_EQ(t.At(10, 38, 41), Pad("", 41));
    EXPECT_EQ(t.At(12, 1, 80), Pad("", 80));
  }
}

TEST(HeaderScreen, BeepsBeforeEveryEntry) {
  // Registration, check digit, name, guide number, the date question: five beeps.
  TestSession t(TinyProfile(), kNewHeader + Keys("S") + Keys("N"));
  t.OpenWorkFile();
  ASSERT_TRUE(Header(t, 11));
  EXPECT_EQ(t.vm.screen.bells, 5);
}

}  // namespace
}  // namespace core
