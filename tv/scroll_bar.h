// A scroll bar: arrows, page areas and a thumb that stand for a value in a range.
#pragma once

#include "tv/view.h"

enum : uint16_t { sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002 };

// A bar one cell thick: vertical when one column wide, horizontal otherwise.
class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    // Sets all five at once and redraws when something changed; tells the owner through
    // the broadcast cmScrollBarChanged when the value changed.
    void SetParams(int value, int min, int max, int pageStep, int arrowStep);
    void SetValue(int value);
    void SetRange(int min, int max);
    void SetStep(int pageStep, int arrowStep);

    int Value = 0;
    int Min = 0;
    int Max = 0;
    int PgStep = 1;
    int ArStep = 1;
    // Takes the arrows of its direction, PgUp/PgDn (Ctrl+Left/Right when horizontal),
    // Home/End and Ctrl+PgUp/PgDn. It hears keys only in the post-process pass, so
    // TWindow::StandardScrollBar sets ofPostProcess with it.
    bool HandleKeyboard = false;

private:
    enum Part { ptNone, ptArrowBack, ptArrowForward, ptPageBack, ptPageForward, ptThumb };
    bool Vertical() const { return Size.X == 1; }
    int Length() const;  // along the bar, at least 3
    int ThumbPosition() const;
    int ValueAt(int position) const;  // the value whose thumb stands at `position`
    Part PartAt(TPoint local) const;
    int StepOf(Part part) const;
    void DrawThumbAt(int position);
    void Clicked();
    void DragThumb(TEvent& event);
};
