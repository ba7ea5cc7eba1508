#include "core/formats.h"

#include <gtest/gtest.h>

#include <climits>

namespace core {
namespace {

TEST(Using, NumberFieldsRightAlignAndMarkWhatDoesNotFit) {
  static const struct {
    std::string_view pattern;
    long value;
    std::string_view printed;
  } cases[] = {
      {"####", 7, "   7"},
      {"####", 9999, "9999"},
      {"####", 10000, "%10000"},        // too wide: whole, after a "%"
      {"####", -12, " -12"},            // the sign takes a digit position
      {"####", -1234, "%-1234"},
      {"###", 0, "  0"},
      {"#,###", 1, "    1"},
      {"#,###", 999, "  999"},
      {"#,###", 1000, "1,000"},
      {"#,###", 32767, "%32,767"},
      {"##,###,###", 1234567, " 1,234,567"},
      {"HOJA No.:###", 12, "HOJA No.: 12"},
      {"###, ", 5, "  5, "},            // a comma after the field is printed as it stands
  };
  for (const auto& c : cases) EXPECT_EQ(Using(c.pattern, {c.value}), c.printed) << c.pattern << " " << c.value;
}

TEST(Using, TextFieldsTakeWholeTextsOrFixedWidths) {
  static const struct {
    std::string_view pattern;
    std::string_view value;
    std::string_view printed;
  } cases[] = {
      {"&", "GARCIA, \"EL\" ", "GARCIA, \"EL\" "},  // whole text, commas and quotes untouched
      {"&", "", ""},
      {"\\  \\", "400", "400 "},            // a backslash pair of four columns pads
      {"\\  \\", "123456", "1234"},         // and cuts
      {"\\\\", "AB", "AB"},                 // the narrowest pair is two columns
      {"A\\B\\", "x", "A\\B\\"},            // a pair with a letter between is plain text
      {"\\ ", "x", "\\ "},                  // a lone backslash is plain text
      {"NOMBRE : &  ", "ACME", "NOMBRE : ACME  "},  // trailing spaces are kept
  };
  for (const auto& c : cases) EXPECT_EQ(Using(c.pattern, {c.value}), c.printed) << c.pattern;
}

TEST(Using, FillsSeveralFieldsInOrder) {
  EXPECT_EQ(Using("&     &     &        &", {"1234567890", "5", "PEREZ", "3"}),
            "1234567890     5     PEREZ        3");
  EXPECT_EQ(Using("           NUMERO DE GUIA : &-&     ", {"12", "400"}), "           NUMERO DE GUIA : 12-400     ");
  EXPECT_EQ(Using("####  \\        \\|", {51L, "GARCIA LOPEZ"}), "  51  GARCIA LOP|");
}

TEST(Using, StopsAtTheFirstFieldWithoutAValue) {
  EXPECT_EQ(Using("A: & B: & C", {"1"}), "A: 1 B: ");
  EXPECT_EQ(Using("NO FIELDS", {}), "NO FIELDS");
  EXPECT_EQ(Using("& only", {"x", "ignored"}), "x only");
}

TEST(Using, MismatchedValuesStillPrint) {
  EXPECT_EQ(Using("[###]", {"AB"}), "[AB]");
  EXPECT_EQ(Using("[&]", {42L}), "[ 42 ]");
}

TEST(Using, NegativeNumbersTakeTheirCommasAfterTheSign) {
  EXPECT_EQ(Using("#,###", {-1234L}), "%-1,234");
  EXPECT_EQ(Using("##,###", {-1234L}), "-1,234");
#if LONG_MAX > 2147483647L
  // Where long holds more than 32 bits (not on Windows), its lowest value too.
  EXPECT_EQ(Using("#,###,###,###,###,###,###", {-9223372036854775807L - 1}), "%-9,223,372,036,854,775,808");
  EXPECT_EQ(PlainNumber(-9223372036854775807L - 1), "-9223372036854775808 ");
#endif
}

TEST(Using, AppendsAfterWhatTheLineAlreadyHolds) {
  std::string line = "  51";
  AppendUsing(line, "  \\   \\ ###", {"GARCIA", 7L});
  AppendFixed(line, "LOPEZ", 3);
  AppendFixed(line, "X", 0);
  EXPECT_EQ(line, "  51  GARCI   7LOP");
  AppendUsing(line, "|& &", {"A"});  // stops at the field without a value, as Using does
  EXPECT_EQ(line, "  51  GARCI   7LOP|A ");
}

TEST(PlainNumber, TakesASignPositionAndATrailingSpace) {
  EXPECT_EQ(PlainNumber(7), " 7 ");
  EXPECT_EQ(PlainNumber(0), " 0 ");
  EXPECT_EQ(PlainNumber(-7), "-7 ");
  EXPECT_EQ(PlainNumber(32767), " 32767 ");
}

TEST(Fixed, PadsOrCuts) {
  EXPECT_EQ(Fixed("ACME", 6), "ACME  ");
  EXPECT_EQ(Fixed("ACME SA DE CV", 4), "ACME");
  EXPECT_EQ(Fixed("", 3), "   ");
  EXPECT_EQ(Fixed("X", 0), "");
}

TEST(ZeroFilled, PrefixesZerosUpToTheWidth) {
  EXPECT_EQ(ZeroFilled(7, 6), "000007");
  EXPECT_EQ(ZeroFilled(1234, 6), "001234");
  EXPECT_EQ(ZeroFilled(0, 6), "000000");
  EXPECT_EQ(ZeroFilled(32767, 6), "032767");
  EXPECT_EQ(ZeroFilled(1234567, 6), "1234567");
  EXPECT_EQ(ZeroFilled(-5, 3), "000");
}

}  // namespace
}  // namespace core
