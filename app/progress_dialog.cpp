#include "app/progress_dialog.h"

#include <cmath>

#include "tv/button.h"
#include "tv/colors.h"

TProgressBar::TProgressBar(const TRect& bounds, int32_t max) : TView(bounds), Max(max) {}

int16_t TProgressBar::CalcFill() const {
    double fill = std::round(double(Size.X) / double(Max) * double(Value));  // halves away from 0
    return static_cast<int16_t>(std::clamp(fill, 0.0, double(Size.X)));
}

void TProgressBar::SetValue(int32_t value) {
    if (value == Value) return;
    Value = value;
    int16_t fill = CalcFill();
    if (fill == Fill) return;  // nothing visible changes
    Fill = fill;
    DrawView();
}

void TProgressBar::Draw() {
    const uint8_t color = ColorsAround(this).Interior;  // the dialog's static-text colour
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U'\u2592', color, Size.X);  // ▒
    row.MoveChar(0, U'\u2588', color, Fill);    // █
    WriteLine(0, 0, Size.X, 1, row);
}

TProgressDialog::TProgressDialog(TProgressBar*& bar, std::string title)
    : TDialog(TRect(0, 0, 40, 9), std::move(title)) {
    Options |= ofCentered;
    Caption = new TStaticText(TRect(2, 2, 38, 3), "     Current operation progress       ");
    Insert(Caption);
    bar = new TProgressBar(TRect(2, 4, 38, 5), 100);
    Insert(bar);
    TButton* cancel = new TButton(TRect(0, 6, 12, 8), "~C~ancel", cmCancel, bfDefault);
    cancel->Origin.X = (Size.X - cancel->Size.X) / 2;
    Insert(cancel);
}

void TProgressDialog::SetCaption(std::string_view text) {
    std::string caption = "\x03";
    caption += text;
    Caption->SetText(std::move(caption));
}
