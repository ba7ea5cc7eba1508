// Test support: the employer whose notices the tests and the benchmarks capture,
// with its name padded as the header screen leaves it. Used only by tests and
// benchmarks.
#pragma once

#include "core/records.h"

namespace core::test {

inline EmployerHeader SampleEmployer(int16_t noticeCount = 0) {
  EmployerHeader h;
  h.registration = "A123456789";
  h.checkDigit = "5";
  h.name = "ACME SA                       ";
  h.guideFirst = "12";
  h.guideSecond = "400";
  h.noticeCount = noticeCount;
  return h;
}

}  // namespace core::test
