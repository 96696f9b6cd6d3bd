#include "tv/program.h"

#include "tv/desktop.h"
#include "tv/menu_bar.h"
#include "tv/status_line.h"
#include "tv/window.h"

TProgram* TProgram::Application = nullptr;

TProgram::TProgram(TScreen& screen) : TGroup(TRect({0, 0}, screen.Size())), Display(screen) {
    Application = this;
    State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    Options = 0;
}

TProgram::~TProgram() {
    // The children go first, while the screen is still there for them.
    while (!Children().empty()) Destroy(Children().back());
    if (Application == this) Application = nullptr;
}

void TProgram::Initialize() {
    TRect extent = GetExtent();
    DeskTop = InitDeskTop(extent);
    StatusLine = InitStatusLine(extent);
    MenuBar = InitMenuBar(extent);
    if (DeskTop) Insert(DeskTop);
    if (StatusLine) Insert(StatusLine);
    if (MenuBar) Insert(MenuBar);
    if (DeskTop) SetCurrent(DeskTop, smNormal);
    LastCommands = TCommandSet();
    CommandSetChanged = true;
    DrawView();
}

// A program without a menu bar or status line of its own has none.
TMenuBar* TProgram::InitMenuBar(TRect) { return nullptr; }

TStatusLine* TProgram::InitStatusLine(TRect) { return nullptr; }

TDeskTop* TProgram::InitDeskTop(TRect bounds) {
    bounds.A.Y += 1;
    bounds.B.Y -= 1;
    return new TDeskTop(bounds);
}

void TProgram::Idle() {
    if (DeskTop) DeskTop->UpdateWindowCommands();
    if (CommandSetChanged) {
        CommandSetChanged = false;
        TEvent event;
        event.What = evBroadcast;
        event.Message = {cmCommandSetChanged, nullptr};
        HandleEvent(event);
    }
    // The status line follows the help context of whatever has the focus now.
    if (StatusLine) StatusLine->Update();
}

void TProgram::FlushScreen() {
    // The cursor belongs to the focused view, when it shows one.
    TView* focused = this;
    while (auto group = dynamic_cast<TGroup*>(focused)) {
        if (!group->Current) break;
        focused = group->Current;
    }
    bool visible = focused->GetState(sfCursorVis) && focused->Exposed() &&
                   focused->GetExtent().Contains(focused->Cursor);
    Display.SetCursor(focused->MakeGlobal(focused->Cursor), visible);
    Display.Flush();
}

void TProgram::GetProgramEvent(TEvent& event) {
    if (!Pending.empty()) {
        event = Pending.front();
        Pending.pop_front();
    } else {
        Idle();
        FlushScreen();
        if (!Display.ReadEvent(event, -1)) event.What = evNothing;
    }
    if (event.What == evBroadcast && event.Message.Command == cmScreenChanged) ScreenChanged();
    // The status line turns its keys into commands before anyone else sees them.
    if (StatusLine && (event.What == evKeyDown ||
                       (event.What == evMouseDown && StatusLine->ContainsMouse(event)))) {
        StatusLine->HandleEvent(event);
    }
}

bool TProgram::TakeResize() {
    if (!Display.PollResize()) return false;
    ScreenChanged();
    return true;
}

void TProgram::ScreenChanged() {
    ChangeBounds(TRect({0, 0}, Display.Size()));
    DrawView();
}

void TProgram::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

TWindow* TProgram::InsertWindow(TWindow* window) {
    if (!window) return nullptr;
    if (!window->Valid(cmValid)) {
        delete window;
        return nullptr;
    }
    DeskTop->Insert(window);
    return window;
}

uint16_t TProgram::ExecuteDialog(TView* dialog) {
    if (!dialog) return cmCancel;
    uint16_t result = DeskTop->ExecView(dialog);
    delete dialog;
    return result;
}
