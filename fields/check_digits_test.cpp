#include "fields/check_digits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace fields {
namespace {

TEST(CheckDigits, WorkedExamples) {
  const struct {
    const char* identifier;
    int registration;  // -1 where the identifier is not a registration number
    int socialSecurity;
  } cases[] = {
      {"1234567890", 3, 3},   // a leading digit is weighted as in a social security number
      {"Z987654321", 6, -1},  // Z = 35
      {"B070512345", 0, -1},  // B = 11, a sum of 30
      {"2468013579", 5, 5},  {"0000000000", 0, 0}, {"A000000000", 8, -1},  // A = 10: only the 1 counts, doubled
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegistrationCheckDigit(c.identifier), c.registration) << c.identifier;
    if (c.socialSecurity >= 0) {
      EXPECT_EQ(SocialSecurityCheckDigit(c.identifier), c.socialSecurity) << c.identifier;
    }
  }
}

// The check digit written after the digits the sum is taken over makes a
// number that passes the credit-card test: from the right, every second digit
// doubled, nines cast out of the doubles, the total a multiple of ten.
bool PassesCardTest(const std::string& digits) {
  static const int kDoubledReduced[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
  int total = 0;
  bool doubled = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled)
    total += doubled ? kDoubledReduced[*it - '0'] : *it - '0';
  return total % 10 == 0;
}

TEST(CheckDigits, EveryRandomIdentifierPassesTheCardTestWithItsCheckDigit) {
  std::mt19937 random(1996);
  std::uniform_int_distribution<int> digit(0, 9), first(0, 35);
  for (int n = 0; n < 5000; ++n) {
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += static_cast<char>('0' + digit(random));
    int lead = first(random);  // 0-9 a digit, 10-35 a letter
    std::string registration = (lead < 10 ? std::string(1, static_cast<char>('0' + lead))
                                          : std::string(1, static_cast<char>('A' + lead - 10))) +
                               nine;
    // The letter's value as two decimal digits, a digit as 0 and itself.
    std::string expanded = (lead < 10 ? "0" : "") + std::to_string(lead) + nine;
    int registrationDigit = RegistrationCheckDigit(registration);
    ASSERT_TRUE(registrationDigit >= 0 && registrationDigit <= 9) << registration;
    EXPECT_TRUE(PassesCardTest(expanded + static_cast<char>('0' + registrationDigit))) << registration;

    std::string socialSecurity = std::string(1, static_cast<char>('0' + digit(random))) + nine;
    int socialDigit = SocialSecurityCheckDigit(socialSecurity);
    ASSERT_TRUE(socialDigit >= 0 && socialDigit <= 9) << socialSecurity;
    EXPECT_TRUE(PassesCardTest(socialSecurity + static_cast<char>('0' + socialDigit))) << socialSecurity;
    EXPECT_EQ(RegistrationCheckDigit(socialSecurity), socialDigit) << socialSecurity;
  }
}

TEST(CheckDigits, ASingleMistypedDigitChangesTheCheckDigit) {
  const std::string number = "2468013579";
  for (size_t i = 0; i < number.size(); ++i) {
    std::string mistyped = number;
    mistyped[i] = static_cast<char>('0' + (number[i] - '0' + 1) % 10);
    EXPECT_NE(SocialSecurityCheckDigit(mistyped), 5) << mistyped;
  }
}

}  // namespace
}  // namespace fields
