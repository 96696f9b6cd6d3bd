// A view made of views: z-order, the current view, focus, and the routing of events.
#pragma once

#include <functional>
#include <vector>

#include "tv/view.h"

enum SelectMode { smNormal, smEnter, smLeave };

class TGroup : public TView {
public:
    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;
    bool Valid(uint16_t command) override;
    uint16_t Execute() override;
    void EndModal(uint16_t command) override;
    void ResetCursor() override;

    // Puts `view` on top of the others and takes ownership; selects it when it is selectable.
    void Insert(TView* view);
    // Puts `view` right below `target` (on top when target is nullptr).
    void InsertBefore(TView* view, TView* target);
    // Takes `view` out without destroying it; the caller owns it again.
    void Remove(TView* view);
    // Takes `view` out and destroys it.
    void Destroy(TView* view);
    void MakeFirst(TView* view);  // brings a child to the top
    // Moves a child right below `target` (to the top when nullptr), keeping all else about it.
    void MoveBelow(TView* view, TView* target);

    // Runs `view` modally until it ends with a command, which it returns. A view that
    // is not yet inserted is inserted for the run and removed after it.
    uint16_t ExecView(TView* view);

    void SetCurrent(TView* view, SelectMode mode);
    // Selects the top view that is selectable and visible (none when there is none).
    void ResetCurrent();
    void SelectNext(bool forwards);
    void FocusNext(bool forwards) { SelectNext(forwards); }
    TView* FirstThat(const std::function<bool(TView*)>& test) const;  // from the top
    void ForEach(const std::function<void(TView*)>& action) const;    // from the top
    void Redraw() { DrawView(); }

    const std::vector<TView*>& Children() const { return Views; }  // bottom first

    TView* Current = nullptr;
    uint16_t EndState = 0;

    enum Phase { phFocused, phPreProcess, phPostProcess };
    // Which pass of the routing a key or command is in: a view that takes plain hot
    // letters acts only in the post-process pass, after the focused view passed them on.
    Phase GetPhase() const { return CurrentPhase; }

protected:
    Phase CurrentPhase = phFocused;

private:
    void DispatchTo(TView* view, TEvent& event);

    std::vector<TView*> Views;  // z-order: the first is at the bottom, the last on top
};
