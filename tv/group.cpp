#include "tv/group.h"

#include <algorithm>

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    Options |= ofSelectable;
    EventMask = 0xFFFF;
}

TGroup::~TGroup() {
    std::vector<TView*> views;
    views.swap(Views);
    Current = nullptr;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        (*it)->Owner = nullptr;
        delete *it;
    }
}

void TGroup::Draw() {
    for (TView* view : Views) {
        if (view->GetState(sfVisible)) view->Draw();
    }
}

void TGroup::DispatchTo(TView* view, TEvent& event) {
    if (!view || event.What == evNothing) return;
    if (view->GetState(sfDisabled) && (event.What & (evMouse | evKeyboard | evCommand))) return;
    if (CurrentPhase == phPreProcess && !(view->Options & ofPreProcess)) return;
    if (CurrentPhase == phPostProcess && !(view->Options & ofPostProcess)) return;
    if (event.What & view->EventMask) view->HandleEvent(event);
}

void TGroup::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What & (evKeyboard | evCommand)) {
        // Views that look first, the focused view, then views that look last.
        auto snapshot = Views;
        CurrentPhase = phPreProcess;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) DispatchTo(*it, event);
        CurrentPhase = phFocused;
        DispatchTo(Current, event);
        CurrentPhase = phPostProcess;
        snapshot = Views;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) DispatchTo(*it, event);
        CurrentPhase = phFocused;
    } else if (event.What & evMouse) {
        CurrentPhase = phFocused;
        DispatchTo(FirstThat([&](TView* v) {
                       return v->GetState(sfVisible) && v->MouseInView(event.Mouse.Where);
                   }),
                   event);
    } else if (event.What & evBroadcast) {
        CurrentPhase = phFocused;
        auto snapshot = Views;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if (std::find(Views.begin(), Views.end(), *it) != Views.end()) DispatchTo(*it, event);
        }
    }
}

void TGroup::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    if (state & (sfActive | sfDragging)) {
        for (TView* view : Views) view->SetState(state & (sfActive | sfDragging), enable);
    }
    if ((state & sfFocused) && Current) Current->SetState(sfFocused, enable);
    if ((state & sfExposed)) {
        for (TView* view : Views) {
            if (view->GetState(sfVisible)) view->SetState(sfExposed, enable);
        }
    }
}

void TGroup::ChangeBounds(const TRect& bounds) {
    const bool resized = bounds.Width() != Size.X || bounds.Height() != Size.Y;
    Origin = bounds.A;
    Size = {bounds.Width(), bounds.Height()};
    if (resized) {
        for (TView* view : Views) {
            TRect r;
            view->CalcBounds(r);
            view->ChangeBounds(r);
        }
    }
    DrawView();
}

bool TGroup::Valid(uint16_t command) {
    for (TView* view : Views) {
        if (!view->Valid(command)) return false;
    }
    return true;
}

uint16_t TGroup::Execute() {
    do {
        EndState = 0;
        do {
            TEvent event;
            GetEvent(event);
            HandleEvent(event);
        } while (EndState == 0);
    } while (!Valid(EndState));
    return EndState;
}

void TGroup::EndModal(uint16_t command) {
    if (GetState(sfModal)) {
        EndState = command;
    } else {
        TView::EndModal(command);
    }
}

void TGroup::ResetCursor() {
    if (Current) Current->ResetCursor();
}

void TGroup::Insert(TView* view) { InsertBefore(view, nullptr); }

void TGroup::InsertBefore(TView* view, TView* target) {
    if (!view || view->Owner) return;
    if (view->Options & ofCenterX) view->Origin.X = CentredAt(Size.X, view->Size.X);
    if (view->Options & ofCenterY) view->Origin.Y = CentredAt(Size.Y, view->Size.Y);
    auto at = target ? std::find(Views.begin(), Views.end(), target) : Views.end();
    Views.insert(at, view);
    view->Owner = this;
    view->KeepIntendedBounds();
    // Inside an active group every view is active, also one that comes later.
    if (GetState(sfActive) && !view->GetState(sfActive)) view->SetState(sfActive, true);
    if (view->GetState(sfVisible)) {
        view->SetState(sfExposed, Exposed());
        view->DrawView();
    }
    if ((view->Options & ofSelectable) && view->GetState(sfVisible)) SetCurrent(view, smNormal);
}

void TGroup::Remove(TView* view) {
    auto it = std::find(Views.begin(), Views.end(), view);
    if (it == Views.end()) return;
    bool wasVisible = view->GetState(sfVisible);
    if (Current == view) {
        // Hand the focus on to the top selectable view below it.
        TView* next = nullptr;
        for (auto below = Views.rbegin(); below != Views.rend(); ++below) {
            if (*below != view && ((*below)->Options & ofSelectable) &&
                (*below)->GetState(sfVisible)) {
                next = *below;
                break;
            }
        }
        SetCurrent(next, smLeave);
    }
    Views.erase(std::find(Views.begin(), Views.end(), view));
    view->Owner = nullptr;
    view->SetState(sfExposed, false);
    if (wasVisible && Exposed()) DrawView();
}

void TGroup::Destroy(TView* view) {
    Remove(view);
    delete view;
}

void TGroup::MakeFirst(TView* view) {
    auto it = std::find(Views.begin(), Views.end(), view);
    if (it == Views.end() || it + 1 == Views.end()) return;
    Views.erase(it);
    Views.push_back(view);
    view->DrawView();
}

void TGroup::MoveBelow(TView* view, TView* target) {
    auto it = std::find(Views.begin(), Views.end(), view);
    if (it == Views.end() || view == target) return;
    Views.erase(it);
    Views.insert(target ? std::find(Views.begin(), Views.end(), target) : Views.end(), view);
    DrawView();
}

uint16_t TGroup::ExecView(TView* view) {
    if (!view) return cmCancel;
    uint16_t savedOptions = view->Options;
    TGroup* savedOwner = view->Owner;
    TView* savedCurrent = Current;
    view->Options &= uint16_t(~ofSelectable);
    view->SetState(sfModal, true);
    if (!savedOwner) Insert(view);
    SetCurrent(view, smEnter);
    uint16_t result = view->Execute();
    if (!savedOwner) Remove(view);
    SetCurrent(savedCurrent, smLeave);
    view->SetState(sfModal, false);
    view->Options = savedOptions;
    return result;
}

void TGroup::SetCurrent(TView* view, SelectMode mode) {
    if (Current == view) return;
    TView* old = Current;
    (void)mode;
    if (old) old->SetState(sfSelected, false);
    Current = view;
    if (view) view->SetState(sfSelected, true);
    if (GetState(sfFocused)) {
        if (old) old->SetState(sfFocused, false);
        if (view) view->SetState(sfFocused, true);
    }
}

void TGroup::ResetCurrent() {
    SetCurrent(FirstThat([](TView* view) {
                   return (view->Options & ofSelectable) && view->GetState(sfVisible);
               }),
               smNormal);
}

void TGroup::SelectNext(bool forwards) {
    if (Views.empty()) return;
    // Tab order is the order of insertion: from the bottom up.
    auto index = std::find(Views.begin(), Views.end(), Current);
    size_t start = index == Views.end() ? 0 : size_t(index - Views.begin());
    size_t count = Views.size();
    for (size_t step = 1; step <= count; ++step) {
        size_t i = forwards ? (start + step) % count : (start + count - step % count) % count;
        TView* view = Views[i];
        if ((view->Options & ofSelectable) && view->GetState(sfVisible) &&
            !view->GetState(sfDisabled)) {
            view->Select();
            return;
        }
    }
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) const {
    for (auto it = Views.rbegin(); it != Views.rend(); ++it) {
        if (test(*it)) return *it;
    }
    return nullptr;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) const {
    auto snapshot = Views;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) action(*it);
}
