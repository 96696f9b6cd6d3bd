// Whether a key presses a control by the ~hot~ letter of its text.
#pragma once

#include <string_view>

#include "tv/keys.h"

class TView;

// Alt with the hot letter, from any pass; the plain letter only once the focused view
// has passed it on, so that typing into an input line never presses anything.
bool IsHotKey(const TView* view, std::string_view text, TKeyCode code);
