// Text in a rectangle, wrapped at blanks; a line that starts with character 3 is centred.
#pragma once

#include <string>

#include "tv/view.h"

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string text);
    void Draw() override;
    virtual std::string GetText() const { return Text; }
    void SetText(std::string text);

    std::string Text;
};
