#include "core/names.h"

#include "text/cp866.h"
#include "text/utf8.h"

PathParts SplitPath(std::string_view path) {
    size_t fileStart = 0;                  // just past the last separator
    size_t dot = std::string_view::npos;   // last dot of the file part
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '/' || c == '\\' || c == ':') {
            fileStart = i + 1;
            dot = std::string_view::npos;  // a dot in a directory name is no extension
        } else if (c == '.') {
            dot = i;
        }
    }
    size_t extStart = dot == std::string_view::npos ? path.size() : dot;
    return {std::string(path.substr(0, fileStart)),
            std::string(path.substr(fileStart, extStart - fileStart)),
            std::string(path.substr(extStart))};
}

std::string DerivedName(std::string_view path, std::string_view newExtension) {
    PathParts parts = SplitPath(path);
    std::string name = parts.Directory + parts.BaseName;
    name += '.';
    name += newExtension;
    return name;
}

std::string ExtOf(std::string_view path) { return SplitPath(path).Extension; }

std::string NameOf(std::string_view path) { return SplitPath(path).BaseName; }

TapeNameBytes TapeName(std::string_view path) {
    constexpr size_t kLength = 6;
    const std::string name = NameOf(path);
    TapeNameBytes tapeName;
    for (size_t at = 0; at < name.size() && tapeName.Bytes.size() < kLength;) {
        std::optional<char32_t> c = DecodeUtf8(name, at);
        if (!c) ++at;  // a byte that is not UTF-8 counts as one character
        std::optional<unsigned char> byte = c ? Cp866Byte(*c) : std::nullopt;
        if (!byte) tapeName.Replaced = true;
        tapeName.Bytes += static_cast<char>(byte.value_or('?'));
    }
    tapeName.Bytes.resize(kLength, ' ');
    return tapeName;
}
