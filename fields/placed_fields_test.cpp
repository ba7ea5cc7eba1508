// The notice-field routines that take their place: what each stores, and that a
// place given moves its frame, hint and error message.
#include <gtest/gtest.h>

#include "fields/notice_fields.h"
#include "fields/test_screen_fixture.h"

namespace fields {
namespace {

using testing::Keys;
using testing::Pad;
using testing::ScreenRun;
using testing::Shown;

TEST(PlacedFields, EachStoresItsValueAsTheRecordHoldsIt) {
  console::EntryAnswer entry;
  const struct {
    const char* what;
    platform::KeyScript keys;
    std::function<std::string(console::Console&)> field;
    std::string stored;
    int bells;
  } cases[] = {
      {"a social security number of ten digits", Keys("1234567890\r"),
       [](console::Console& c) { return SocialSecurityNumberField(c, {.row = 4}); }, "1234567890", 1},
      {"0 leaves the notice", Keys("0\r"), [](console::Console& c) { return SocialSecurityNumberField(c, {.row = 4}); },
       "0", 1},
      {"a wrong check digit is asked again", Keys("4\r3\r"),
       [&](console::Console& c) { return CheckDigitField(c, entry, {.row = 5}, "1234567890"); }, "3", 2},
      {"an empty population key stays empty", Keys("\r"),
       [&](console::Console& c) { return PopulationKeyField(c, entry, {.row = 6}); }, "", 0},
      {"a short worker key keeps its spaces", Keys("K-1\r"),
       [&](console::Console& c) { return WorkerKeyField(c, entry, {.row = 10}); }, Pad("K-1", 10), 1},
      {"reduced week 7 is refused, 0 taken", Keys("7\r0\r"),
       [&](console::Console& c) { return ReducedWeekField(c, entry, {.row = 14}); }, "0", 2},
      {"a UMF of one digit is zero-filled", Keys("7\r"),
       [&](console::Console& c) { return UmfField(c, entry, {.row = 15}); }, "007", 1},
  };
  for (const auto& c : cases) {
    ScreenRun run(c.keys, 1, 1);
    EXPECT_EQ(run.Run(c.field), c.stored) << c.what;
    EXPECT_EQ(run.Bells(), c.bells) << c.what;
  }
}

TEST(PlacedFields, APlaceGivenMovesTheFrameHintAndErrorMessage) {
  console::EntryAnswer entry;
  ScreenRun run(Keys("9\r"), 1, 1);
  const FieldPlace place{.row = 9, .frame = ":[ * ]", .hintColumn = 30, .hint = "OTRA AYUDA", .errorRow = 21};
  EXPECT_FALSE(run.Run([&](console::Console& c) { return ReducedWeekField(c, entry, place); }));
  EXPECT_EQ(run.vm.screen.Text(9, 43, 6), ":[ 9 ]");
  run.ExpectMessage(18, 30, "OTRA AYUDA");
  run.ExpectMessage(21, 11, "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.");
  EXPECT_EQ(run.Row(20), std::string(80, ' '));

  // A hint on another row leaves row 18 as it was.
  ScreenRun moved(Keys("K\r"), 1, 1);
  console::WriteAt(moved.console, 18, 1, "SIGUE AQUI");
  EXPECT_EQ(moved.Run([&](console::Console& c) {
    return WorkerKeyField(c, entry, {.row = 11, .hintColumn = 10, .hint = "CLAVE", .hintRow = 16});
  }),
            Pad("K", 10));
  moved.ExpectMessage(16, 10, "CLAVE");
  EXPECT_EQ(moved.Row(18).substr(0, 10), "SIGUE AQUI");
}

// With no keys typed, the empty picture of ten cells is still in its frame: 3 + 10 + 2 = 15
// columns.
TEST(PlacedFields, WithoutAPlaceTheUsualFrameAndHintShow) {
  ScreenRun run({}, 1, 1);
  EXPECT_FALSE(run.Run([](console::Console& c) { return SocialSecurityNumberField(c, {.row = 4}); }));
  EXPECT_EQ(run.vm.screen.Text(4, 43, 15), Shown(":[ ░░░░░░░░░░ ]"));
  run.ExpectMessage(18, 2, Shown("ANOTAR : Número de Seguridad Social asignado por el ZEVO,  "));
  EXPECT_EQ(run.CursorColumn(), 46);
}

// The accept function here turns down one date, 31 February 1996 written as day, month and year.
// In the second case both Enters meet a blank common date of eight spaces, so the field asks a
// third time, the keys run out and no value comes back; that makes at least three bells.
TEST(MovementDateField, EnterTakesTheCommonDateOrIsAskedAgainAndATypedDateMustPass) {
  const auto accept = [](std::string_view date) { return date != "31021996"; };
  const struct {
    const char* what;
    platform::KeyScript keys;
    std::string commonDate;
    std::optional<std::string> stored;
    int bells;
  } cases[] = {
      {"enter takes the common date", Keys("\r"), "15011996", "15011996", 1},
      {"enter without a common date asks again", Keys("\r\r"), std::string(8, ' '), std::nullopt, 3},
      {"a refused date is asked again", Keys("31021996\r01021996\r"), std::string(8, ' '), "01021996", 2},
  };
  for (const auto& c : cases) {
    console::EntryAnswer entry;
    ScreenRun run(c.keys, 1, 1);
    const FieldPlace place{.row = 16, .hintColumn = 7, .hint = " Fecha del aviso "};
    EXPECT_EQ(run.Run([&](console::Console& con) {
      return MovementDateField(con, entry, place, {19, "FECHA DE MOVIMIENTO"}, c.commonDate, accept);
    }),
              c.stored)
        << c.what;
    // The label stands outside the frame, at its own column, and must be there whether or not a
    // date was accepted.
    EXPECT_EQ(run.vm.screen.Text(16, 19, 19), "FECHA DE MOVIMIENTO") << c.what;
    // A lower bound of one bell for each entry; further bells do not fail the case.
    EXPECT_GE(run.Bells(), c.bells) << c.what;
  }
}

}  // namespace
}  // namespace fields
