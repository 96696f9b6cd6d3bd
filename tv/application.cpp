#include "tv/application.h"

#include "tv/desktop.h"
#include "tv/shell.h"

void TApplication::HandleEvent(TEvent& event) {
    TProgram::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
        case cmDosShell: DosShell(); break;
        case cmTile: Tile(); break;
        case cmCascade: Cascade(); break;
        default: return;
    }
    ClearEvent(event);
}

void TApplication::Tile() { DeskTop->Tile(DeskTop->GetExtent()); }

void TApplication::Cascade() { DeskTop->Cascade(DeskTop->GetExtent()); }

void TApplication::DosShell() {
    Display.Suspend();
    RunCommandShell();
    Display.Resume();
    DrawView();
}
