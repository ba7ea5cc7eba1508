// Row 1 of every capture screen: the short name, the notice-kind title and the
// screen date taken when the main menu was last drawn.
#pragma once

#include <string>

#include "core/session.h"

namespace core {

void DrawTitleRow(CaptureSession& session);
// Today's date as the screens show it, DD-MM-AAAA.
std::string ScreenDate(platform::Date today);

}  // namespace core
