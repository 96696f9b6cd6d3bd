// MSX BASIC programs made for the tests: a tokenizer that stores a line's text as MSX BASIC
// does (keywords, ELSE and the apostrophe, numbers as the constants of their kind), and the
// image of a whole program, linked as in MSX memory, as a tape or a disk file holds it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace msx {

struct Keyword {
    std::string_view Name;
    int Code;  // 0xFFxx for a function
};

// Table 2.20 of the MSX2 Technical Handbook, by name as it prints them.
inline constexpr Keyword kKeywords[] = {
    {"*", 0xF3},       {"+", 0xF1},        {"-", 0xF2},      {"/", 0xF4},       {"<", 0xF0},
    {"=", 0xEF},       {">", 0xEE},        {"ABS", 0xFF86},  {"AND", 0xF6},     {"ASC", 0xFF95},
    {"ATN", 0xFF8E},   {"ATTR$", 0xE9},    {"AUTO", 0xA9},   {"BASE", 0xC9},    {"BEEP", 0xC0},
    {"BIN$", 0xFF9D},  {"BLOAD", 0xCF},    {"BSAVE", 0xD0},  {"CALL", 0xCA},    {"CDBL", 0xFFA0},
    {"CHR$", 0xFF96},  {"CINT", 0xFF9E},   {"CIRCLE", 0xBC}, {"CLEAR", 0x92},   {"CLOAD", 0x9B},
    {"CLOSE", 0xB4},   {"CLS", 0x9F},      {"CMD", 0xD7},    {"COLOR", 0xBD},   {"CONT", 0x99},
    {"COPY", 0xD6},    {"COS", 0xFF8C},    {"CSAVE", 0x9A},  {"CSNG", 0xFF9F},  {"CSRLIN", 0xE8},
    {"CVD", 0xFFAA},   {"CVI", 0xFFA8},    {"CVS", 0xFFA9},  {"DATA", 0x84},    {"DEF", 0x97},
    {"DEFDBL", 0xAE},  {"DEFINT", 0xAC},   {"DEFSNG", 0xAD}, {"DEFSTR", 0xAB},  {"DELETE", 0xA8},
    {"DIM", 0x86},     {"DRAW", 0xBE},     {"DSKF", 0xFFA6}, {"DSKI$", 0xEA},   {"DSKO$", 0xD1},
    {"ELSE", 0xA1},    {"END", 0x81},      {"EOF", 0xFFAB},  {"EQV", 0xF9},     {"ERASE", 0xA5},
    {"ERL", 0xE1},     {"ERR", 0xE2},      {"ERROR", 0xA6},  {"EXP", 0xFF8B},   {"FIELD", 0xB1},
    {"FILES", 0xB7},   {"FIX", 0xFFA1},    {"FN", 0xDE},     {"FOR", 0x82},     {"FPOS", 0xFFA7},
    {"FRE", 0xFF8F},   {"GET", 0xB2},      {"GOSUB", 0x8D},  {"GOTO", 0x89},    {"HEX$", 0xFF9B},
    {"IF", 0x8B},      {"IMP", 0xFA},      {"INKEY$", 0xEC}, {"INP", 0xFF90},   {"INPUT", 0x85},
    {"INSTR", 0xE5},   {"INT", 0xFF85},    {"IPL", 0xD5},    {"KEY", 0xCC},     {"KILL", 0xD4},
    {"LEFT$", 0xFF81}, {"LEN", 0xFF92},    {"LET", 0x88},    {"LFILES", 0xBB},  {"LINE", 0xAF},
    {"LIST", 0x93},    {"LLIST", 0x9E},    {"LOAD", 0xB5},   {"LOC", 0xFFAC},   {"LOCATE", 0xD8},
    {"LOF", 0xFFAD},   {"LOG", 0xFF8A},    {"LPOS", 0xFF9C}, {"LPRINT", 0x9D},  {"LSET", 0xB8},
    {"MAX", 0xCD},     {"MERGE", 0xB6},    {"MID$", 0xFF83}, {"MKD$", 0xFFB0},  {"MKI$", 0xFFAE},
    {"MKS$", 0xFFAF},  {"MOD", 0xFB},      {"MOTOR", 0xCE},  {"NAME", 0xD3},    {"NEW", 0x94},
    {"NEXT", 0x83},    {"NOT", 0xE0},      {"OCT$", 0xFF9A}, {"OFF", 0xEB},     {"ON", 0x95},
    {"OPEN", 0xB0},    {"OR", 0xF7},       {"OUT", 0x9C},    {"PAD", 0xFFA5},   {"PAINT", 0xBF},
    {"PDL", 0xFFA4},   {"PEEK", 0xFF97},   {"PLAY", 0xC1},   {"POINT", 0xED},   {"POKE", 0x98},
    {"POS", 0xFF91},   {"PRESET", 0xC3},   {"PRINT", 0x91},  {"PSET", 0xC2},    {"PUT", 0xB3},
    {"READ", 0x87},    {"REM", 0x8F},      {"RENUM", 0xAA},  {"RESTORE", 0x8C}, {"RESUME", 0xA7},
    {"RETURN", 0x8E},  {"RIGHT$", 0xFF82}, {"RND", 0xFF88},  {"RSET", 0xB9},    {"RUN", 0x8A},
    {"SAVE", 0xBA},    {"SCREEN", 0xC5},   {"SET", 0xD2},    {"SGN", 0xFF84},   {"SIN", 0xFF89},
    {"SOUND", 0xC4},   {"SPACE$", 0xFF99}, {"SPC(", 0xDF},   {"SPRITE", 0xC7},  {"SQR", 0xFF87},
    {"STEP", 0xDC},    {"STICK", 0xFFA2},  {"STOP", 0x90},   {"STR$", 0xFF93},  {"STRIG", 0xFFA3},
    {"STRING$", 0xE3}, {"SWAP", 0xA4},     {"TAB(", 0xDB},   {"TAN", 0xFF8D},   {"THEN", 0xDA},
    {"TIME", 0xCB},    {"TO", 0xD9},       {"TROFF", 0xA3},  {"TRON", 0xA2},    {"USING", 0xE4},
    {"USR", 0xDD},     {"VAL", 0xFF94},    {"VARPTR", 0xE7}, {"VDP", 0xC8},     {"VPEEK", 0xFF98},
    {"VPOKE", 0xC6},   {"WAIT", 0x96},     {"WIDTH", 0xA0},  {"XOR", 0xF8},     {"\\", 0xFC},
    {"^", 0xF5},
};

using Bytes = std::vector<uint8_t>;

inline void PutWord(Bytes& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// A real as MSX BASIC stores it: the exponent byte (excess 64) and `count` BCD digits of the
// decimal text `text` (digits, perhaps a point, perhaps "E" and an exponent).
inline Bytes Real(std::string_view text, int count) {
    std::string digits;
    int exponent = 0;  // the value is 0.digits * 10^exponent
    bool point = false;
    size_t at = 0;
    for (; at < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.');
         ++at) {
        if (text[at] == '.') {
            point = true;
        } else if (digits.empty() && text[at] == '0') {
            if (point) --exponent;
        } else {
            digits += text[at];
            if (!point) ++exponent;
        }
    }
    if (at < text.size() && (text[at] == 'E' || text[at] == 'D'))
        exponent += std::stoi(std::string(text.substr(at + 1)));
    Bytes out(1 + size_t(count) / 2, 0);
    if (digits.empty()) return out;
    digits.resize(size_t(count), '0');
    out[0] = static_cast<uint8_t>(64 + exponent);
    for (int i = 0; i < count; ++i) {
        out[1 + size_t(i) / 2] |=
            static_cast<uint8_t>((digits[size_t(i)] - '0') << (i % 2 == 0 ? 4 : 0));
    }
    return out;
}

// One line's text as MSX BASIC's tokenizer stores it, without the closing 0x00. Line numbers
// after GOTO, GOSUB, THEN, ELSE, RESTORE and RUN become 0x0E constants; a number with a point,
// an exponent or "!" becomes a single, one with "#" or more than six digits a double, a
// whole number an integer of the smallest kind.
inline Bytes Tokenize(std::string_view text) {
    Bytes out;
    bool lineNumbers = false;  // after a keyword that takes line numbers
    bool inName = false;       // inside a name, whose digits are no number
    size_t at = 0;
    auto copyTo = [&](auto stop) {
        while (at < text.size() && !stop(text[at])) out.push_back(static_cast<uint8_t>(text[at++]));
    };
    while (at < text.size()) {
        char c = text[at];
        if (c == '"') {
            out.push_back(static_cast<uint8_t>(text[at++]));
            copyTo([](char d) { return d == '"'; });
            if (at < text.size()) out.push_back(static_cast<uint8_t>(text[at++]));
            continue;
        }
        if (c == '\'') {
            out.insert(out.end(), {0x3A, 0x8F, 0xE6});
            ++at;
            copyTo([](char) { return false; });
            continue;
        }
        if (c == '&' && at + 1 < text.size() && (text[at + 1] == 'H' || text[at + 1] == 'O')) {
            bool hex = text[at + 1] == 'H';
            at += 2;
            size_t end = at;
            while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end]))) ++end;
            out.push_back(hex ? 0x0C : 0x0B);
            PutWord(out, static_cast<unsigned>(std::stoul(std::string(text.substr(at, end - at)),
                                                          nullptr, hex ? 16 : 8)));
            at = end;
            continue;
        }
        if ((std::isdigit(static_cast<unsigned char>(c)) || c == '.') && !inName) {
            size_t end = at;
            while (end < text.size() &&
                   (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                ++end;
            if (end < text.size() && text[end] == 'E') {
                ++end;
                if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                    ++end;
            }
            std::string_view number = text.substr(at, end - at);
            char suffix =
                end < text.size() && (text[end] == '!' || text[end] == '#') ? text[end] : 0;
            at = end + (suffix ? 1 : 0);
            size_t significant = std::count_if(number.begin(), number.end(), [](char d) {
                return std::isdigit(static_cast<unsigned char>(d));
            });
            bool whole = number.find_first_of(".E") == std::string_view::npos;
            if (lineNumbers) {
                out.push_back(0x0E);
                PutWord(out, static_cast<unsigned>(std::stoul(std::string(number))));
            } else if (whole && !suffix && std::stoul(std::string(number)) <= 32767) {
                unsigned value = static_cast<unsigned>(std::stoul(std::string(number)));
                if (value <= 9) {
                    out.push_back(static_cast<uint8_t>(0x11 + value));
                } else if (value <= 255) {
                    out.insert(out.end(), {0x0F, static_cast<uint8_t>(value)});
                } else {
                    out.push_back(0x1C);
                    PutWord(out, value);
                }
            } else if (suffix == '#' || (suffix != '!' && significant > 6)) {
                out.push_back(0x1F);
                Bytes real = Real(number, 14);
                out.insert(out.end(), real.begin(), real.end());
            } else {
                out.push_back(0x1D);
                Bytes real = Real(number, 6);
                out.insert(out.end(), real.begin(), real.end());
            }
            continue;
        }
        // The longest keyword here.
        const Keyword* found = nullptr;
        for (const Keyword& keyword : kKeywords) {
            if (text.substr(at).starts_with(keyword.Name) &&
                (!found || keyword.Name.size() > found->Name.size())) {
                found = &keyword;
            }
        }
        if (found && !inName) {
            at += found->Name.size();
            if (found->Code > 0xFF) {
                out.insert(out.end(), {0xFF, static_cast<uint8_t>(found->Code & 0xFF)});
            } else if (found->Name == "ELSE") {
                out.insert(out.end(), {0x3A, 0xA1});
            } else {
                out.push_back(static_cast<uint8_t>(found->Code));
            }
            std::string_view name = found->Name;
            lineNumbers = name == "GOTO" || name == "GOSUB" || name == "THEN" || name == "ELSE" ||
                          name == "RESTORE" || name == "RUN";
            if (name == "REM") copyTo([](char) { return false; });
            if (name == "DATA") {
                bool quoted = false;
                copyTo([&quoted](char d) {
                    if (d == '"') quoted = !quoted;
                    return d == ':' && !quoted;
                });
            }
            continue;
        }
        if (c != ' ' && c != ',') lineNumbers = false;
        inName = std::isalpha(static_cast<unsigned char>(c)) ||
                 (inName && std::isdigit(static_cast<unsigned char>(c)));
        out.push_back(static_cast<uint8_t>(text[at++]));
    }
    return out;
}

struct Line {
    unsigned Number;
    std::string Text;
};

// A program's image: each line linked to the next as in MSX memory from `start`. A disk file
// starts with 0xFF; a tape's program has no marker and ends in the zero bytes of CSAVE.
inline Bytes Image(const std::vector<Line>& lines, bool diskFile, unsigned start = 0x8001) {
    Bytes out;
    if (diskFile) out.push_back(0xFF);
    size_t textAt = out.size();
    for (const Line& line : lines) {
        Bytes body = Tokenize(line.Text);
        body.push_back(0x00);
        size_t next = out.size() - textAt + 4 + body.size();
        PutWord(out, static_cast<unsigned>((start + next) & 0xFFFF));
        PutWord(out, line.Number);
        out.insert(out.end(), body.begin(), body.end());
    }
    PutWord(out, 0);
    if (!diskFile) out.insert(out.end(), 7, 0x00);
    return out;
}

}  // namespace msx
