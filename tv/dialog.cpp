#include "tv/dialog.h"

#include <algorithm>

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
