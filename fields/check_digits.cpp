#include "fields/check_digits.h"

namespace fields {
namespace {

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Weights alternate from the first digit; a product of two digits counts as
// their sum (at most 18, so 9 at most). Summed as the digits come.
struct Digits {
  explicit Digits(int firstWeight) : weight(firstWeight) {}
  void Add(int digit) {
    int product = digit * weight;
    sum += product >= 10 ? product / 10 + product % 10 : product;
    weight = 3 - weight;
  }
  int CheckDigit() const { return (10 - sum % 10) % 10; }
  int weight;
  int sum = 0;
};

}  // namespace

int RegistrationCheckDigit(std::string_view registration) {
  Digits digits(2);
  if (!registration.empty()) {
    char first = registration[0];
    // A letter stands for two digits, A = 10 to Z = 35; a digit gets a 0 in front.
    int value = first >= 'A' && first <= 'Z' ? first - 'A' + 10 : DigitValue(first);
    digits.Add(value / 10);
    digits.Add(value % 10);
    registration.remove_prefix(1);
  }
  for (char c : registration) digits.Add(DigitValue(c));
  return digits.CheckDigit();
}

int SocialSecurityCheckDigit(std::string_view socialSecurity) {
  Digits digits(1);
  for (char c : socialSecurity) digits.Add(DigitValue(c));
  return digits.CheckDigit();
}

}  // namespace fields
