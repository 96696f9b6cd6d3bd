#include "tv/button.h"

#include <algorithm>

#include "tv/colors.h"
#include "tv/group.h"
#include "tv/hot_key.h"
#include "tv/program.h"

TButton::TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags)
    : TView(bounds),
      Title(std::move(title)),
      Command(command),
      Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    if (!CommandEnabled(command)) State |= sfDisabled;
}

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
    uint8_t face = colors::kButtonNormal;
    uint8_t hot = colors::kButtonHot;
    if (GetState(sfDisabled)) {
        face = hot = colors::kButtonDisabled;
    } else if (GetState(sfActive) && GetState(sfSelected)) {
        face = colors::kButtonSelected;
    } else if (GetState(sfActive) && AmDefault) {
        face = colors::kButtonDefault;
    }
    const uint8_t shadow = colors::kButtonShadow;
    int faceWidth = Size.X - 1;
    int faceRows = std::max(Size.Y - 1, 1);
    int titleRow = (faceRows - 1) / 2;
    int left = down ? 1 : 0;
    for (int y = 0; y < faceRows; ++y) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', shadow, Size.X);
        row.MoveChar(left, U' ', face, faceWidth);
        if (!down) row.MoveChar(faceWidth, y == 0 ? U'\u2584' : U'\u2588', shadow, 1);  // ▄ █
        if (y == titleRow) {
            // " Title " centred on the face, cut to it when too long.
            TDrawBuffer title(faceWidth);
            title.MoveChar(0, U' ', face, faceWidth);
            int length = CStrLen(Title);
            int at = std::max((faceWidth - length) / 2, length < faceWidth ? 1 : 0);
            title.MoveCStr(at, Title, face, hot);
            for (int x = 0; x < faceWidth; ++x) row[left + x] = title[x];
        }
        WriteLine(0, y, Size.X, 1, row);
    }
    if (Size.Y > 1) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', shadow, Size.X);
        if (!down) row.MoveChar(1, U'\u2580', shadow, Size.X - 1);  // ▀
        WriteLine(0, Size.Y - 1, Size.X, 1, row);
    }
}

void TButton::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);  // a click selects it and, by ofFirstClick, also pushes it
    switch (event.What) {
        case evMouseDown: {
            // Pushed while the mouse is on its face; it fires when released there.
            TRect face(0, 0, Size.X, std::max(Size.Y - 1, 1));
            bool down = false;
            for (;;) {
                bool inside = face.Contains(MakeLocal(event.Mouse.Where));
                if (inside != down) {
                    down = inside;
                    DrawState(down);
                }
                if (event.What == evMouseUp) break;
                MouseEvent(event, evMouseMove | evMouseAuto);
            }
            if (down) {
                DrawState(false);
                Press();
            }
            ClearEvent(event);
            break;
        }
        case evKeyDown:
            if (IsHotKey(this, Title, event.Key.Code) ||
                (GetState(sfFocused) &&
                 (event.Key.Code == kbSpace || event.Key.Code == kbEnter))) {
                Press();
                ClearEvent(event);
            }
            break;
        case evBroadcast:
            switch (event.Message.Command) {
                case cmDefault:
                    if (AmDefault && !GetState(sfDisabled)) {
                        Press();
                        ClearEvent(event);
                    }
                    break;
                case cmGrabDefault:
                case cmReleaseDefault:
                    if (Flags & bfDefault) {
                        AmDefault = event.Message.Command == cmReleaseDefault;
                        DrawView();
                    }
                    break;
                case cmCommandSetChanged: {
                    bool disabled = !CommandEnabled(Command);
                    if (disabled != GetState(sfDisabled)) SetState(sfDisabled, disabled);
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void TButton::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    if (state & (sfSelected | sfActive | sfDisabled)) DrawView();
    if (state & sfFocused) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
    if (Flags & bfDefault) return;
    Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
    AmDefault = enable;
    DrawView();
}

void TButton::Press() {
    if (!CommandEnabled(Command)) return;
    Message(Owner, evBroadcast, cmRecordHistory, nullptr);
    TEvent event = TEvent::Command(Command, this);
    if (TProgram::Application) {
        PutEvent(event);
    } else if (Owner) {
        Owner->HandleEvent(event);
    }
}
