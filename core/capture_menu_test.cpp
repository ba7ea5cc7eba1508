#include "core/capture_menu.h"

#include <gtest/gtest.h>

#include "core/test_session.h"

namespace core {
namespace {

using test::HeaderBytes;
using test::Keys;
using test::Pad;
using test::TestSession;
using test::TinyProfile;

const std::string kHeader = HeaderBytes("12345678903EMPRESA", "12400", 1);
const std::string kNotice = Pad("11111111111", kRecordLength);

// False means the menu did not return: the keys ran out while it, or a screen it opened, was
// waiting for one more.
bool Menu(TestSession& t) {
  return t.Run([](CaptureSession& s) { CaptureMenu(s); });
}

TEST(CaptureMenu, ShowsItsOptionsAndEndsWithNineteen) {
  TestSession t(TinyProfile(), Keys("19\r"));
  t.OpenWorkFile(kHeader);
  ASSERT_TRUE(Menu(t));
  const std::string expected[] = {
      Pad(Pad("     PRUEBA", 24) + "AVISOS DE PRUEBA", 69) + "28-01-1996",
      "                        OPCION 1: CAPTURA DE INFORMACION",
      "",
      "",
      std::string(25, ' ') + " MENU DE OPCIONES EN CAPTURA: ",
      "",
      "",
      "                            (11).-  INICIA CAPTURA",
      "",
      "                            (12).-  CONTINUA CAPTURA",
      "",
      "                            (13).-  CORRIGE CAPTURA",
      "",
      "                            (14).-  ELIMINA REGISTRO",
      "",
      "                            (19).-  FINAL DE CAPTURA",
      "",
      "                    SELECCIONE LA OPCION DESEADA (nn) : (19)",
  };
  for (int row = 1; row <= 18; ++row) EXPECT_EQ(t.Row(row), Pad(expected[row - 1], 80)) << "row " << row;
  EXPECT_EQ(t.vm.screen.Attr(5, 26), platform::kHighlightAttribute);
  EXPECT_EQ(t.vm.screen.Attr(8, 29), platform::kNormalAttribute);
  EXPECT_FALSE(t.workFile.IsOpen());
  EXPECT_EQ(t.vm.files.OpenCount(), 0u);
}

TEST(CaptureMenu, UnknownOptionsAreReportedOnRowTwentyTwo) {
  for (const char* option : {"0", "10", "15", "18", "99"}) {
    TestSession t(TinyProfile(), Keys(option) + Keys("\r"));
    t.OpenWorkFile(kHeader);
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.At(22, 11, 60), "ERROR :  No existe la Opcion seleccionada, anote nuevamente.") << option;
    EXPECT_EQ(t.vm.screen.Attr(22, 11), platform::kHighlightAttribute);
    EXPECT_EQ(t.At(20, 1, 80), Pad("", 80));
  }
}

TEST(CaptureMenu, OptionsNeedTheRecordsTheyWorkOn) {
  const struct {
    int notices;  // -1: an empty work file
    const char* option;
    bool allowed;
  } cases[] = {
      {-1, "11", true}, {-1, "12", false}, {-1, "13", false}, {-1, "14", false}, {0, "12", true},
      {0, "13", false}, {0, "14", false},  {1, "13", true},   {1, "14", true},
  };
  for (const auto& c : cases) {
    TestSession t(TinyProfile(), Keys(c.option) + Keys("\rS\r"));
    std::string bytes;
    if (c.notices >= 0) bytes = kHeader + std::string(static_cast<size_t>(c.notices) * kRecordLength, 'n');
    t.OpenWorkFile(bytes);
    EXPECT_FALSE(Menu(t));
    const std::string where = std::string("option ") + c.option + " with " + std::to_string(c.notices);
    if (c.allowed) {
      EXPECT_EQ(t.At(20, 1, 80), Pad("", 80)) << where;
      const bool deletion = std::string(c.option) == "14";
      EXPECT_EQ(t.At(deletion ? 3 : 4, deletion ? 27 : 25, 6), deletion ? "( 14 )" : " DATOS") << where;
      continue;
    }
    EXPECT_EQ(t.Row(20), Pad("                  ERROR :  No existe informacion anterior.", 80)) << where;
    EXPECT_EQ(t.Row(21), Pad("                           Debe seleccionar OPCION (11) o (19)", 80)) << where;
    EXPECT_EQ(t.vm.screen.Attr(20, 19), platform::kHighlightAttribute);
    EXPECT_EQ(t.vm.screen.Attr(20, 28), platform::kNormalAttribute);
    EXPECT_EQ(t.At(18, 58, 2), "  ") << where;  // asked again
  }
}

TEST(CaptureMenu, NewCaptureOverDataAsksBeforeDiscarding) {
  {
    TestSession t(TinyProfile(), Keys("11\rS\rN\r19\r"));
    t.OpenWorkFile(kHeader + kNotice);
    ASSERT_TRUE(Menu(t));
    EXPECT_EQ(t.WorkFileBytes(), kHeader + kNotice);
  }
  {
    TestSession t(TinyProfile(), Keys("11\rS\rX\r"));
    t.OpenWorkFile(kHeader + kNotice);
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.Row(20), Pad("                   PRECAUCION : Existe informacion anterior.", 80));
    EXPECT_EQ(t.vm.screen.Attr(20, 20), platform::kHighlightAttribute);
    EXPECT_EQ(t.vm.screen.Attr(20, 33), platform::kNormalAttribute);
    EXPECT_EQ(t.At(21, 33, 29), "Confirma INICIO ? (S/N) : ( )");  // asked again after X
    EXPECT_EQ(t.WorkFileBytes(), kHeader + kNotice);
  }
  {
    TestSession t(TinyProfile(), Keys("11\rS\rS\r"));
    t.OpenWorkFile(kHeader + kNotice);
    EXPECT_FALSE(Menu(t));
    EXPECT_EQ(t.WorkFileBytes(), "");  // emptied before the header screen
    EXPECT_EQ(t.session.recordCount, 0);
    EXPECT_EQ(t.At(4, 25, 32), " DATOS GENERALES DE LA EMPRESA: ");
  }
}

TEST(CaptureMenu, OptionNotConfirmedRedrawsTheMenu) {
  TestSession t(TinyProfile(), Keys("12\rQ\rN\r"));
  t.OpenWorkFile(kHeader);
  EXPECT_FALSE(Menu(t));
  EXPECT_EQ(t.Row(20), Pad("", 80));
  EXPECT_EQ(t.At(18, 21, 40), "SELECCIONE LA OPCION DESEADA (nn) : (  )");
  EXPECT_EQ(t.WorkFileBytes(), kHeader);
}

// Enter alone in the first header field leaves that screen. Nothing has been written by then, so
// the new work file is still empty when 19 ends the menu.
TEST(CaptureMenu, LeavingTheHeaderScreenComesBackToTheMenu) {
  TestSession t(TinyProfile(), Keys("11\rS\r\r19\r"));
  t.OpenWorkFile();
  ASSERT_TRUE(Menu(t));
  EXPECT_EQ(t.WorkFileBytes(), "");
  EXPECT_EQ(t.At(5, 26, 30), " MENU DE OPCIONES EN CAPTURA: ");
}

}  // namespace
}  // namespace core
