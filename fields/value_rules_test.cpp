#include "fields/value_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace fields {
namespace {

using platform::Cp437;

// One value and what its rule makes of it: the stored bytes when accepted, or
// the message (UTF-8 here, CP437 in the answer) when refused.
struct Case {
  std::string value;
  bool accepted;
  std::string expected;
};

void ExpectCases(ValueRule rule, const RuleContext& context, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    Verdict v = rule(c.value, context);
    EXPECT_EQ(v.accepted, c.accepted) << "'" << c.value << "'";
    if (c.accepted) {
      EXPECT_EQ(v.stored, c.expected) << "'" << c.value << "'";
      // What a rule stores it takes again unchanged: a stored notice passes
      // the same rules when option 2 checks it.
      Verdict again = rule(v.stored, context);
      EXPECT_TRUE(again.accepted) << "'" << v.stored << "'";
      EXPECT_EQ(again.stored, v.stored) << "'" << v.stored << "'";
    }
    else
      EXPECT_EQ(v.message, Cp437(c.expected)) << "'" << c.value << "'";
  }
}

const std::string kRefused = "ERROR : Caracter no admitido en este campo.";
const std::string kTooLong = "ERROR : El dato es mas largo que su campo.";
const std::string kEmpty = "ERROR :Campo Vacío. Es Necesaria la Captura.";

TEST(ValueRules, SocialSecurityNumberIsTenDigits) {
  ExpectCases(SocialSecurityNumberRule, {},
              {{"1234567890", true, "1234567890"},
               {"0000000000", true, "0000000000"},
               {"123456789", false, " ERROR : Numero de Seguridad Social Incompleto."},
               {"", false, " ERROR : Numero de Seguridad Social Incompleto."},
               {"12345678901", false, kTooLong},
               {"12345A7890", false, kRefused},
               {std::string("12345\0" "7890", 10), false, kRefused},
               {"          ", false, kRefused}});
}

TEST(ValueRules, CheckDigitsAreTheComputedOnes) {
  const std::string wrong = "ERROR : El Digito Verificador anotado es incorrecto, anote nuevamente.";
  ExpectCases(SocialSecurityCheckDigitRule, {.socialSecurity = "1234567890"},
              {{"3", true, "3"}, {"4", false, wrong}, {"", false, wrong}, {"33", false, wrong}, {"A", false, wrong}});
  ExpectCases(SocialSecurityCheckDigitRule, {.socialSecurity = "2468013579"}, {{"5", true, "5"}});
  ExpectCases(RegistrationCheckDigitRule, {.socialSecurity = "Z987654321"}, {{"6", true, "6"}, {"3", false, wrong}});
}

TEST(ValueRules, PopulationKeyPositionsAndDates) {
  ExpectCases(PopulationKeyRule, {},
              {{"", true, std::string(18, ' ')},
               {std::string(18, ' '), true, std::string(18, ' ')},
               {"GARC800101HDFRRN09", true, "GARC800101HDFRRN09"},
               {"garc800101mdfrrn09", true, "GARC800101MDFRRN09"},
               {"GARC000229HDFRRN09", true, "GARC000229HDFRRN09"},
               {"GARC800101HDFRRN0", false, " ERROR : La Clave Unica del Asegurado está Incompleta."},
               {"GARC800101HDFRRN091", false, kTooLong},
               {"GARC-00101HDFRRN09", false, kRefused},
               {"GA1C800101HDFRRN09", false, "ERROR :El Caracter Ubicado en la Posición No. 3 debe ser Alfabético."},
               {"GARC000101HDFRRN09", true, "GARC000101HDFRRN09"},
               {"GARCA00101HDFRRN09", false, "ERROR :En las Posiciones 5 y 6 el Año de Nacimiento es Incorrecto."},
               {"GARC801301HDFRRN09", false, "ERROR :En las Posiciones 7 y 8 el Mes Debe ser Menor o Igual a 12."},
               {"GARC800001HDFRRN09", false, "ERROR :En las Posiciones 7 y 8 el Número de Mes es Incorrecto."},
               {"GARC970229HDFRRN09", false, "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 28."},
               {"GARC800431HDFRRN09", false, "ERROR :En las Posiciones 9 y 10 el Día Debe ser Menor o Igual a 30."},
               {"GARC800100HDFRRN09", false, "ERROR :En las Posiciones 9 y 10 el Número de Día es Incorrecto."},
               {"GARC800101XDFRRN09", false, "ERROR :La Posición No. 11 de la Clave Debe Ser H (Hombre) ó M (Mujer)"}});
}

TEST(ValueRules, NamesAreTakenAsTheEditorTakesThem) {
  auto padded = [](std::string s) { return s.resize(27, ' '), s; };
  ExpectCases(RequiredNameRule, {},
              {{"GARCIA", true, padded("GARCIA")},
               {"  de la  garza ", true, padded("DE LA GARZA")},
               {Cp437("MUÑOZ"), true, padded("MU&OZ")},
               {Cp437("muñoz"), true, padded("MU&OZ")},
               {"MU&OZ", true, padded("MU&OZ")},
               {std::string(27, 'A'), true, std::string(27, 'A')},
               {std::string(28, 'A'), false, kTooLong},
               {"", false, kEmpty},
               {"   ", false, kEmpty},
               {"O'HARA", false, kRefused},
               {"GARCIA2", false, kRefused},
               {"GAR\r\nCIA", false, kRefused}});
  ExpectCases(OptionalNameRule, {}, {{"", true, std::string(27, ' ')}, {"lopez", true, padded("LOPEZ")}});
}

TEST(ValueRules, WorkerKeyIsTenPrintableCharacters) {
  ExpectCases(WorkerKeyRule, {},
              {{"", true, std::string(10, ' ')},
               {"a-17/x", true, "A-17/X    "},
               {"1234567890", true, "1234567890"},
               {"12345678901", false, kTooLong},
               {"AB\tC", false, kRefused},
               {Cp437("Ñ"), false, kRefused}});
}

TEST(ValueRules, SalaryAndCodes) {
  ExpectCases(DailySalaryRule, {},
              {{"008500", true, "008500"},
               {"000001", true, "000001"},
               {"000000", false, "ERROR : El Salario debe ser mayor de cero, anote nuevamente."},
               {"0085.0", false, kRefused},
               {"8500", false, kTooLong}});
  const std::string worker = "ERROR : El Tipo de Trabajador debe ser 1 o 2 o 3, anote nuevamente.";
  ExpectCases(WorkerTypeRule, {},
              {{"1", true, "1"}, {"3", true, "3"}, {"0", false, worker}, {"4", false, worker},
               {"", false, kEmpty}, {"x", false, kRefused}, {"11", false, kTooLong}});
  const std::string salary = "ERROR : El Tipo de Salario debe ser 0 o 1 o 2, anote nuevamente.";
  ExpectCases(SalaryTypeRule, {}, {{"", true, "0"}, {"0", true, "0"}, {"2", true, "2"}, {"3", false, salary}});
  const std::string week = "ERROR : El Tipo de Jornada debe ser de 0 a 6, anote nuevamente.";
  ExpectCases(ReducedWeekRule, {}, {{"0", true, "0"}, {"6", true, "6"}, {"7", false, week}, {"", false, kEmpty}});
  const std::string cause = "ERROR : Causa de la baja invalida, anote nuevamente.";
  ExpectCases(TerminationCauseRule, {},
              {{"1", true, "1"}, {"6", true, "6"}, {"0", false, cause}, {"7", false, cause}});
  ExpectCases(UmfRule, {},
              {{"7", true, "007"}, {"123", true, "123"}, {"1234", false, kTooLong}, {"", false, kEmpty},
               {"1a", false, kRefused}});
}

TEST(ValueRules, MovementDateAgainstTodayAndTheCommonDate) {
  const std::string invalid = "ERROR :  Fecha invalida, anote nuevamente.";
  const RuleContext tenth{.today = {10, 1, 1996}};
  ExpectCases(MovementDateRule, tenth,
              {{"15011996", true, "15011996"},
               {"16011996", false, invalid},
               {"01011990", true, "01011990"},
               {"31121989", false, invalid},
               {"30021992", false, invalid},
               {"1501199", false, invalid},
               {"150119966", false, invalid},
               {"", false, "ERROR : Falta la Fecha de Movimiento."}});
  ExpectCases(MovementDateRule, {.today = {28, 1, 1996}},
              {{"31011996", true, "31011996"}, {"01021996", false, invalid}});
  ExpectCases(MovementDateRule, {.today = {10, 1, 1996}, .commonDate = "05011996"},
              {{"", true, "05011996"}, {"        ", true, "05011996"}, {"06011996", true, "06011996"}});
}

TEST(ValueRules, EmployerHeaderFields) {
  const std::string registration = "ERROR : El Registro Patronal debe ser una letra o un digito y nueve digitos.";
  ExpectCases(RegistrationRule, {},
              {{"1234567890", true, "1234567890"},
               {"z987654321", true, "Z987654321"},
               {"0000000000", false, registration},
               {"12345", false, registration},
               {"1A34567890", false, registration}});
  ExpectCases(EmployerNameRule, {},
              {{"Taller el Niño, S.A.", false, kRefused},
               {Cp437("Taller el Niño, S.A. - 2"), true, "TALLER EL NI&O, S.A. - 2      "},
               {"", true, std::string(30, ' ')},
               {std::string(31, 'A'), false, kTooLong}});
  ExpectCases(GuideNumberRule, {},
              {{"12-405", true, "12-405"},
               {"12x400", true, "12x400"},
               {"12-401", false, " ERROR : Anote unicamente 400, 405 o 406"},
               {"12-40", false, " ERROR : El Número Guía está Incompleto."},
               {"AB-400", false, " ERROR : El Número Guía está Incompleto."}});
}

TEST(ValueRules, AmountsInPesosAndDatesAsPayrollsWriteThem) {
  const std::string amount = "ERROR : El Salario se anota en pesos, como 85 o 1234.56 (hasta 9999.99).";
  const struct {
    std::string value;
    std::string digits;  // empty: refused
  } amounts[] = {{"85", "008500"},     {"85.5", "008550"},   {"1234.56", "123456"}, {"85,50", "008550"},
                 {"0.05", "000005"},   {"85.", "008500"},    {"9999.99", "999999"}, {"10000", ""},
                 {"1,234", ""},        {"1.2.3", ""},        {"", ""},              {".5", ""},
                 {"-85", ""},          {"85.555", ""},       {"$85", ""}};
  for (const auto& a : amounts) {
    Verdict v = SalaryInPesos(a.value);
    EXPECT_EQ(v.accepted, !a.digits.empty()) << a.value;
    EXPECT_EQ(a.digits.empty() ? v.message : v.stored, a.digits.empty() ? amount : a.digits) << a.value;
  }
  const struct {
    std::string value;
    bool accepted;
    std::string digits;
  } dates[] = {{"15011996", true, "15011996"}, {"15/01/1996", true, "15011996"}, {"", true, ""},
               {"15-01-1996", false, ""},      {"1/1/1996", false, ""},          {"150196", false, ""}};
  for (const auto& d : dates) {
    Verdict v = DateDigits(d.value);
    EXPECT_EQ(v.accepted, d.accepted) << d.value;
    if (d.accepted) {
      EXPECT_EQ(v.stored, d.digits) << d.value;
    }
  }
}

}  // namespace
}  // namespace fields
