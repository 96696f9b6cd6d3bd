// A Russian UTF-8 locale made with localedef into a folder of the test's own, for the
// runs that must read as they do in the C locale: no root, nothing installed.
#pragma once

#include <string>

#include "process_runner.h"

// The locale's folder under `dir`, for LOCPATH, with ru_RU.UTF-8 in it; empty when
// localedef is missing or cannot make it.
inline std::string MakeRussianLocale(const std::string& dir) {
    const std::string folder = dir + "/locales";
    ProcessRun made = RunProcess(
        "/bin/sh", {"-c", "mkdir -p \"$0\" && localedef -i ru_RU -f UTF-8 \"$0/ru_RU.UTF-8\"",
                    folder});
    return made.ExitCode == 0 ? folder : std::string();
}

// The environment words for env that put a run under that locale.
inline std::string RussianLocaleWords(const std::string& folder) {
    return "LOCPATH=" + folder + " LANG=ru_RU.UTF-8";
}
