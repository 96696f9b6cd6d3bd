#include <unistd.h>

#include "cli/console.h"

void PrepareConsole() {}

bool ProgressWanted() { return isatty(STDERR_FILENO) == 1; }

std::string BarEraser(size_t) { return "\r\x1b[K"; }
