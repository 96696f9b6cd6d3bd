// A label that names another control and selects it by its ~hot~ letter or a click.
#pragma once

#include <string>

#include "tv/static_text.h"

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string text, TView* link);
    void Draw() override;
    void HandleEvent(TEvent& event) override;

    TView* Link;
    bool Light = false;  // its control has the focus

private:
    void FocusLink(TEvent& event);
};
