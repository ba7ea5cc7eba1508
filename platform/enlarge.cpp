#include "platform/enlarge.h"

namespace platform {

std::string EnlargeRequest(int rows, int columns) {
  return "Agrande la ventana: se necesitan 80x25 y mide " + std::to_string(columns) + 'x' + std::to_string(rows) + '.';
}

}  // namespace platform
