// The file dialog's list of a directory's entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tv/directory.h"
#include "tv/list_viewer.h"

// The directory in two columns, with the bar below it following the focused entry.
class TFileList : public TListViewer {
public:
    TFileList(const TRect& bounds, TScrollBar* scrollBar);
    std::string GetText(int item) const override;
    void FocusItem(int item) override;
    void SetState(uint16_t state, bool enable) override;
    // Shows `entries`, with the focus on the entry named `focusName` when there is one.
    void NewList(std::vector<TDirEntry> entries, std::string_view focusName = {});
    const TDirEntry* FocusedEntry() const;

    std::vector<TDirEntry> Entries;

private:
    void TellFocused();
};
