#include "app/text_viewer.h"

#include <algorithm>

#include "text/cp866.h"
#include "core/files.h"

namespace {

constexpr int kTabWidth = 8;

std::vector<uint8_t> ReadStart(const std::string& fileName, bool& cut) {
    InputFile input(fileName);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(input.Size(), kViewerBytes)));
    bytes.resize(input.Read(bytes.data(), bytes.size()));
    cut = input.Size() > bytes.size();
    return bytes;
}

}  // namespace

std::vector<std::string> TextLines(std::span<const uint8_t> bytes) {
    if (!bytes.empty() && bytes.back() == 0x1A) bytes = bytes.first(bytes.size() - 1);
    std::vector<std::string> lines;
    std::string line;
    bool open = false;  // a line has begun that no line end has ended
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t byte = bytes[i];
        if (byte == '\n' || byte == '\r') {
            if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            lines.push_back(std::move(line));
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (byte == '\t') {
            line.append(kTabWidth - line.size() % kTabWidth, ' ');
        } else {
            line += static_cast<char>(byte);
        }
    }
    if (open) lines.push_back(std::move(line));
    return lines;
}

TTextView::TTextView(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical,
                     std::vector<std::string> lines)
    : TScroller(bounds, horizontal, vertical), Lines(std::move(lines)) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    size_t widest = 0;
    for (const std::string& line : Lines) widest = std::max(widest, line.size());
    SetLimit(static_cast<int>(std::min<size_t>(widest, INT16_MAX)),
             static_cast<int>(std::min<size_t>(Lines.size(), INT32_MAX)));
}

void TTextView::Draw() {
    const uint8_t attr = ColorsAround(this).Interior;
    TDrawBuffer row(Size.X);
    for (int y = 0; y < Size.Y; ++y) {
        row.MoveChar(0, U' ', attr, Size.X);
        const size_t index = size_t(Delta.Y) + size_t(y);
        if (index < Lines.size()) {
            const std::string& line = Lines[index];
            for (int x = 0; x < Size.X && size_t(Delta.X) + size_t(x) < line.size(); ++x) {
                row[x] = {Cp866Char(static_cast<unsigned char>(line[size_t(Delta.X) + size_t(x)])),
                          attr};
            }
        }
        WriteLine(0, y, Size.X, 1, row);
    }
}

TTextViewer::TTextViewer(const TRect& bounds, const std::string& fileName)
    : TWindow(bounds, FileNameToText(fileName), wnNoNumber), FileName(fileName) {
    bool cut = false;
    std::vector<uint8_t> bytes = ReadStart(fileName, cut);
    std::vector<std::string> lines = TextLines(bytes);
    if (cut) {
        lines.push_back("... (the first " + std::to_string(kViewerBytes >> 20) + " MiB are shown)");
    }
    TScrollBar* vertical = StandardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* horizontal = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TRect inside = GetExtent();
    inside.Grow(-1, -1);
    View = new TTextView(inside, horizontal, vertical, std::move(lines));
    Insert(View);
}
