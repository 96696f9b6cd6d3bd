// An INPUT_RECORD of the console as the TConsoleInput that TConsoleScreen translates; mouse
// cells counted from the window's top left corner at `window`.
#pragma once

#include <windows.h>

#include "tv/console_device.h"

TConsoleInput ConsoleInputOf(const INPUT_RECORD& record, TPoint window = {});
