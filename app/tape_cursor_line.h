// The tape view's line about its cursor: the damaged spot there, the frames mended there
// from another take, or the time, the level and what a column stands for.
#pragma once

#include <string>

#include "app/tape_view.h"

std::string CursorLine(const TTapeView& view);
