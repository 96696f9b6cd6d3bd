#include "tv/file_input_line.h"

#include "tv/commands.h"
#include "tv/directory_listing.h"

TFileInputLine::TFileInputLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
    EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
    TInputLine::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
        event.Message.InfoPtr && !GetState(sfSelected)) {
        const auto* entry = static_cast<const TDirEntry*>(event.Message.InfoPtr);
        SetData(ListedName(*entry));
    }
}
