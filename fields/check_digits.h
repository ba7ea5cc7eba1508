// Modulus-10 check digits of the employer registration number and the social
// security number, weights 1 and 2 alternating.
#pragma once

#include <string_view>

namespace fields {

// A letter or digit and nine digits; returns 0-9. Anything else counts as a 0.
int RegistrationCheckDigit(std::string_view registration);
// Ten digits; returns 0-9.
int SocialSecurityCheckDigit(std::string_view socialSecurity);

}  // namespace fields
