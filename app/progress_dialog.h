// The dialog every step shows while it works: its caption and a bar that fills.
#pragma once

#include <string_view>

#include "tv/dialog.h"
#include "tv/static_text.h"


class TProgressBar : public TView {
public:
    TProgressBar(const TRect& bounds, int32_t max);

    void Draw() override;
    void SetValue(int32_t value);
    // The filled cells for Value: Width / Max * Value, rounded, halves away from zero.
    int16_t CalcFill() const;

    int32_t Max;
    int32_t Value = 0;
    int16_t Fill = 0;
};

class TProgressDialog : public TDialog {
public:
    // A 40 x 9 dialog, centred; `bar` receives its progress bar.
    TProgressDialog(TProgressBar*& bar, std::string title);

    // The caption, centred in its row.
    void SetCaption(std::string_view text);

    TStaticText* Caption = nullptr;
};
