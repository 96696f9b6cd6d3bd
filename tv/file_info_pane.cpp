#include "tv/file_info_pane.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/commands.h"
#include "tv/directory_listing.h"

namespace {

std::string TimeText(std::time_t time) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!ToLocalTime(time, local)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%s %2d, %04d  %02d:%02d", kMonths[local.tm_mon % 12],
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

// The rows of a message in `rows` rows of `width`, broken at a blank where one is near
// the end of a row; a message too long for them shows its end, where the reason is.
std::vector<std::u32string> WrapRows(std::u32string text, int width, int rows) {
    std::vector<std::u32string> lines;
    if (width <= 0 || rows <= 0) return lines;
    const size_t room = size_t(width) * size_t(rows);
    if (text.size() > room) {
        text.erase(0, text.size() - (room - 1));
        text.insert(text.begin(), U'\u25C4');  // ◄
    }
    size_t at = 0;
    while (at < text.size() && int(lines.size()) < rows) {
        size_t take = std::min(text.size() - at, size_t(width));
        if (at + take < text.size() && int(lines.size()) + 1 < rows) {
            size_t blank = text.rfind(U' ', at + take);
            if (blank != std::u32string::npos && blank > at + take / 2) take = blank - at + 1;
        }
        lines.push_back(text.substr(at, take));
        at += take;
    }
    return lines;
}

}  // namespace

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

void TFileInfoPane::Draw() {
    const int width = Size.X - 2;  // a blank on either side
    // A directory that cannot be read: why, over the whole pane.
    const std::vector<std::u32string> error = WrapRows(DecodeChars(Error), width, Size.Y);
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer row(Size.X);
        auto put = [&](int x, const std::u32string& text) {
            for (size_t i = 0; i < text.size() && x + int(i) < Size.X - 1; ++i) {
                row.PutChar(x + int(i), text[i]);
            }
        };
        if (!Error.empty()) {
            row.MoveChar(0, U' ', colors::kInfoPaneError, Size.X);
            if (size_t(y) < error.size()) put(1, error[size_t(y)]);
        } else if (y == 0) {
            row.MoveChar(0, U' ', colors::kInfoPane, Size.X);
            // A long path shows its end, where the directory's own name is.
            std::u32string text = DecodeChars(FileNameToText(Path));
            if (int(text.size()) > width && width > 1) {
                text.erase(0, text.size() - size_t(width - 1));
                text.insert(text.begin(), U'\u25C4');  // ◄
            }
            put(1, text);
        } else {
            row.MoveChar(0, U' ', colors::kInfoPane, Size.X);
            if (y == 1 && HasEntry) {
                std::string right = Entry.Directory ? "Directory" : std::to_string(Entry.Size);
                if (Entry.Time != 0) right += "  " + TimeText(Entry.Time);
                std::u32string details = DecodeChars(right);
                int detailsAt = std::max(width - int(details.size()), 0);
                std::u32string name = DecodeChars(FileNameToText(ListedName(Entry)));
                int room = std::max(detailsAt - 2, 0);
                if (int(name.size()) > room && room > 0) {
                    name.resize(size_t(room - 1));
                    name.push_back(U'\u25BA');  // ►
                }
                if (int(name.size()) > room) name.resize(size_t(room));
                put(1, name);
                put(1 + detailsAt, details);
            }
        }
        WriteLine(0, y, Size.X, 1, row);
    }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused) {
        HasEntry = event.Message.InfoPtr != nullptr;
        if (HasEntry) Entry = *static_cast<const TDirEntry*>(event.Message.InfoPtr);
        DrawView();
    }
}
