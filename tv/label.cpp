#include "tv/label.h"

#include "tv/colors.h"
#include "tv/hot_key.h"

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
