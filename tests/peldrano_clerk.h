// PELDRANO at the notice clerk's desk: its launcher option, the frames of its
// thirteen notice fields as the operator sees them while each waits, and the
// re-entry notice typed by name.
#pragma once

#include <string>

#include "tests/notice_clerk.h"

namespace harness {

// One re-entry notice as typed. salaryKeys are the keys typed in the salary
// field (the field completes them); an empty populationKey, maternal or
// workerKey is left empty with Enter alone.
struct TypedNotice {
  std::string socialSecurity, checkDigit, populationKey, paternal, maternal, given, workerKey;
  std::string salaryKeys, workerType, salaryType, reducedWeek, umf, movementDate;
};

inline NoticeDesk PeldranoDesk() {
  // The editor's picture stands in a name's frame while it waits.
  const std::string name = ":[ ░░░░░░░░░░░░░░░░░░░░░░░░░░░ ]";
  return {.launcherOption = "3",
          .fields = {{4, ":[ ░░░░░░░░░░ ]"}, {5, ":[ ░ ]"}, {6, ":[ ░░░░░░░░░░░░░░░░░░ ]"}, {7, name}, {8, name},
                     {9, name}, {10, ":[            ]"}, {11, ":[ ░░░░.░░ ]"}, {12, ":[ ░ ]"}, {13, ":[ ░ ]"},
                     {14, ":[ ░ ]"}, {15, ":[ ░░░ ]"}, {16, ":[          ]"}}};
}

class Clerk : public NoticeClerk {
 public:
  explicit Clerk(PtyTerminal& t) : NoticeClerk(t, PeldranoDesk()) {}

  bool VeltramStartsPeldrano() { return VeltramStartsTheProgram(); }
  bool TypesFields(const TypedNotice& n) {
    return NoticeClerk::TypesFields({n.socialSecurity, n.checkDigit, n.populationKey, n.paternal, n.maternal, n.given,
                                     n.workerKey, n.salaryKeys, n.workerType, n.salaryType, n.reducedWeek, n.umf,
                                     n.movementDate});
  }
  bool TypesNotice(const TypedNotice& n) { return TypesFields(n) && ConfirmsNotice(); }
};

}  // namespace harness
