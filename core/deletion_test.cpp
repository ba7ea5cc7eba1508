#include "core/deletion.h"

#include <gtest/gtest.h>

#include "core/capture_menu.h"
#include "core/test_session.h"

namespace core {
namespace {

using test::HeaderBytes;
using test::Keys;
using test::Pad;
using test::TestSession;
using test::TinyProfile;

std::string FileWith(int count, std::initializer_list<std::string_view> notices) {
  std::string bytes = HeaderBytes("12345678903EMPRESA", "12400", count);
  for (auto n : notices) bytes += Pad(n, kRecordLength);
  return bytes;
}

const std::string kThree = FileWith(3, {"1111111111APEREZ", "2222222222BGOMEZ", "3333333333CRUIZ"});

bool Deletion(TestSession& t) {
  return t.Run([](CaptureSession& s) { RecordDeletion(s); });
}

TEST(RecordDeletion, ScreenShowsTheChosenNoticeAndAsks) {
  TestSession t(TinyProfile(), Keys("2\r"));
  t.OpenWorkFile(kThree);
  EXPECT_FALSE(Deletion(t));
  EXPECT_EQ(t.Row(1), Pad(Pad("     PRUEBA", 26) + "AVISOS DE PRUEBA", 69) + "28-01-1996" + " ");
  EXPECT_EQ(t.At(2, 27, 33), "OPCION 1:CAPTURA DE INFORMACION  ");
  EXPECT_EQ(t.At(3, 27, 33), "( 14 ).- ELIMINACION DE REGISTROS");
  EXPECT_EQ(t.Row(4), Pad("", 80));
  EXPECT_EQ(t.At(6, 43, 14), ": (2222222222)");
  EXPECT_EQ(t.Row(16), Pad("                  ELIMINAS ESTE REGISTRO ? (S/N) : ( )", 80));
  EXPECT_EQ(t.Row(17), Pad("", 80));
}

TEST(RecordDeletion, NumberQuestionNamesTheCountAndTheWayBack) {
  TestSession t(TinyProfile(), Keys("4\r0\r"));
  t.OpenWorkFile(kThree);
  EXPECT_FALSE(Deletion(t));
  EXPECT_EQ(t.Row(4), Pad("         ANOTAR EL NUMERO DE REGISTRO A ELIMINAR (de 1 a    3) : (    )", 80));
  EXPECT_EQ(t.At(16, 16, 49), " ANOTAR : 9999 para regresar al MENU DE OPCIONES ");
  EXPECT_EQ(t.vm.screen.Attr(16, 16), platform::kHighlightAttribute);
  EXPECT_EQ(t.Row(14), Pad("", 80));  // out of range: asked again without a message
  EXPECT_EQ(t.vm.screen.bells, 3);
}

TEST(RecordDeletion, MarksTheNoticeAndKeepsItsPlace) {
  TestSession t(TinyProfile(), Keys("2\rS\r") + Keys("2\r"));
  t.OpenWorkFile(kThree);
  EXPECT_FALSE(Deletion(t));
  EXPECT_EQ(t.WorkFileBytes(), FileWith(3, {"1111111111APEREZ", "           GOMEZ", "3333333333CRUIZ"}));
  EXPECT_EQ(t.Row(14), Pad("                     EL REGISTRO NO. 2 YA FUE DADO DE BAJA", 80));
  EXPECT_EQ(t.vm.screen.Attr(14, 22), platform::kHighlightAttribute);
  EXPECT_EQ(t.At(4, 67, 4), "    ");  // and the number is asked again
}

TEST(RecordDeletion, AnythingButSLeavesTheNotice) {
  // A plain no, an empty answer and a wrong letter must all leave the file the same byte for byte.
  for (const char* answer : {"N\r", "\r", "X\r"}) {
    TestSession t(TinyProfile(), Keys("3\r") + Keys(answer) + Keys("9999\r"));
    t.OpenWorkFile(kThree);
    ASSERT_TRUE(Deletion(t));
    EXPECT_EQ(t.WorkFileBytes(), kThree) << answer;
  }
}

TEST(RecordDeletion, DeletedNoticesCanStillBeCountedAndOthersCorrected) {
  // Delete 2 through the menu, then correct 3 by its old number.
  TestSession t(TinyProfile(), Keys("14\rS\r2\rS\r9999\r") + Keys("13\rS\rSN") + Keys("2\r3\rN2\rZ\rS9999\r19\r"));
  t.OpenWorkFile(kThree);
  ASSERT_TRUE(t.Run([](CaptureSession& s) { CaptureMenu(s); })) << t.vm.screen.Dump();
  EXPECT_EQ(t.WorkFileBytes(), FileWith(3, {"1111111111APEREZ", "           GOMEZ", "3333333333ZRUIZ"}));
}

TEST(DeletionScreenName, JoinsTheNamesWithoutTheirPadding) {
  const struct {
    const char* paternal;
    const char* maternal;
    const char* given;
    const char* shown;
  } cases[] = {
      {"PEREZ", "", "JUAN", "PEREZ  JUAN"},
      {"PE&A", "LOPEZ", "MARIA JOSE", "PE&A LOPEZ MARIA JOSE"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZA", "BB", "CC", "ABCDEFGHIJKLMNOPQRSTUVWXYZA"},
      {"GARCIA", "HERNANDEZ", "MAXIMILIANO", "GARCIA HERNANDEZ MAXIMILIAN"},
  };
  for (const auto& c : cases) {
    Record n;
    n.Set(notice::kPaternal, c.paternal);
    n.Set(notice::kMaternal, c.maternal);
    n.Set(notice::kGiven, c.given);
    EXPECT_EQ(DeletionScreenName(n), c.shown);
  }
}

}  // namespace
}  // namespace core
