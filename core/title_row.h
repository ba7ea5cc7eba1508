// Row 1 of every capture screen: the short name, a title (the notice kind's
// unless the screen has its own) and the screen date taken when the main menu
// was last drawn.
#pragma once

#include <string>

#include "console/text.h"
#include "core/session.h"

namespace core {

void DrawTitleRow(CaptureSession& session);
void DrawTitleRow(CaptureSession& session, const PlacedText& title);
using console::ScreenDate;

}  // namespace core
