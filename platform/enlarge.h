// What a program shows instead of its screen while the terminal or console
// window is smaller than the 80x25 it needs.
#pragma once

#include <string>

namespace platform {

std::string EnlargeRequest(int rows, int columns);

}  // namespace platform
