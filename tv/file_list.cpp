#include "tv/file_list.h"

#include <utility>

#include "text/cp866.h"
#include "tv/commands.h"
#include "tv/directory_listing.h"
#include "tv/group.h"
#include "tv/paths.h"

TFileList::TFileList(const TRect& bounds, TScrollBar* scrollBar)
    : TListViewer(bounds, 2, nullptr, scrollBar) {
    SearchByLetters = true;
}

std::string TFileList::GetText(int item) const {
    if (item < 0 || size_t(item) >= Entries.size()) return {};
    const TDirEntry& entry = Entries[size_t(item)];
    return FileNameToText(ListedName(entry));
}

const TDirEntry* TFileList::FocusedEntry() const {
    if (Focused < 0 || size_t(Focused) >= Entries.size()) return nullptr;
    return &Entries[size_t(Focused)];
}

void TFileList::TellFocused() {
    Message(Owner, evBroadcast, cmFileFocused, const_cast<TDirEntry*>(FocusedEntry()));
}

void TFileList::FocusItem(int item) {
    TListViewer::FocusItem(item);
    TellFocused();
}

void TFileList::SetState(uint16_t state, bool enable) {
    TListViewer::SetState(state, enable);
    // Coming into the list shows its focused entry in the input line.
    if ((state & sfFocused) && enable) TellFocused();
}

void TFileList::NewList(std::vector<TDirEntry> entries, std::string_view focusName) {
    Entries = std::move(entries);
    int focus = 0;
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (!focusName.empty() && SameName(Entries[i].Name, focusName, kSystemPathStyle)) {
            focus = int(i);
        }
    }
    Focused = 0;
    TopItem = 0;
    SetRange(int(Entries.size()));
    if (Range > 0) {
        FocusItem(focus);
    } else {
        TellFocused();
    }
}
