#include "fields/check_digits.h"

#include <vector>

namespace fields {
namespace {

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// Weights alternate from the first digit; a product of two digits counts as
// their sum (at most 18, so 9 at most).
int CheckDigitOf(const std::vector<int>& digits, int firstWeight) {
  int sum = 0;
  int weight = firstWeight;
  for (int digit : digits) {
    int product = digit * weight;
    sum += product >= 10 ? product / 10 + product % 10 : product;
    weight = 3 - weight;
  }
  return (10 - sum % 10) % 10;
}

}  // namespace

int RegistrationCheckDigit(std::string_view registration) {
  std::vector<int> digits;
  if (!registration.empty()) {
    char first = registration[0];
    // A letter stands for two digits, A = 10 to Z = 35; a digit gets a 0 in front.
    int value = first >= 'A' && first <= 'Z' ? first - 'A' + 10 : DigitValue(first);
    digits.push_back(value / 10);
    digits.push_back(value % 10);
    registration.remove_prefix(1);
  }
  for (char c : registration) digits.push_back(DigitValue(c));
  return CheckDigitOf(digits, 2);
}

int SocialSecurityCheckDigit(std::string_view socialSecurity) {
  std::vector<int> digits;
  for (char c : socialSecurity) digits.push_back(DigitValue(c));
  return CheckDigitOf(digits, 1);
}

}  // namespace fields
