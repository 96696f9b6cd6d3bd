// The pane under the file dialog's list: where it looks, and what the focused entry is.
#pragma once

#include <string>

#include "tv/directory.h"
#include "tv/view.h"

// The pane under the list: the directory and wildcard (or why the directory could not be
// read), and the focused entry's name, size and time.
class TFileInfoPane : public TView {
public:
    explicit TFileInfoPane(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;

    std::string Path;   // directory and wildcard, as bytes
    std::string Error;
    bool HasEntry = false;
    TDirEntry Entry;
};
