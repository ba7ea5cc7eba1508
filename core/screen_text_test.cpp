/*
 * Checks the drawing helpers and the S/N question on a virtual machine, with scripted keys in
 * place of an operator and the screen's cells, colours and bell count read back afterwards.
 */
#include "core/screen_text.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_machine.h"

namespace core {
namespace {

using platform::Keys;
using platform::VirtualMachine;

// A wider blank, as in "(  )", still gives its first cell: 17 + 28 + 1 = 46, the same as for "(
// )".
TEST(AnswerColumn, IsTheBlankInsideThePromptsLastBrackets) {
  const struct {
    PlacedText prompt;
    int column;
  } cases[] = {
      {{20, 20, "CONFIRMA OPCION SELECCIONADA ? (S/N) : ( )"}, 60},
      {{21, 33, "Confirma INICIO ? (S/N) : ( )"}, 60},
      {{16, 15, "FECHA CORRECTA ? (S/N) :[ ]"}, 40},
      {{12, 9, "DESEA CORREGIR DATOS ? (S/N) : ( )"}, 41},
      {{18, 17, "NUMERO DE DATO A CORREGIR : (  )"}, 46},
      {{16, 17, "NUMERO DE DATO A CORREGIR : ( )"}, 46},
  };
  for (const auto& c : cases) EXPECT_EQ(AnswerColumn(c.prompt), c.column) << c.prompt.text;
}

TEST(AskSOrN, AsksAgainUntilSOrNAndBeepsEachTime) {
  // Three tries: a wrong letter, a bare Enter and a lower-case n. Each one writes the prompt
  // again, hence three bells.
  VirtualMachine vm(Keys("x\r\rn\r"));
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_EQ(AskSOrN(con, {21, 33, "Confirma INICIO ? (S/N) : ( )"}, true), 'N');
  EXPECT_EQ(vm.screen.bells, 3);
  EXPECT_EQ(vm.screen.Text(21, 33, 29), "Confirma INICIO ? (S/N) : (N)");
  EXPECT_FALSE(vm.screen.Cursor().visible);
}

TEST(AskSOrN, CanAskWithoutBeeping) {
  VirtualMachine vm(Keys("s\r"));
  console::Console con(vm.screen, vm.keyboard);
  EXPECT_EQ(AskSOrN(con, {12, 9, "DESEA CORREGIR DATOS ? (S/N) :[ ]"}, false), 'S');
  EXPECT_EQ(vm.screen.bells, 0);
}

TEST(PlacedTexts, HintsAreHighlightedAndTheColourRestored) {
  VirtualMachine vm;
  console::Console con(vm.screen, vm.keyboard);
  ShowPlaced(con, {19, 11, " ANOTAR "});
  // Written straight after the hint with no colour set in between, so its normal attribute shows
  // that ShowPlaced put the colour back.
  WritePlaced(con, {19, 20, "X"});
  EXPECT_EQ(vm.screen.Attr(19, 11), platform::kHighlightAttribute);
  EXPECT_EQ(vm.screen.Attr(19, 20), platform::kNormalAttribute);
  WriteFrame(con, 4, 43, Framed("1234567890"));
  // The frame adds three characters before the value and two after it: 3 + 10 + 2 = 15.
  EXPECT_EQ(vm.screen.Text(4, 43, 15), ":[ 1234567890 ]");
  EXPECT_EQ(con.Row(), 5);  // a frame ends its line
  EXPECT_EQ(con.Column(), 1);
}

}  // namespace
}  // namespace core
