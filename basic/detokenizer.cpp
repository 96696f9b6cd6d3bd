#include "basic/detokenizer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "basic/numeric_text.h"
#include "basic/token_tables.h"

namespace {

using token::kColon;
using token::kDataCode;
using token::kEndOfLine;
using token::kFunctionPrefix;
using token::kQuote;
using token::kRemCode;
constexpr uint8_t kLinePointer = 0x0D;
constexpr uint8_t kApostropheCode = 0xE6;  // MSX BASIC: after ":REM", the apostrophe

// What sets the two dialects apart; the rest of the reading is the same. The Korvet lists
// its line pointer prefix as a plain number, and cuts its lines at 255 characters.
struct KorvetDialect {
    static constexpr size_t kMaxText = kMaxLineText;
    static constexpr uint8_t kElseCode = 0xA2;
    static constexpr bool kMsx = false;
    static std::string_view Keyword(uint8_t code) { return KeywordOf(code); }
    static std::string_view Function(uint8_t code) { return FunctionOf(code); }
    static std::string UndefinedFunction(char code) {
        return std::string(kUndefinedFunctionText) + code;
    }
};

struct MsxDialect {
    static constexpr size_t kMaxText = kMaxMsxLineText;
    static constexpr uint8_t kElseCode = 0xA1;
    static constexpr bool kMsx = true;
    static std::string_view Keyword(uint8_t code) { return MsxKeywordOf(code); }
    static std::string_view Function(uint8_t code) { return MsxFunctionOf(code); }
    static std::string UndefinedFunction(char code) { return std::string{'\xFF', code}; }
};

// How a byte of a line body is listed: as a text of its own, by a rule of its own, or as the
// prefix of a numeric constant of one kind. One kind per constant, so that a single switch
// leads to the code that writes it.
enum class ByteRule : uint8_t {
    Text, Colon, Function, String, Rem, Data, End, Integer, Octal, Hex, Single, Double, Pointer,
};

template <typename Dialect>
constexpr ByteRule RuleOf(uint8_t byte) {
    switch (byte) {
        case kEndOfLine: return ByteRule::End;
        case kColon: return ByteRule::Colon;
        case kQuote: return ByteRule::String;
        case kRemCode: return ByteRule::Rem;
        case kDataCode: return ByteRule::Data;
        case kFunctionPrefix: return ByteRule::Function;
        case 0x0B: return ByteRule::Octal;
        case 0x0C: return ByteRule::Hex;
        case kLinePointer: return Dialect::kMsx ? ByteRule::Pointer : ByteRule::Integer;
        case 0x0E: case 0x0F: case 0x1C: return ByteRule::Integer;
        case 0x1D: return ByteRule::Single;
        case 0x1F: return ByteRule::Double;
        default: return byte >= 0x11 && byte <= 0x1B ? ByteRule::Integer : ByteRule::Text;
    }
}

// The bytes after the first of a token of a fixed size (the byte after a colon is only looked
// at, for ELSE).
constexpr size_t PayloadSize(uint8_t byte) {
    return byte == kFunctionPrefix ? 1 : NumericPayloadSize(byte);
}

// The longest token of a fixed size: a prefix and an 8-byte payload.
constexpr size_t kLongestToken = 9;

// What the main loop needs of a byte first: its rule and the size of its payload.
struct ByteInfo {
    ByteRule Rule;
    uint8_t PayloadSize;
};

template <typename Dialect>
constexpr std::array<ByteInfo, 256> MakeByteInfos() {
    std::array<ByteInfo, 256> infos{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        infos[size_t(b)] = {RuleOf<Dialect>(byte), static_cast<uint8_t>(PayloadSize(byte))};
    }
    return infos;
}
template <typename Dialect>
constexpr std::array<ByteInfo, 256> kByteInfos = MakeByteInfos<Dialect>();

// The texts that come from a table, each copied as a whole block of 32 bytes, which is
// cheapest: first those of the bytes themselves (the keyword, or the byte itself for a
// character or a code without a keyword), then those of the function codes after the 0xFF
// prefix (for an undefined one the message and the code byte), then ELSE for a colon in
// front of it, which is not shown, and in MSX BASIC the apostrophe.
struct TokenText {
    char Bytes[31];
    uint8_t Length;
};
constexpr size_t kFunctionTexts = 256;
constexpr size_t kElseText = 512;
constexpr size_t kApostropheText = 513;
using TokenTexts = std::array<TokenText, 514>;

template <typename Dialect>
TokenTexts MakeTokenTexts() {
    TokenTexts texts{};
    auto set = [&texts](size_t index, std::string_view text) {
        text.copy(texts[index].Bytes, sizeof texts[index].Bytes);
        texts[index].Length = static_cast<uint8_t>(text.size());
    };
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        char self = static_cast<char>(byte);
        std::string_view keyword = Dialect::Keyword(byte);
        set(size_t(b), keyword.empty() ? std::string_view(&self, 1) : keyword);
        std::string_view function = Dialect::Function(byte);
        set(kFunctionTexts + size_t(b),
            !function.empty() ? function : Dialect::UndefinedFunction(self));
    }
    set(kElseText, "ELSE");
    set(kApostropheText, "'");
    return texts;
}
template <typename Dialect>
const TokenTexts kTokenTexts = MakeTokenTexts<Dialect>();

// Every text but a copied run is written whole behind the line's kept text.
static_assert(sizeof(LineText::Bytes) >= kMaxLineText + kConstantTextSize);
static_assert(sizeof(MsxLineText::Bytes) >= kMaxMsxLineText + kConstantTextSize);
static_assert(sizeof(TokenText) <= kConstantTextSize);

// The bytes that end the copied runs of text, one bit per rule.
enum RunStop : uint8_t { kStringStop = 1, kRemStop = 2, kDataStop = 4 };

constexpr std::array<uint8_t, 256> MakeRunStops() {
    std::array<uint8_t, 256> stops{};
    stops[kEndOfLine] = kStringStop | kRemStop | kDataStop;
    stops[kQuote] = kStringStop | kDataStop;
    stops[kColon] = kDataStop;
    return stops;
}
constexpr std::array<uint8_t, 256> kRunStops = MakeRunStops();

char* WriteHexByte(uint8_t byte, char* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    *out++ = kDigits[byte >> 4];
    *out++ = kDigits[byte & 0x0F];
    return out;
}

uint16_t WordAt(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

struct Listed {
    size_t Used;     // bytes of the body
    size_t Written;  // characters of the line
};

// One line: the main loop over the buffered bytes, the rules that copy runs of text, and the
// tokens of a fixed size, each kind a single jump away.
template <typename Dialect>
class Detokenizer {
public:
    using Text = LineTextOf<Dialect::kMaxText>;
    static constexpr size_t kMax = Dialect::kMaxText;

    Detokenizer(InputFile& input, Text& text, const MsxLineMap* lines, MsxLineNotes* notes)
        : Input(input), Line(text.Bytes), Lines(lines), Notes(notes) {}
    bool Run();  // false when the file ended before the line did
    size_t TextLength() const { return Length; }

private:
    Listed ListToken(const uint8_t* in, char* out);
    size_t Quick(std::span<const uint8_t> bytes);
    bool Careful(uint8_t byte);

    // Every text but a copied run is short enough to be written whole into the slack behind
    // the line; the length is then cut back to the characters kept. MSX BASIC's lines note
    // a cut, which only a damaged image makes.
    void NoteCut() {
        if constexpr (Dialect::kMsx) Notes->Cut = true;
    }
    size_t Bounded(size_t length) {
        if (length > kMax) NoteCut();
        return std::min(length, kMax);
    }
    void Kept(size_t written) { Length = Bounded(Length + written); }
    char* End() { return Line + Length; }
    void Put(const TokenText& text) {
        std::memcpy(End(), &text, sizeof text);
        Kept(text.Length);
    }
    void PutRunByte(uint8_t byte) {
        *End() = static_cast<char>(byte);
        Kept(1);
    }
    // Copies bytes of the body to the line up to the first one that is a stop of `rule`,
    // which it leaves unread and returns; -1 when the file ends first.
    int CopyRun(RunStop rule) {
        for (auto chunk = Input.Buffered(); !chunk.empty(); chunk = Input.Buffered()) {
            size_t i = 0;
            while (i < chunk.size() && (kRunStops[chunk[i]] & rule) == 0) ++i;
            size_t part = std::min(i, kMax - Length);
            if (part < i) NoteCut();
            std::memcpy(End(), chunk.data(), part);
            Length += part;
            Input.Skip(i);
            if (i < chunk.size()) return chunk[i];
        }
        return -1;
    }
    void String();
    void Data();
    void Remark();
    size_t WritePointer(uint16_t pointer, char* out);

    static const TokenTexts& Texts() { return kTokenTexts<Dialect>; }

    InputFile& Input;
    char* const Line;
    size_t Length = 0;
    const MsxLineMap* const Lines;  // MSX BASIC only: where the line pointers lead
    MsxLineNotes* const Notes;      // MSX BASIC only
};

// Lists the token of a fixed size at `in`, all of whose bytes `in` holds, at `out`: a text
// from the table, or a constant, each kind a single jump away. A byte of another rule uses no
// bytes; the caller takes it from there.
template <typename Dialect>
[[gnu::always_inline]] inline Listed Detokenizer<Dialect>::ListToken(const uint8_t* in,
                                                                     char* out) {
    ByteInfo info = kByteInfos<Dialect>[*in];
    if (info.Rule <= ByteRule::Function) {
        // The commonest tokens, a text from the table each: a keyword or a character, a
        // colon, a function.
        size_t index = *in;
        unsigned used = 1;
        if (info.Rule == ByteRule::Function) {
            index = kFunctionTexts + in[1];
            used = 2;
        } else if (info.Rule == ByteRule::Colon) {
            if (in[1] == Dialect::kElseCode) {
                index = kElseText;
                used = 2;
            } else if (Dialect::kMsx && in[1] == kRemCode) {
                return {0, 0};  // perhaps the apostrophe: the REM rule follows either way
            }
        }
        const TokenText& text = Texts()[index];
        std::memcpy(out, &text, sizeof text);
        return {used, text.Length};
    }
    switch (info.Rule) {
        case ByteRule::Octal:
            std::memcpy(out, "&O", 2);
            return {3, 2 + WriteWordOctal(WordAt(in + 1), out + 2)};
        case ByteRule::Hex: {
            std::memcpy(out, "&H", 2);
            if constexpr (Dialect::kMsx) return {3, 2 + WriteWordHex(WordAt(in + 1), out + 2)};
            char* end = out + 2;
            if (in[2] != 0) end = WriteHexByte(in[2], end);
            return {3, size_t(WriteHexByte(in[1], end) - out)};
        }
        case ByteRule::Integer: {
            // The kinds in the same few steps: a word (signed for 0x1C), a byte, or for
            // 0x11..0x1B no payload but the values 0..10.
            unsigned size = info.PayloadSize;
            uint32_t bits = WordAt(in + 1) & ((1u << (8 * size)) - 1);
            int value = in[0] == 0x1C ? static_cast<int16_t>(bits)
                                      : size == 0 ? in[0] - 0x11 : static_cast<int>(bits);
            return {1 + size, WriteInteger(value, out)};
        }
        case ByteRule::Single:
            if constexpr (Dialect::kMsx) return {5, WriteMsxSingle(in + 1, out)};
            return {5, WriteSingleConstant(MbfSingleToReal(in + 1), out)};
        case ByteRule::Double:
            if constexpr (Dialect::kMsx) return {9, WriteMsxDouble(in + 1, out)};
            return {9, WriteDoubleConstant(MbfDoubleToReal(in + 1), out)};
        case ByteRule::Pointer: return {3, WritePointer(WordAt(in + 1), out)};
        default: break;  // String, Rem, Data, End
    }
    return {0, 0};
}

// The number of the line a pointer leads to; the address itself when it leads to none.
template <typename Dialect>
[[gnu::noinline]] size_t Detokenizer<Dialect>::WritePointer(uint16_t pointer, char* out) {
    if (Lines) {
        if (std::optional<uint16_t> number = Lines->LineAt(pointer)) {
            return WriteInteger(*number, out);
        }
    }
    ++Notes->LostPointers;
    std::memcpy(out, "&H", 2);
    return 2 + WriteWordHex(pointer, out + 2);
}

// The tokens straight from the buffered `bytes`, as long as a token of a fixed size is sure to
// lie whole in them; returns the bytes used. It leaves the rest of the line to Careful() from
// the first byte of another rule on.
template <typename Dialect>
size_t Detokenizer<Dialect>::Quick(std::span<const uint8_t> bytes) {
    if (bytes.size() <= kLongestToken) return 0;
    const uint8_t* in = bytes.data();
    const uint8_t* const last = in + bytes.size() - kLongestToken;
    // Kept here rather than in the members, which each write of a character may alias.
    char* const line = Line;
    size_t length = Length;
    while (in < last) {
        // The commonest, on a path of its own.
        if (kByteInfos<Dialect>[*in].Rule == ByteRule::Text) {
            const TokenText& text = Texts()[*in];
            std::memcpy(line + length, &text, sizeof text);
            length = Bounded(length + text.Length);
            ++in;
            continue;
        }
        Listed listed = ListToken(in, line + length);
        if (listed.Used == 0) break;
        in += listed.Used;
        length = Bounded(length + listed.Written);
    }
    Length = length;
    return size_t(in - bytes.data());
}

// One token whose first byte has been read; the file may end anywhere in it. What ends the
// line, its 0x00 (then it returns false) or the end of the file, is left to Run().
template <typename Dialect>
bool Detokenizer<Dialect>::Careful(uint8_t byte) {
    ByteInfo info = kByteInfos<Dialect>[byte];
    switch (info.Rule) {
        case ByteRule::String: String(); return true;
        case ByteRule::Rem: Put(Texts()[byte]); CopyRun(kRemStop); return true;
        case ByteRule::Data: Put(Texts()[byte]); Data(); return true;
        case ByteRule::End: return false;
        default: break;
    }
    // A token of a fixed size, which the end of the block may cut: its bytes gathered first.
    // The byte after a colon is only looked at.
    uint8_t token[kLongestToken] = {byte};
    if (info.Rule == ByteRule::Colon) {
        auto next = Input.Buffered();
        if (!next.empty()) token[1] = next[0];
        if constexpr (Dialect::kMsx) {
            if (token[1] == kRemCode) {
                Remark();
                return true;
            }
        }
    } else if (Input.Read(token + 1, info.PayloadSize) < info.PayloadSize) {
        return true;  // payload bytes never end a line, but the file may
    }
    Listed listed = ListToken(token, End());
    Input.Skip(listed.Used - 1 - info.PayloadSize);  // the ELSE after a colon
    Kept(listed.Written);
    return true;
}

// MSX BASIC's ":REM", whose colon has been read: the apostrophe when 0xE6 follows, which the
// machine stores for it, else the colon and REM; the REM text after either.
template <typename Dialect>
void Detokenizer<Dialect>::Remark() {
    Input.Skip(1);  // the REM code
    auto next = Input.Buffered();
    if (!next.empty() && next[0] == kApostropheCode) {
        Input.Skip(1);
        Put(Texts()[kApostropheText]);
    } else {
        Put(Texts()[kColon]);
        Put(Texts()[kRemCode]);
    }
    CopyRun(kRemStop);
}

template <typename Dialect>
void Detokenizer<Dialect>::String() {
    PutRunByte(kQuote);
    if (CopyRun(kStringStop) == kQuote) {
        Input.Skip(1);
        PutRunByte(kQuote);
    }  // else the string stays open
}

// DATA text is copied as it stands, up to the first colon outside double quotes.
template <typename Dialect>
void Detokenizer<Dialect>::Data() {
    bool quoted = false;
    for (;;) {
        int stop = CopyRun(kDataStop);
        if (stop < 0 || stop == kEndOfLine || (stop == kColon && !quoted)) return;
        Input.Skip(1);
        PutRunByte(static_cast<uint8_t>(stop));
        if (stop == kQuote) quoted = !quoted;
    }
}

template <typename Dialect>
bool Detokenizer<Dialect>::Run() {
    for (;;) {
        auto chunk = Input.Buffered();
        if (chunk.empty()) return false;
        Input.Skip(Quick(chunk));
        uint8_t byte;
        if (!Input.ReadByte(byte)) return false;
        if (!Careful(byte)) return true;
    }
}

}  // namespace

bool DetokenizeLine(InputFile& input, LineText& line) {
    Detokenizer<KorvetDialect> detokenizer(input, line, nullptr, nullptr);
    bool complete = detokenizer.Run();
    line.Length = detokenizer.TextLength();
    return complete;
}

DetokenizedLine DetokenizeLine(InputFile& input) {
    LineText text;
    bool complete = DetokenizeLine(input, text);
    return {std::string(text.View()), complete};
}

bool DetokenizeMsxLine(InputFile& input, MsxLineText& line, const MsxLineMap& lines,
                       MsxLineNotes& notes) {
    notes = MsxLineNotes();
    Detokenizer<MsxDialect> detokenizer(input, line, &lines, &notes);
    bool complete = detokenizer.Run();
    line.Length = detokenizer.TextLength();
    return complete;
}

MsxDetokenizedLine DetokenizeMsxLine(InputFile& input, const MsxLineMap& lines) {
    auto text = std::make_unique<MsxLineText>();
    MsxDetokenizedLine line;
    line.Complete = DetokenizeMsxLine(input, *text, lines, line.Notes);
    line.Text = std::string(text->View());
    return line;
}
