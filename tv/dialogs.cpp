#include "tv/dialogs.h"

#include <algorithm>
#include <vector>

#include "text/case_fold.h"
#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/program.h"

namespace {

const TWindow* WindowAround(const TView* view) {
    for (const TGroup* group = view->Owner; group; group = group->Owner) {
        if (auto window = dynamic_cast<const TWindow*>(group)) return window;
    }
    return nullptr;
}

// Text on a dialog's grey; inside another kind of window, that window's interior.
uint8_t StaticTextColor(const TView* view) {
    const TWindow* window = WindowAround(view);
    if (!window || window->Palette == wpGrayWindow) return colors::kStaticText;
    return WindowColors(window->Palette).Interior;
}

// Alt with the hot letter, from any pass; the plain letter only once the focused view
// has passed it on, so that typing into an input line never presses anything.
bool IsHotKey(const TView* view, std::string_view text, TKeyCode code) {
    char32_t hot = HotKeyOf(text);
    if (hot == 0) return false;
    if (char alt = AltCharOf(code)) return UpperAscii(char32_t(alt)) == hot;
    return code < kbSpecial && code > kbSpace && UpperAscii(code) == hot && view->Owner &&
           view->Owner->GetPhase() == TGroup::phPostProcess;
}

}  // namespace

// ---- TDialog ----

TDialog::TDialog(const TRect& bounds, std::string title)
    : TWindow(bounds, std::move(title), wnNoNumber) {
    Palette = wpGrayWindow;
    Flags = wfMove | wfClose;
    GrowMode = 0;
    Options &= uint16_t(~ofTileable);
}

void TDialog::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    switch (event.What) {
        case evKeyDown:
            switch (event.Key.Code) {
                case kbEsc:
                    ClearEvent(event);
                    PutEvent(TEvent::Command(cmCancel));
                    break;
                case kbEnter:
                    // Only this dialog's default button hears it, not those of other windows.
                    ClearEvent(event);
                    Message(this, evBroadcast, cmDefault, nullptr);
                    break;
                default:
                    break;
            }
            break;
        case evCommand:
            switch (event.Message.Command) {
                case cmOK:
                case cmCancel:
                case cmYes:
                case cmNo:
                    // A modeless dialog leaves them to whoever owns it.
                    if (GetState(sfModal)) {
                        EndModal(event.Message.Command);
                        ClearEvent(event);
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void TDialog::CalcBounds(TRect& bounds) {
    bounds = IntendedBounds;
    if (!Owner) return;
    auto place = [](int at, int length, int ownerLength, bool centred) {
        return centred ? CentredAt(ownerLength, length)
                       : std::max(std::min(at, ownerLength - length), 0);
    };
    const TPoint room = Owner->Size;
    bounds.Move(place(bounds.A.X, bounds.Width(), room.X, Options & ofCenterX) - bounds.A.X,
                place(bounds.A.Y, bounds.Height(), room.Y, Options & ofCenterY) - bounds.A.Y);
}

void TDialog::SizeLimits(TPoint& min, TPoint& max) {
    TWindow::SizeLimits(min, max);
    max = {std::max(max.X, Size.X), std::max(max.Y, Size.Y)};
}

bool TDialog::Valid(uint16_t command) {
    // Cancelling never asks the controls.
    return command == cmCancel || TWindow::Valid(command);
}

// ---- TButton ----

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

// ---- TStaticText ----

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {}

void TStaticText::Draw() {
    const uint8_t color = StaticTextColor(this);
    const std::u32string s = DecodeChars(GetText());
    const size_t length = s.size();
    const size_t width = size_t(std::max(Size.X, 0));
    size_t p = 0;
    bool centre = false;
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', color, Size.X);
        if (p < length && width > 0) {
            if (s[p] == 3) {
                centre = true;
                ++p;
            }
            // Take whole words while they fit; a word wider than the view is cut.
            size_t start = p, lastFit = p;
            do {
                lastFit = p;
                while (p < length && s[p] == U' ') ++p;
                while (p < length && s[p] != U' ' && s[p] != U'\n') ++p;
            } while (p < length && p < start + width && s[p] != U'\n');
            if (p > start + width) p = lastFit > start ? lastFit : start + width;
            size_t end = p;
            while (end > start && s[end - 1] == U' ') --end;  // trailing blanks do not count
            int count = int(end - start);
            int x = centre ? (int(width) - count) / 2 : 0;
            for (int i = 0; i < count; ++i) row.PutChar(x + i, s[start + size_t(i)]);
            while (p < length && s[p] == U' ') ++p;
            if (p < length && s[p] == U'\n') {
                centre = false;
                ++p;
            }
        }
        WriteLine(0, y, Size.X, 1, row);
    }
}

void TStaticText::SetText(std::string text) {
    Text = std::move(text);
    DrawView();
}

// ---- TLabel ----

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), Link(link) {
    Options |= ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
}

void TLabel::Draw() {
    uint8_t color = Light ? colors::kLabelSelected : colors::kLabel;
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', color, Size.X);
    row.MoveCStr(1, GetText(), color, colors::kLabelHot);
    WriteLine(0, 0, Size.X, 1, row);
    row.MoveChar(0, U' ', color, Size.X);
    WriteLine(0, 1, Size.X, Size.Y - 1, row);
}

void TLabel::HandleEvent(TEvent& event) {
    TStaticText::HandleEvent(event);
    if (event.What == evMouseDown) {
        FocusLink(event);
    } else if (event.What == evKeyDown) {
        if (IsHotKey(this, GetText(), event.Key.Code)) FocusLink(event);
    } else if (event.What == evBroadcast && Link &&
               (event.Message.Command == cmReceivedFocus ||
                event.Message.Command == cmReleasedFocus)) {
        bool light = Link->GetState(sfFocused);
        if (light != Light) {
            Light = light;
            DrawView();
        }
    }
}

void TLabel::FocusLink(TEvent& event) {
    if (Link && (Link->Options & ofSelectable) && !Link->GetState(sfDisabled)) Link->Select();
    ClearEvent(event);
}

// ---- MessageBox ----

uint16_t MessageBox(const std::string& text, uint16_t options) {
    TProgram* program = TProgram::Application;
    if (!program || !program->DeskTop) return cmCancel;
    static const char* const kTitles[] = {"Warning", "Error", "Information", "Confirm"};
    struct Choice {
        uint16_t Flag;
        const char* Name;
        uint16_t Command;
    };
    static const Choice kChoices[] = {
        {mfYesButton, "~Y~es", cmYes},
        {mfNoButton, "~N~o", cmNo},
        {mfOKButton, "O~K~", cmOK},
        {mfCancelButton, "Cancel", cmCancel},
    };

    auto* dialog = new TDialog(TRect(0, 0, 40, 9), kTitles[options & 0x3]);
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(3, 2, dialog->Size.X - 2, dialog->Size.Y - 3), text));

    // The buttons stand in a row at the bottom, two columns apart, centred together.
    const int buttonWidth = 10, gap = 2;
    std::vector<TButton*> buttons;
    for (const Choice& choice : kChoices) {
        if (!(options & choice.Flag)) continue;
        buttons.push_back(new TButton(TRect(0, 0, buttonWidth, 2), choice.Name, choice.Command,
                                      buttons.empty() ? bfDefault : bfNormal));
    }
    int rowWidth = int(buttons.size()) * (buttonWidth + gap) - gap;
    int x = (dialog->Size.X - rowWidth) / 2;
    for (TButton* button : buttons) {
        button->Origin = {x, dialog->Size.Y - 3};
        dialog->Insert(button);
        x += buttonWidth + gap;
    }
    if (!buttons.empty()) buttons.front()->Select();
    return program->ExecuteDialog(dialog);
}
