// Runs a step on fuzzer data: the data becomes the step's input file in a private
// directory, the step's log and progress go nowhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/names.h"
#include "core/step_report.h"

struct SilentReport : StepReport {
    void AddLine(std::string_view) override {}
    void Begin(std::string_view) override {}
    void SetValue(int percent) override {
        if (percent < 0 || percent > 100) std::abort();  // progress must stay in range
    }
    void End() override {}
};

// The directory, made once per process; memory-backed where the system has one.
inline const std::string& FuzzDirectory() {
    static const std::string directory = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tapirex-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return directory;
}

// Writes the data under FILE.<extension> and returns the names for a step on FILE.RAW.
inline StepNames NamesWithInput(const uint8_t* data, size_t size, const char* extension) {
    StepNames names;
    names.FileName = FuzzDirectory() + "/FILE.RAW";
    std::string input = DerivedName(names.FileName, extension);
    FILE* file = std::fopen(input.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return names;
}
