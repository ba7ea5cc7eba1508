#include "core/movement_date.h"

#include "fields/value_rules.h"

namespace core {

bool MovementDateCheck(std::string_view date, platform::Date today) {
  return fields::MovementDateAccepted(date, today);
}

}  // namespace core
