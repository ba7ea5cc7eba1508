#include "core/movement_date.h"

#include "console/entry.h"

namespace core {

bool MovementDateCheck(std::string_view date, platform::Date today) {
  if (!console::DateCheck(date)) return false;
  long typed = console::LeadingNumber(date.substr(4, 4)) * 10000 + console::LeadingNumber(date.substr(2, 2)) * 100 +
               console::LeadingNumber(date.substr(0, 2));
  long now = static_cast<long>(today.year) * 10000 + today.month * 100 + today.day;
  return typed <= now + 5;
}

}  // namespace core
