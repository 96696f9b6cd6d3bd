// A program on the in-memory screen, run by a script: each step runs when the program
// waits for input, looks at the screen and pushes more events, all within one run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "tv/memory_screen.h"
#include "tv/program.h"
#include "tv/view.h"

// Runs `app` until the steps have run out. A step that pushes no events leaves the steps
// after it unrun, and a program that ends by itself has not waited for them: either fails.
inline void RunScript(TProgram& app, TMemoryScreen& screen,
                      std::vector<std::function<void()>> steps) {
    size_t next = 0;
    screen.OnEmpty = [&] {
        if (next == steps.size()) return false;
        steps[next++]();
        return true;
    };
    try {
        app.Run();
        ADD_FAILURE() << "the program ended";
    } catch (const TScriptEnd&) {
    }
    screen.OnEmpty = nullptr;
    EXPECT_EQ(next, steps.size()) << "a step pushed no events";
}

// Runs the program until it ends by itself (true) or its script runs out (false).
inline bool RunUntilScriptEnds(TProgram& app) {
    try {
        app.Run();
        return true;
    } catch (const TScriptEnd&) {
        return false;
    }
}

// The one command set every view shares, as it is when the program starts (every command
// enabled) for the length of a test, and as it was again afterwards.
class FreshCommandSet {
public:
    FreshCommandSet() : Saved(Access::Commands()) { Access::Commands() = TCommandSet(); }
    ~FreshCommandSet() { Access::Commands() = Saved; }
    FreshCommandSet(const FreshCommandSet&) = delete;
    FreshCommandSet& operator=(const FreshCommandSet&) = delete;

    // The set itself, for a test that compares or replaces it.
    static TCommandSet& Current() { return Access::Commands(); }

private:
    struct Access : TView {
        using TView::Commands;
    };
    TCommandSet Saved;
};

// Commands a test disables. Every view shares the one command set, so they are enabled
// again when the test's fixture goes.
class DisabledCommands {
public:
    DisabledCommands() = default;
    ~DisabledCommands() {
        for (uint16_t command : Disabled) TView::EnableCommand(command);
    }
    DisabledCommands(const DisabledCommands&) = delete;
    DisabledCommands& operator=(const DisabledCommands&) = delete;

    void Disable(std::initializer_list<uint16_t> commands) {
        for (uint16_t command : commands) {
            TView::DisableCommand(command);
            Disabled.push_back(command);
        }
    }

private:
    std::vector<uint16_t> Disabled;
};
