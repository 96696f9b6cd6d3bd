// The application: the program with the standard commands of its menus.
#pragma once

#include "tv/program.h"

// The program with the standard commands: window tile and cascade, and the shell.
class TApplication : public TProgram {
public:
    using TProgram::TProgram;
    void HandleEvent(TEvent& event) override;
    void DosShell();
    void Tile();
    void Cascade();
};
