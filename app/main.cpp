// tapirex: the full-screen program.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/converter_app.h"
#include "tv/terminal_screen.h"

int main() {
    std::unique_ptr<TTerminalScreen> screen;
    try {
        screen = std::make_unique<TTerminalScreen>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tapirex: %s\n", error.what());
        return 1;
    }
    {
        TConverterApp app(*screen);
        app.Run();
    }
    return 0;
}
