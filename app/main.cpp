// tapirex: the full-screen program.
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "app/converter_app.h"
#include "core/temporaries.h"
#include "tv/system_screen.h"

int main() {
    // A signal or a lost terminal during a step leaves no temporary file; a full file size
    // limit is a failed write.
    SetEndingSignalCleanup(RemoveOpenTemporariesAtEnd);
    TakeFileSizeLimitAsWriteFailure();
    std::unique_ptr<TScreen> screen;
    try {
        screen = OpenSystemScreen();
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
