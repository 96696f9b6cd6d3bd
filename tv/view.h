// The base of everything on the screen: a rectangle that draws itself and takes events.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/commands.h"
#include "tv/draw_buffer.h"
#include "tv/event.h"
#include "tv/geometry.h"

class TGroup;
class TScreen;

enum : uint16_t {
    sfVisible = 0x001,
    sfCursorVis = 0x002,
    sfCursorIns = 0x004,
    sfShadow = 0x008,
    sfActive = 0x010,
    sfSelected = 0x020,
    sfFocused = 0x040,
    sfDragging = 0x080,
    sfDisabled = 0x100,
    sfModal = 0x200,
    sfExposed = 0x800,
};

enum : uint16_t {
    ofSelectable = 0x001,
    ofTopSelect = 0x002,
    ofFirstClick = 0x004,
    ofFramed = 0x008,
    ofPreProcess = 0x010,
    ofPostProcess = 0x020,
    ofTileable = 0x080,
    ofCenterX = 0x100,
    ofCenterY = 0x200,
    ofCentered = 0x300,
};

enum : uint8_t {
    gfGrowLoX = 0x01,
    gfGrowLoY = 0x02,
    gfGrowHiX = 0x04,
    gfGrowHiY = 0x08,
    gfGrowAll = 0x0F,
    gfGrowRel = 0x10,
};

// Drag modes of DragView.
enum : uint8_t { dmDragMove = 0x01, dmDragGrow = 0x02, dmLimitAll = 0xF0 };

class TView {
public:
    explicit TView(const TRect& bounds);
    virtual ~TView();
    TView(const TView&) = delete;
    TView& operator=(const TView&) = delete;

    virtual void Draw();
    virtual void HandleEvent(TEvent& event);
    virtual void SetState(uint16_t state, bool enable);
    // Moves and sizes the view as it is told; Locate is the way to put it somewhere for
    // good, so that the owner's changes of size start from there.
    virtual void ChangeBounds(const TRect& bounds);
    // Where the view goes in its owner's present size: its intended bounds, their edges
    // moved by GrowMode for the change of the owner's size since they were given (gfGrowRel:
    // in proportion), then its SizeLimits; centred again where ofCenterX or ofCenterY asks.
    virtual void CalcBounds(TRect& bounds);
    // Within its owner as SizeLimits allow; where the smallest size is larger than the
    // largest, the smallest wins.
    virtual void SizeLimits(TPoint& min, TPoint& max);
    virtual bool Valid(uint16_t command);
    virtual uint16_t Execute();
    virtual void EndModal(uint16_t command);
    virtual void ResetCursor();

    TRect GetBounds() const { return {Origin, Origin + Size}; }
    TRect GetExtent() const { return {{0, 0}, Size}; }
    bool GetState(uint16_t state) const { return (State & state) == state; }
    TPoint MakeGlobal(TPoint local) const;
    TPoint MakeLocal(TPoint global) const;
    bool MouseInView(TPoint global) const;
    bool ContainsMouse(const TEvent& event) const;
    // Visible, and so is every owner up to the screen.
    bool Exposed() const;

    // Draws the view now, where it can be seen, and shows the change.
    void DrawView();
    // Writes cells at (x, y) of the view, clipped to the view and its owners, and
    // leaving alone what views in front of it cover.
    void WriteLine(int x, int y, int width, int height, const TDrawBuffer& buffer);
    void WriteBuf(int x, int y, int width, const TCell* cells);
    void WriteChar(int x, int y, char32_t c, uint8_t attr, int count);
    void WriteStr(int x, int y, std::string_view text, uint8_t attr);

    // Moves and sizes the view within its SizeLimits, and takes the new bounds as the
    // intended ones.
    void Locate(TRect bounds);
    // Takes the present bounds, in the owner's present size, as the intended ones.
    void KeepIntendedBounds();
    void Select();
    void Focus() { Select(); }
    void Show();
    void Hide();
    void ClearEvent(TEvent& event);
    void SetCursor(int x, int y);
    void ShowCursor();
    void HideCursor();
    void BlockCursor();
    void NormalCursor();

    // Waits for the next mouse event of `mask` while a button is held (for dragging).
    bool MouseEvent(TEvent& event, uint16_t mask);
    void GetEvent(TEvent& event);
    void PutEvent(const TEvent& event);
    // Moves or resizes the view with the mouse or the keyboard.
    void DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);

    TView* NextView() const;  // the view above this one in its owner, or nullptr
    TView* PrevView() const;  // the view below

    // The commands that are enabled, shared by all views.
    static bool CommandEnabled(uint16_t command);
    static void EnableCommand(uint16_t command);
    static void DisableCommand(uint16_t command);
    static void EnableCommands(std::initializer_list<uint16_t> commands);
    static void DisableCommands(std::initializer_list<uint16_t> commands);
    static bool CommandSetChanged;

    TGroup* Owner = nullptr;
    TPoint Origin;
    TPoint Size;
    // Where the view was last put on purpose (inserted, located, moved or sized) and its
    // owner's size then. Every change of the owner's size lays the view out from these
    // afresh, never from bounds that a smaller owner had squeezed, so a screen that shrinks
    // to a few cells and grows again leaves each view where it was.
    TRect IntendedBounds;
    TPoint IntendedOwnerSize;
    TPoint Cursor;
    uint8_t GrowMode = 0;
    uint8_t DragMode = dmLimitAll;
    uint16_t HelpCtx = 0;
    uint16_t State = sfVisible;
    uint16_t Options = 0;
    uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

protected:
    static TScreen* Screen();
    static TCommandSet& Commands();
};

// Sends a message event to `receiver`; returns the InfoPtr of the view that handled it
// (its `this`, by convention), or nullptr.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* info);
