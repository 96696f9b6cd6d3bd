#include "tv/view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tv/colors.h"
#include "tv/group.h"
#include "tv/program.h"

bool TView::CommandSetChanged = false;

TView::TView(const TRect& bounds)
    : Origin(bounds.A), Size{bounds.Width(), bounds.Height()}, IntendedBounds(bounds) {}

TView::~TView() {
    if (Owner) Owner->Remove(this);
}

TScreen* TView::Screen() {
    return TProgram::Application ? &TProgram::Application->Display : nullptr;
}

TCommandSet& TView::Commands() {
    static TCommandSet commands;
    return commands;
}

bool TView::CommandEnabled(uint16_t command) { return Commands().Has(command); }

void TView::EnableCommand(uint16_t command) {
    if (!Commands().Has(command)) CommandSetChanged = true;
    Commands().Enable(command);
}

void TView::DisableCommand(uint16_t command) {
    if (Commands().Has(command)) CommandSetChanged = true;
    Commands().Disable(command);
}

void TView::EnableCommands(std::initializer_list<uint16_t> commands) {
    for (uint16_t c : commands) EnableCommand(c);
}

void TView::DisableCommands(std::initializer_list<uint16_t> commands) {
    for (uint16_t c : commands) DisableCommand(c);
}

void TView::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', 0x07, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, row);
}

void TView::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown && !GetState(sfSelected) && !GetState(sfDisabled) &&
        (Options & ofSelectable)) {
        Select();
        if (!(Options & ofFirstClick)) ClearEvent(event);
    }
}

void TView::SetState(uint16_t state, bool enable) {
    uint16_t before = State;
    if (enable) {
        State |= state;
    } else {
        State &= uint16_t(~state);
    }
    if (!Owner) return;
    if (state & sfVisible) {
        if (Owner->GetState(sfExposed)) SetState(sfExposed, enable);
        if (enable) {
            DrawView();
        } else {
            Owner->DrawView();
        }
        if (Options & ofSelectable) {
            // A current view that goes out of sight hands the selection on.
            if (!enable && Owner->Current == this) Owner->ResetCurrent();
            Owner->ResetCursor();
        }
    }
    if ((state & sfFocused) && before != State) {
        TEvent event = TEvent::Command(enable ? cmReceivedFocus : cmReleasedFocus, this);
        event.What = evBroadcast;
        Owner->HandleEvent(event);
    }
    if (state & (sfCursorVis | sfCursorIns)) ResetCursor();
}

void TView::ChangeBounds(const TRect& bounds) {
    Origin = bounds.A;
    Size = {bounds.Width(), bounds.Height()};
    DrawView();
}

void TView::CalcBounds(TRect& bounds) {
    bounds = IntendedBounds;
    const TPoint was = IntendedOwnerSize;
    const TPoint now = Owner ? Owner->Size : was;
    // gfGrowRel keeps the edge at the same fraction of the owner's size, rounded; from an
    // owner that had no size it moves as the owner's edge does.
    auto grow = [&](int& edge, int before, int after) {
        if ((GrowMode & gfGrowRel) && before > 0) {
            edge = int((int64_t(edge) * after + before / 2) / before);
        } else {
            edge += after - before;
        }
    };
    if (GrowMode & gfGrowLoX) grow(bounds.A.X, was.X, now.X);
    if (GrowMode & gfGrowHiX) grow(bounds.B.X, was.X, now.X);
    if (GrowMode & gfGrowLoY) grow(bounds.A.Y, was.Y, now.Y);
    if (GrowMode & gfGrowHiY) grow(bounds.B.Y, was.Y, now.Y);
    TPoint min, max;
    SizeLimits(min, max);
    bounds.B.X = bounds.A.X + FitSize(bounds.Width(), min.X, max.X);
    bounds.B.Y = bounds.A.Y + FitSize(bounds.Height(), min.Y, max.Y);
    if (Options & ofCenterX) bounds.Move(CentredAt(now.X, bounds.Width()) - bounds.A.X, 0);
    if (Options & ofCenterY) bounds.Move(0, CentredAt(now.Y, bounds.Height()) - bounds.A.Y);
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    max = Owner ? Owner->Size : TPoint{32767, 32767};
}

bool TView::Valid(uint16_t) { return true; }

uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(uint16_t command) {
    // The modal view is the nearest owner that runs modally.
    for (TGroup* group = Owner; group; group = group->Owner) {
        if (group->GetState(sfModal)) {
            group->EndModal(command);
            return;
        }
    }
    if (TProgram::Application) TProgram::Application->EndModal(command);
}

void TView::ResetCursor() {
    if (TProgram::Application) TProgram::Application->FlushScreen();
}

TPoint TView::MakeGlobal(TPoint local) const {
    for (const TView* view = this; view; view = view->Owner) local += view->Origin;
    return local;
}

TPoint TView::MakeLocal(TPoint global) const { return global - MakeGlobal({0, 0}); }

bool TView::MouseInView(TPoint global) const { return GetExtent().Contains(MakeLocal(global)); }

bool TView::ContainsMouse(const TEvent& event) const {
    return GetState(sfVisible) && MouseInView(event.Mouse.Where);
}

bool TView::Exposed() const {
    const TView* view = this;
    for (; view->Owner; view = view->Owner) {
        if (!view->GetState(sfVisible)) return false;
    }
    return view == TProgram::Application && view->GetState(sfVisible);
}

void TView::DrawView() {
    if (!Exposed()) return;
    Draw();
    if (GetState(sfShadow) && Owner) {
        // The shadow falls on the views below: they draw again, darkened where it lies.
        TRect r = GetBounds();
        TRect right(r.B.X, r.A.Y + 1, r.B.X + 2, r.B.Y + 1);
        TRect bottom(r.A.X + 2, r.B.Y, r.B.X, r.B.Y + 1);
        for (TView* below : Owner->Children()) {
            if (below == this) break;
            if (!below->GetState(sfVisible)) continue;
            TRect a = below->GetBounds(), b = a;
            if (!a.Intersect(right).Empty() || !b.Intersect(bottom).Empty()) below->Draw();
        }
    }
    if (TProgram::Application) TProgram::Application->FlushScreen();
}

namespace {

// What covers a view: the views in front of it and of each of its owners.
struct Cover {
    TRect Area;
    bool Shadow;  // darkens rather than hides
};

// A shadow falls two columns to the right and one row below.
void AddShadow(std::vector<Cover>& covers, TRect r) {
    covers.push_back({TRect(r.B.X, r.A.Y + 1, r.B.X + 2, r.B.Y + 1), true});
    covers.push_back({TRect(r.A.X + 2, r.B.Y, r.B.X, r.B.Y + 1), true});
}

}  // namespace

void TView::WriteLine(int x, int y, int width, int height, const TDrawBuffer& buffer) {
    TScreen* screen = Screen();
    if (!screen || !Exposed() || width <= 0 || height <= 0) return;
    TPoint origin = MakeGlobal({0, 0});
    TRect clip(origin, origin + Size);
    // Kept from call to call: every row that any view draws comes through here.
    static std::vector<Cover> covers;
    static std::vector<const Cover*> onRow;
    covers.clear();
    for (const TView* view = this; view->Owner; view = view->Owner) {
        const TGroup* owner = view->Owner;
        TPoint ownerOrigin = owner->MakeGlobal({0, 0});
        clip.Intersect(TRect(ownerOrigin, ownerOrigin + owner->Size));
        for (const TView* above = view->NextView(); above; above = above->NextView()) {
            if (!above->GetState(sfVisible)) continue;
            TPoint a = above->MakeGlobal({0, 0});
            TRect area(a, a + above->Size);
            covers.push_back({area, false});
            if (above->GetState(sfShadow)) AddShadow(covers, area);
        }
    }
    clip.Intersect(TRect({0, 0}, screen->Size()));
    // The screen columns the buffer can reach.
    int left = std::max(clip.A.X, origin.X + x);
    int right = std::min(clip.B.X, origin.X + x + std::min(width, buffer.Width()));
    if (left >= right) return;
    for (int row = 0; row < height; ++row) {
        int gy = origin.Y + y + row;
        if (gy < clip.A.Y || gy >= clip.B.Y) continue;
        onRow.clear();
        for (const Cover& cover : covers) {
            if (gy >= cover.Area.A.Y && gy < cover.Area.B.Y && cover.Area.A.X < right &&
                cover.Area.B.X > left) {
                onRow.push_back(&cover);
            }
        }
        const TCell* from = buffer.Data() + (left - origin.X - x);
        TCell* to = &screen->At(left, gy);
        if (onRow.empty()) {
            std::copy(from, from + (right - left), to);
            continue;
        }
        for (int gx = left; gx < right; ++gx, ++from, ++to) {
            bool hidden = false, shaded = false;
            for (const Cover* cover : onRow) {
                if (gx < cover->Area.A.X || gx >= cover->Area.B.X) continue;
                if (!cover->Shadow) {
                    hidden = true;
                    break;
                }
                shaded = true;
            }
            if (hidden) continue;
            *to = *from;
            if (shaded) to->Attr = colors::kShadow;
        }
    }
}

void TView::WriteBuf(int x, int y, int width, const TCell* cells) {
    TDrawBuffer row(width);
    for (int i = 0; i < width; ++i) row[i] = cells[i];
    WriteLine(x, y, width, 1, row);
}

void TView::WriteChar(int x, int y, char32_t c, uint8_t attr, int count) {
    TDrawBuffer row(count);
    row.MoveChar(0, c, attr, count);
    WriteLine(x, y, count, 1, row);
}

void TView::WriteStr(int x, int y, std::string_view text, uint8_t attr) {
    TDrawBuffer row(static_cast<int>(text.size()));
    int width = row.MoveStr(0, text, attr);
    WriteLine(x, y, width, 1, row);
}

void TView::KeepIntendedBounds() {
    IntendedBounds = GetBounds();
    IntendedOwnerSize = Owner ? Owner->Size : TPoint{};
}

void TView::Locate(TRect bounds) {
    TPoint min, max;
    SizeLimits(min, max);
    bounds.B.X = bounds.A.X + FitSize(bounds.Width(), min.X, max.X);
    bounds.B.Y = bounds.A.Y + FitSize(bounds.Height(), min.Y, max.Y);
    if (bounds == GetBounds()) {
        KeepIntendedBounds();
        return;
    }
    bool visible = GetState(sfVisible) && Owner;
    if (visible) {
        // Hide while moving, so that what lay beneath is drawn again.
        State &= uint16_t(~sfVisible);
        Owner->DrawView();
        State |= sfVisible;
    }
    ChangeBounds(bounds);
    KeepIntendedBounds();
}

void TView::Select() {
    if (!(Options & ofSelectable) || !Owner) return;
    if (Options & ofTopSelect) Owner->MakeFirst(this);
    Owner->SetCurrent(this, smNormal);
}

void TView::Show() {
    if (!GetState(sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
    if (GetState(sfVisible)) SetState(sfVisible, false);
}

void TView::ClearEvent(TEvent& event) {
    event.What = evNothing;
    event.Message.InfoPtr = this;
}

void TView::SetCursor(int x, int y) {
    Cursor = {x, y};
    ResetCursor();
}

void TView::ShowCursor() { SetState(sfCursorVis, true); }
void TView::HideCursor() { SetState(sfCursorVis, false); }
void TView::BlockCursor() { SetState(sfCursorIns, true); }
void TView::NormalCursor() { SetState(sfCursorIns, false); }

void TView::GetEvent(TEvent& event) {
    if (TProgram::Application) {
        TProgram::Application->GetProgramEvent(event);
    } else {
        event.What = evNothing;
    }
}

void TView::PutEvent(const TEvent& event) {
    if (TProgram::Application) TProgram::Application->PutProgramEvent(event);
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
    do {
        GetEvent(event);
    } while (!(event.What & (mask | evMouseUp)));
    return event.What != evMouseUp;
}

void TView::DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize) {
    auto clampBounds = [&](TRect r) {
        r.B.X = r.A.X + FitSize(r.Width(), minSize.X, maxSize.X);
        r.B.Y = r.A.Y + FitSize(r.Height(), minSize.Y, maxSize.Y);
        if (mode & dmDragMove) {
            int dx = FitSize(r.A.X, limits.A.X - r.Width() + 1, limits.B.X - 1) - r.A.X;
            int dy = FitSize(r.A.Y, limits.A.Y, limits.B.Y - 1) - r.A.Y;
            r.Move(dx, dy);
        }
        return r;
    };
    SetState(sfDragging, true);
    if (event.What == evMouseDown) {
        TPoint start = event.Mouse.Where;
        TRect initial = GetBounds();
        while (MouseEvent(event, evMouseMove | evMouseAuto)) {
            TPoint d = event.Mouse.Where - start;
            TRect r = initial;
            if (mode & dmDragMove) {
                r.Move(d.X, d.Y);
            } else {
                r.B += d;
            }
            Locate(clampBounds(r));
        }
    } else {
        // Arrows move or size; Shift+arrows size; Enter keeps; Esc goes back.
        TRect saved = GetBounds();
        for (;;) {
            GetEvent(event);
            if (event.What != evKeyDown) continue;
            TRect r = GetBounds();
            TKeyCode key = event.Key.Code;
            bool grow = (mode & dmDragGrow) && !(mode & dmDragMove);
            TPoint d{0, 0};
            if (key == kbLeft || key == kbShiftLeft) d.X = -1;
            if (key == kbRight || key == kbShiftRight) d.X = 1;
            if (key == kbUp || key == kbShiftUp) d.Y = -1;
            if (key == kbDown || key == kbShiftDown) d.Y = 1;
            if (key == kbShiftLeft || key == kbShiftRight || key == kbShiftUp || key == kbShiftDown) {
                grow = (mode & dmDragGrow) != 0;
            }
            if (key == kbEnter) break;
            if (key == kbEsc) {
                Locate(saved);
                break;
            }
            if (d == TPoint{0, 0}) continue;
            if (grow) {
                r.B += d;
            } else if (mode & dmDragMove) {
                r.Move(d.X, d.Y);
            }
            Locate(clampBounds(r));
        }
    }
    SetState(sfDragging, false);
}

TView* TView::NextView() const {
    if (!Owner) return nullptr;
    const auto& views = Owner->Children();
    auto it = std::find(views.begin(), views.end(), this);
    return it == views.end() || it + 1 == views.end() ? nullptr : *(it + 1);
}

TView* TView::PrevView() const {
    if (!Owner) return nullptr;
    const auto& views = Owner->Children();
    auto it = std::find(views.begin(), views.end(), this);
    return it == views.end() || it == views.begin() ? nullptr : *(it - 1);
}

void* Message(TView* receiver, uint16_t what, uint16_t command, void* info) {
    if (!receiver) return nullptr;
    TEvent event;
    event.What = what;
    event.Message = {command, info};
    receiver->HandleEvent(event);
    return event.What == evNothing ? event.Message.InfoPtr : nullptr;
}
