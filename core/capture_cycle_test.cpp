#include "core/capture_cycle.h"

#include <gtest/gtest.h>

#include "core/capture_menu.h"
#include "core/test_session.h"
#include "platform/device_codes.h"

namespace core {
namespace {

using platform::MemoryFiles;
using test::HeaderBytes;
using test::Keys;
using test::KeyScript;
using test::Pad;
using test::TestSession;
using test::TinyProfile;

// The employer number, one digit and the name as the header record holds them. kNewHeader types
// the same values with the name in lower case, so a newly captured header must match the bytes
// built from this string.
const char kFields[] = "12345678903EMPRESA";
const KeyScript kNewHeader = Keys("11\rS\r") + Keys("1234567890\r3\rempresa\r12400\r") + Keys("S") + Keys("N");
const KeyScript kStoredHeader = Keys("S") + Keys("N");  // confirmed, no common date
// 0 for the first field of a notice gives up the cycle, and 19 then ends the menu. Put it after a
// stored notice, because one still being typed is lost.
const KeyScript kLeave = Keys("0\r19\r");

std::string Notice(std::string_view fields) { return Pad(fields, kRecordLength); }

// The count is written as given and not taken from the list, so a file can claim 500 notices over
// two, or -1.
std::string FileWith(int count, std::initializer_list<std::string_view> notices) {
  std::string bytes = HeaderBytes(kFields, "12400", count);
  for (auto n : notices) bytes += Notice(n);
  return bytes;
}

// A file whose count names `count` notices that it holds.
std::string FileOf(int count) {
  std::string bytes = HeaderBytes(kFields, "12400", count);
  for (int n = 0; n < count; ++n) bytes += Notice("2222222222A");
  return bytes;
}

// True when option 19 made the menu return. False when the run was cut off, as a rule because the
// keys ran out; the screen then still shows what the program was waiting for.
bool Menu(TestSession& t) {
  return t.Run([](CaptureSession& s) { CaptureMenu(s); });
}

// The second mark is typed as b and stored as B. RecordCount includes the header record, so two
// notices make it 3 while NoticeCount is 2.
TEST(CaptureCycle, NewCaptureAppendsEachConfirmedNotice) {
  TestSession t(TinyProfile(), kNewHeader + Keys("2222222222\rA\rS") + Keys("3333333333\rb\rS") + kLeave);
  t.OpenWorkFile();
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), FileWith(2, {"2222222222A", "3333333333B"}));
  EXPECT_EQ(t.session.recordCount, 3);
  EXPECT_EQ(t.session.header.noticeCount, 2);
}

TEST(CaptureCycle, StatusLinesNameTheEmployerAndTheCounts) {
  TestSession t(TinyProfile(), kNewHeader + Keys("2222222222\rA\rS"));
  t.OpenWorkFile();
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(2, 25, 32), "OPCION 1: CAPTURA DE INFORMACION");
  EXPECT_EQ(t.Row(22), Pad("  REGISTRO PATRONAL : 1234567890", 39) + "TOTAL DE REGISTROS CAPTURADOS:" + "    " +
                           "    1" + "  ");
  EXPECT_EQ(t.Row(23), Pad("  NOMBRE : EMPRESA", 41) + "NO. DE REGISTRO A CAPTURAR:" + "     " + "    2" + "  ");
  for (auto [row, column] : {std::pair{22, 23}, {22, 78}, {23, 12}, {23, 78}})
    EXPECT_EQ(t.vm.screen.Attr(row, column), platform::kHighlightAttribute) << row << "," << column;
  EXPECT_EQ(t.vm.screen.Attr(22, 3), platform::kNormalAttribute);
  EXPECT_EQ(t.At(4, 30, 6), "CODIGO");  // the program's labels, on a fresh screen
  EXPECT_EQ(t.At(4, 46, 10), Pad("", 10));
}

// 1,234 notices are stored, so the next one is 1,235. With the comma each count takes exactly the
// five columns of its field.
TEST(CaptureCycle, CountsAreShownWithAThousandsComma) {
  TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader);
  t.OpenWorkFile(FileOf(1234));
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(22, 74, 5), "1,234");
  EXPECT_EQ(t.At(23, 74, 5), "1,235");
}

// The stored notice and the header must come through byte for byte, although the header was
// confirmed again on the way in.
TEST(CaptureCycle, ZeroForTheFirstFieldLosesOnlyTheNoticeBeingTyped) {
  TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader + kLeave);
  t.OpenWorkFile(FileWith(1, {"2222222222A"}));
  const std::string before = t.WorkFileBytes();
  ASSERT_TRUE(Menu(t));
  EXPECT_EQ(t.WorkFileBytes(), before);
  EXPECT_EQ(t.session.recordCount, 2);
}

TEST(CaptureCycle, FieldsAreCorrectedByTheirDataNumber) {
  const struct {
    KeyScript correction;
    const char* stored;
  } cases[] = {
      {Keys("N") + Keys("02\rZ\rS"), "2222222222Z"},             // 2 keeps the code
      {Keys("N") + Keys("1\r4444444444\rC\rS"), "4444444444C"},  // 1 is the code and then the mark
      {Keys("N") + Keys("2\rZ\rN") + Keys("2\rY\rS"), "2222222222Y"},
      {Keys("N") + Keys("0\r"), "2222222222A"},  // 0 stores as shown
      {Keys("N") + Keys("3\r"), "2222222222A"},  // above the highest, as 0
      {Keys("N") + Keys("99\r"), "2222222222A"},
  };
  // A notice 2222222222 with mark A is typed first and the correction starts at its confirmation,
  // before anything is stored. Whatever the path, one notice ends up in the file and the count
  // goes from 0 to 1.
  for (const auto& c : cases) {
    TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader + Keys("2222222222\rA\r") + c.correction + kLeave);
    t.OpenWorkFile(FileWith(0, {}));
    ASSERT_TRUE(Menu(t)) << c.stored << t.vm.screen.Dump();
    EXPECT_EQ(t.WorkFileBytes(), FileWith(1, {c.stored})) << c.stored;
  }
}

TEST(CaptureCycle, CorrectionQuestionShowsTheDataNumbers) {
  TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader + Keys("2222222222\rA\rN"));
  t.OpenWorkFile(FileWith(0, {}));
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(4, 39, 4), "( 1)");
  EXPECT_EQ(t.At(5, 39, 4), "( 2)");
  EXPECT_EQ(t.At(6, 39, 4), "    ");
  EXPECT_EQ(t.vm.screen.Attr(4, 39), platform::kHighlightAttribute);
  EXPECT_EQ(t.Row(18), Pad("                NUMERO DE DATO A CORREGIR : (  )", 80));
  EXPECT_EQ(t.At(19, 11, 34), " ANOTAR : Numero de dato de 1 a 2 ");
  EXPECT_EQ(t.vm.screen.Attr(19, 11), platform::kHighlightAttribute);
}

// The fourth notice is blank where the others hold their ten-digit number, and that makes it a
// deleted one. It still occupies its place and is included in the count of 4.
const std::string kFourWithFourthDeleted = FileWith(4, {"1111111111A", "2222222222B", "3333333333C", "           D"});

TEST(CaptureCycle, CorrectionRefusesDeletedAndUnknownNumbers) {
  TestSession t(TinyProfile(), Keys("13\rS\r") + kStoredHeader + Keys("5\r0\r4\r"));
  t.OpenWorkFile(kFourWithFourthDeleted);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(3, 25, 29), "       ( 13 ).- CORRECCION   ");
  EXPECT_EQ(t.Row(4), Pad("         ANOTAR EL NUMERO DE REGISTRO A CORREGIR (de 1 a    4) : (    )", 80));
  EXPECT_EQ(t.Row(14), Pad("                   EL REGISTRO NO. 4  YA FUE DADO DE BAJA", 80));
  EXPECT_EQ(t.vm.screen.Attr(14, 20), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(17, 16, 49), " ANOTAR : 9999 para regresar al MENU DE OPCIONES ");
  EXPECT_EQ(t.vm.screen.Attr(17, 16), platform::kHighlightAttribute);
}

TEST(CaptureCycle, CorrectionShowsTheChosenNotice) {
  TestSession t(TinyProfile(), Keys("13\rS\r") + kStoredHeader + Keys("4\r2\r"));
  t.OpenWorkFile(kFourWithFourthDeleted);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.Row(14), Pad("", 80));
  EXPECT_EQ(t.Row(4).substr(0, 10), Pad("", 10));
  EXPECT_EQ(t.At(4, 43, 15), ":[ 2222222222 ]");
  EXPECT_EQ(t.At(5, 43, 6), ":[ B ]");
  EXPECT_EQ(t.At(23, 42, 39), "NO. DE REGISTROS A CORREGIR :" + std::string(3, ' ') + "    2" + "  ");
  EXPECT_EQ(t.At(18, 19, 28), "DATOS CORRECTOS ? [S/N] :[ ]");
}

// A write failure that ends the run tells whether the correction wrote at all.
TEST(CaptureCycle, OnlyAChangedNoticeIsRewritten) {
  const struct {
    KeyScript keys;
    bool writes;
  } cases[] = {
      {Keys("S"), false},
      {Keys("N") + Keys("0\r"), false},
      {Keys("N") + Keys("5\r"), true},  // a DataNumber was chosen: same content, rewritten
      {Keys("N") + Keys("2\rB\rS"), true},
  };
  for (const auto& c : cases) {
    TestSession t(TinyProfile(), Keys("13\rS\r") + kStoredHeader + Keys("2\r") + c.keys + Keys("9999\r19\r"));
    t.OpenWorkFile(kFourWithFourthDeleted);
    // The first write fails and halts the program, so a run that gets back to option 19 shows that
    // nothing was written, not even for the confirmed header.
    t.vm.files.FailNext(MemoryFiles::Operation::kWrite, {platform::kDiskFull});
    EXPECT_EQ(Menu(t), !c.writes) << t.vm.screen.Dump();
    if (c.writes) {
      EXPECT_EQ(t.endedHow, platform::ProgramEnded::How::kHalted);
    }
  }
}

// Notice 3 is changed and then notice 1 is accepted as shown, so the order of choosing is free and
// only record 3 may differ. CurrentNoticeNumber must be back at 0 once 9999 has left the cycle.
TEST(CaptureCycle, CorrectedNoticeIsRewrittenInItsPlace) {
  TestSession t(TinyProfile(), Keys("13\rS\r") + kStoredHeader + Keys("3\rN2\rZ\rS") + Keys("1\rS9999\r19\r"));
  t.OpenWorkFile(kFourWithFourthDeleted);
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), FileWith(4, {"1111111111A", "2222222222B", "3333333333Z", "           D"}));
  EXPECT_EQ(t.session.currentNoticeNumber, 0);
}

// DataNumber 1 reopens the first field, where 0 leaves for the menu at once. The stored notice
// survives because the correction is not written before it is confirmed.
TEST(CaptureCycle, ZeroWhileCorrectingTheFirstFieldKeepsTheStoredNotice) {
  TestSession t(TinyProfile(), Keys("13\rS\r") + kStoredHeader + Keys("2\rN1\r0\r19\r"));
  t.OpenWorkFile(kFourWithFourthDeleted);
  ASSERT_TRUE(Menu(t));
  EXPECT_EQ(t.WorkFileBytes(), kFourWithFourthDeleted);
}

// 32767 is the largest value of the signed 16-bit count, so one more notice could not be counted.
// The refusal has to come before the first field is offered, or the operator would type a notice
// that cannot be kept.
TEST(CaptureCycle, FullWorkFileRefusesAnotherNoticeBeforeItIsTyped) {
  {
    TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader);
    t.OpenWorkFile(FileOf(32767));
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(20, 2, 62), "ERROR : El archivo ya tiene 32767 avisos; no cabe ninguno mas.");
    EXPECT_EQ(t.vm.screen.Attr(20, 2), platform::kHighlightAttribute);
    EXPECT_EQ(t.At(21, 2, 58), " Oprima cualquier tecla para regresar al MENU DE OPCIONES ");
    // 32,767 needs six characters in a field of five, so it is printed whole behind a % sign, as
    // BASIC's PRINT USING does. The seven characters run from column 74 to 80 and just fit the
    // row.
    EXPECT_EQ(t.At(22, 74, 7), "%32,767");
    EXPECT_EQ(t.At(4, 43, 3), "   ");  // no field was offered
  }
  {
    TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader + Keys("x") + Keys("19\r"));
    t.OpenWorkFile(FileOf(32767));
    ASSERT_TRUE(Menu(t));  // any key goes back to the menu
    EXPECT_EQ(t.WorkFileBytes(), FileOf(32767));
    EXPECT_EQ(t.session.recordCount, 32768);
  }
}

// A count the file cannot be right about: larger than the records it holds
// (a file cut short, a count damaged on the disk), or below 0 (0xFFFF).
TEST(CaptureCycle, ACountLargerThanTheFileGoesOnRightAfterTheLastWholeRecord) {
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"a count of 500 over two notices", FileWith(500, {"2222222222A", "3333333333B"})},
      {"a count of 3 over two notices and half a third", FileWith(3, {"2222222222A", "3333333333B"}) + "4444"},
      {"a count of -1 over two notices", FileWith(-1, {"2222222222A", "3333333333B"})},
  };
  // Each file holds two whole records, so the new notice becomes number 3 and the stored count
  // becomes 3, whatever it said before. In the second case the notice must overwrite the four
  // stray bytes; written after them, it would lie out of step with the record length.
  for (const auto& c : cases) {
    TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader + Keys("5555555555\rE\rS") + kLeave);
    t.OpenWorkFile(c.file);
    ASSERT_TRUE(Menu(t)) << c.what << t.vm.screen.Dump();
    EXPECT_EQ(t.WorkFileBytes(), FileWith(3, {"2222222222A", "3333333333B", "5555555555E"})) << c.what;
  }
}

TEST(CaptureCycle, ACountBelowZeroOverAFullFileIsToldBeforeAnyTypingAndFitsItsField) {
  std::string file = FileOf(40000);
  // The count is stored low byte first, so 40 9C is 0x9C40 = 40,000, and 40,000 - 65,536 =
  // -25,536.
  file[46] = static_cast<char>(0x40);  // 40,000 does not fit the signed count: it reads -25,536
  file[47] = static_cast<char>(0x9C);
  TestSession t(TinyProfile(), Keys("12\rS\r") + kStoredHeader);
  t.OpenWorkFile(file);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(20, 2, 62), "ERROR : El archivo ya tiene 32767 avisos; no cabe ninguno mas.");
  EXPECT_EQ(t.At(4, 43, 3), "   ");  // no field was offered
  // The count shown is held to 32,767. Printed as it reads, %-25,536 would take eight characters
  // from column 74 and run past column 80 into row 23.
  EXPECT_EQ(t.At(22, 74, 7), "%32,767");
  EXPECT_EQ(t.At(23, 1, 10), "  NOMBRE :") << "the count stays on its own row";
}

// Another program's confirmation: two rows higher, one-digit DataNumbers, and a
// number above the highest asked again instead of storing.
TEST(CaptureCycle, ProfileShapesTheConfirmation) {
  ProgramProfile p = TinyProfile();
  p.noticeConfirmation = {.text = {16, 19, "DATOS CORRECTOS ? [S/N] :[ ]"}, .beep = true, .clears = true};
  p.dataNumberQuestion = {.text = {16, 17, "NUMERO DE DATO A CORREGIR : ( )"}};
  p.dataNumberHint = {17, 11, " ANOTAR : Numero de dato de 1 a 2 "};
  p.dataNumberDigits = 1;
  p.dataNumberAboveHighestAsksAgain = true;
  {
    TestSession t(p, Keys("12\rS\r") + kStoredHeader + Keys("2222222222\rA\r") + Keys("N9\r"));
    t.OpenWorkFile(FileWith(0, {}));
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(4, 39, 4), "(1) ");
    EXPECT_EQ(t.At(5, 39, 4), "(2) ");
    EXPECT_EQ(t.At(16, 17, 31), "NUMERO DE DATO A CORREGIR : ( )");  // 9 is asked again
    EXPECT_EQ(t.At(17, 11, 34), " ANOTAR : Numero de dato de 1 a 2 ");
  }
  TestSession t(p, Keys("12\rS\r") + kStoredHeader + Keys("2222222222\rA\r") + Keys("N9\r2\rB\rS") + kLeave);
  t.OpenWorkFile(FileWith(0, {}));
  ASSERT_TRUE(Menu(t)) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), FileWith(1, {"2222222222B"}));
}

TEST(CaptureCycle, ProfilePlacesTheCorrectionTexts) {
  ProgramProfile p = TinyProfile();
  p.correctionTitle = {3, 25, "      ( 13 ).- CORRECCION   "};
  p.correctionReturnHint = {16, 16, " ANOTAR : 9999 para regresar al MENU DE OPCIONES "};
  p.correctionDeletedLine = {14, 20, "YA FUE DADO DE BAJA"};
  p.correctionStatusLabel = {23, 42, "NO. DE REGISTRO A CORREGIR :"};
  TestSession t(p, Keys("13\rS\r") + kStoredHeader + Keys("4\r"));
  t.OpenWorkFile(kFourWithFourthDeleted);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.At(3, 25, 28), "      ( 13 ).- CORRECCION   ");
  EXPECT_EQ(t.At(16, 16, 49), " ANOTAR : 9999 para regresar al MENU DE OPCIONES ");
  EXPECT_EQ(t.Row(17), Pad("", 80));
  EXPECT_EQ(t.Row(14), Pad("                   EL REGISTRO NO. 4 YA FUE DADO DE BAJA", 80));
  t.vm.keyboard.Type(Keys("2\r"));
  EXPECT_FALSE(t.Run([](CaptureSession& s) { CaptureCycle(s); }));
  EXPECT_EQ(t.At(23, 42, 39), "NO. DE REGISTRO A CORREGIR :" + std::string(4, ' ') + "    2" + "  ");
  EXPECT_EQ(t.Row(16), Pad("", 80));
}

}  // namespace
}  // namespace core
