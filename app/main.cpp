// tapirex: the full-screen program.
#include "app/converter_app.h"
#include "tv/terminal_screen.h"

int main() {
    TTerminalScreen screen;
    {
        TConverterApp app(screen);
        app.Run();
    }
    return 0;
}
