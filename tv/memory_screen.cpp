#include "tv/memory_screen.h"

#include "text/utf8.h"

namespace {
// A resize of ResizeTo: the broadcast with the new size.
bool CarriesSize(const TEvent& event) {
    return event.What == evBroadcast && event.Message.Command == cmScreenChanged &&
           event.Message.InfoPtr;
}
}  // namespace

void TMemoryScreen::TakeSize(TEvent& event) {
    Resize(*static_cast<TPoint*>(event.Message.InfoPtr));
    delete static_cast<TPoint*>(event.Message.InfoPtr);
    event.Message.InfoPtr = nullptr;
}

bool TMemoryScreen::ReadEvent(TEvent& event, int) {
    if (Script.empty() && !(OnEmpty && OnEmpty() && !Script.empty())) throw TScriptEnd();
    event = Script.front();
    Script.pop_front();
    if (CarriesSize(event)) TakeSize(event);
    return true;
}

bool TMemoryScreen::PollResize() {
    const TPoint before = Size();
    for (auto it = Script.begin(); it != Script.end();) {
        if (CarriesSize(*it)) {
            TakeSize(*it);
            it = Script.erase(it);
        } else {
            ++it;
        }
    }
    return Size() != before;
}

void TMemoryScreen::PushKeys(std::initializer_list<TKeyCode> codes) {
    for (TKeyCode code : codes) PushKey(code);
}

void TMemoryScreen::PushText(std::string_view utf8) {
    for (size_t at = 0; at < utf8.size();) {
        auto c = DecodeUtf8(utf8, at);
        if (!c) {
            ++at;
            continue;
        }
        PushKey(*c);
    }
}

void TMemoryScreen::PushClick(TPoint where, bool isDouble) {
    Push(TEvent::MouseAt(evMouseDown, where, mbLeftButton, isDouble));
    Push(TEvent::MouseAt(evMouseUp, where, 0));
}

void TMemoryScreen::ResizeTo(TPoint size) {
    TEvent event;
    event.What = evBroadcast;
    event.Message = {cmScreenChanged, new TPoint(size)};
    Push(event);
}

std::string TMemoryScreen::Text(int x, int y, int width) const {
    std::string text;
    for (int i = x; i < x + width && i < Size().X; ++i) AppendUtf8(text, At(i, y).Char);
    return text;
}

std::string TMemoryScreen::Row(int y) const { return Text(0, y, Size().X); }

bool TMemoryScreen::Shows(std::string_view text) const {
    for (int y = 0; y < Size().Y; ++y) {
        if (Row(y).find(text) != std::string::npos) return true;
    }
    return false;
}
