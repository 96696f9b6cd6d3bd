#include "basic/detokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "app/text.h"
#include "basic/numeric_text.h"
#include "basic/token_tables.h"

namespace {

constexpr uint8_t kEndOfLine = 0x00;
constexpr uint8_t kColon = 0x3A;
constexpr uint8_t kQuote = 0x22;
constexpr uint8_t kRemCode = 0x8F;
constexpr uint8_t kDataCode = 0x84;
constexpr uint8_t kElseCode = 0xA2;
constexpr uint8_t kFunctionPrefix = 0xFF;

// Payload length of a numeric constant's prefix, or nothing when the byte is none.
constexpr std::optional<size_t> PayloadSize(uint8_t prefix) {
    switch (prefix) {
        case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x1C: return 2;
        case 0x0F: return 1;
        case 0x1D: return 4;
        case 0x1F: return 8;
        default: break;
    }
    if (prefix >= 0x11 && prefix <= 0x1B) return 0;
    return std::nullopt;
}

// What a byte of a line body is, for the main loop.
enum ByteKind : uint8_t { kPlain, kKeyword, kSpecial };

constexpr std::array<ByteKind, 256> MakeByteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<uint8_t>(b);
        if (byte == kEndOfLine || byte == kColon || byte == kQuote || byte == kRemCode ||
            byte == kDataCode || byte == kFunctionPrefix || PayloadSize(byte)) {
            kinds[size_t(b)] = kSpecial;
        } else if (byte >= 0x80) {
            kinds[size_t(b)] = kKeyword;  // or a code without one, copied as it is
        }
    }
    return kinds;
}
constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

struct KeywordText {
    char Bytes[12];
    size_t Length;
};

std::array<KeywordText, 128> MakeKeywordTexts() {
    std::array<KeywordText, 128> texts{};
    for (int code = 0x80; code < 0x100; ++code) {
        std::string_view keyword = KeywordOf(static_cast<uint8_t>(code));
        KeywordText& text = texts[size_t(code - 0x80)];
        if (keyword.empty()) {
            text.Bytes[0] = static_cast<char>(code);
            text.Length = 1;
        } else {
            keyword.copy(text.Bytes, sizeof text.Bytes);
            text.Length = keyword.size();
        }
    }
    return texts;
}
const std::array<KeywordText, 128> kKeywordTexts = MakeKeywordTexts();

class Detokenizer {
public:
    explicit Detokenizer(InputFile& input) : Input(input) {}
    bool Run();  // false when the file ended before the line did
    std::string_view Text() const { return {Line, Length}; }

private:
    void Append(std::string_view piece) {
        size_t part = std::min(piece.size(), kMaxLineText - Length);
        std::memcpy(Line + Length, piece.data(), part);
        Length += part;
    }
    // Copies bytes of the body to the line up to the first one that `stops` marks, which
    // it consumes and returns; -1 when the file ends first.
    template <typename Stops>
    int CopyUntil(Stops stops) {
        for (auto chunk = Input.Buffered(); !chunk.empty(); chunk = Input.Buffered()) {
            size_t i = 0;
            while (i < chunk.size() && !stops(chunk[i])) ++i;
            Append(std::string_view(reinterpret_cast<const char*>(chunk.data()), i));
            if (i < chunk.size()) {
                Input.Skip(i + 1);
                return chunk[i];
            }
            Input.Skip(i);
        }
        return -1;
    }
    void Append(uint8_t byte) {
        if (Length < kMaxLineText) Line[Length++] = static_cast<char>(byte);
    }
    // A keyword, or the code itself when it has none: a fixed-size copy into the slack
    // behind the line, the commonest piece of a line made cheap.
    void AppendKeyword(uint8_t code) {
        const KeywordText& keyword = kKeywordTexts[code - 0x80];
        std::memcpy(Line + Length, keyword.Bytes, sizeof keyword.Bytes);
        Length = std::min(Length + keyword.Length, kMaxLineText);
    }
    void AppendNumber(int value) {
        char digits[12];
        auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Append(std::string_view(digits, size_t(end - digits)));
    }
    void AppendConstant(uint8_t prefix, const uint8_t* payload);
    // Each rule returns false when the line has ended (at its 0x00 or the file's end).
    bool Colon();
    bool String();
    bool Rem();
    bool Data();
    bool Function();
    bool Constant(uint8_t prefix, size_t size);
    bool Cut() {
        Complete = false;
        return false;
    }

    InputFile& Input;
    char Line[kMaxLineText + sizeof(KeywordText::Bytes)];
    size_t Length = 0;
    bool Complete = true;
    std::optional<uint8_t> Pending;
};

void Detokenizer::AppendConstant(uint8_t prefix, const uint8_t* payload) {
    auto word = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    switch (prefix) {
        case 0x0B:
            Append("&O");
            Append(WordToOctal(word));
            break;
        case 0x0C:
            Append("&H");
            if (payload[1]) Append(ByteToHex(payload[1]));
            Append(ByteToHex(payload[0]));
            break;
        case 0x0D: case 0x0E: AppendNumber(word); break;
        case 0x0F: AppendNumber(payload[0]); break;
        case 0x1C: AppendNumber(static_cast<int16_t>(word)); break;
        case 0x1D: Append(SingleConstantText(MbfSingleToReal(payload))); break;
        case 0x1F: Append(DoubleConstantText(MbfDoubleToReal(payload))); break;
        default: AppendNumber(prefix - 0x11); break;  // 0x11..0x1B stand for 0..10
    }
}

bool Detokenizer::Colon() {
    uint8_t next;
    if (!Input.ReadByte(next)) {
        Append(":");
        return Cut();
    }
    if (next == kElseCode) {
        Append("ELSE");  // the colon in front of ELSE is not shown
        return true;
    }
    Append(":");
    if (next == kEndOfLine) return false;
    Pending = next;
    return true;
}

bool Detokenizer::String() {
    Append(kQuote);
    int stop = CopyUntil([](uint8_t b) { return b == kEndOfLine || b == kQuote; });
    if (stop < 0) return Cut();
    if (stop == kEndOfLine) return false;  // the string stays open
    Append(kQuote);
    return true;
}

bool Detokenizer::Rem() {
    Append("REM");
    int stop = CopyUntil([](uint8_t b) { return b == kEndOfLine; });
    return stop < 0 ? Cut() : false;
}

// DATA text is copied as it stands, up to the first colon outside double quotes.
bool Detokenizer::Data() {
    Append("DATA");
    bool quoted = false;
    for (;;) {
        int stop = CopyUntil([](uint8_t b) { return b == kEndOfLine || b == kColon || b == kQuote; });
        if (stop < 0) return Cut();
        if (stop == kEndOfLine) return false;
        if (stop == kColon && !quoted) {
            Pending = kColon;
            return true;
        }
        Append(static_cast<uint8_t>(stop));
        if (stop == kQuote) quoted = !quoted;
    }
}

bool Detokenizer::Function() {
    uint8_t code;
    if (!Input.ReadByte(code)) return Cut();
    std::string_view function = FunctionOf(code);
    if (!function.empty()) {
        Append(function);
    } else {
        Append(kUndefinedFunctionText);
        Append(code);
    }
    return true;
}

bool Detokenizer::Constant(uint8_t prefix, size_t size) {
    uint8_t payload[8] = {};
    auto buffered = Input.Buffered();
    if (buffered.size() >= size) {
        if (size > 0) std::memcpy(payload, buffered.data(), size);  // empty: data() may be null
        Input.Skip(size);
    } else if (Input.Read(payload, size) < size) {
        return Cut();  // payload bytes never end a line, but the file may
    }
    AppendConstant(prefix, payload);
    return true;
}

bool Detokenizer::Run() {
    for (;;) {
        uint8_t byte;
        if (Pending) {
            byte = *Pending;
            Pending.reset();
        } else if (!Input.ReadByte(byte)) {
            return Cut();
        }
        ByteKind kind = kByteKinds[byte];
        if (kind == kPlain) {
            Append(byte);
            continue;
        }
        if (kind == kKeyword) {
            AppendKeyword(byte);
            continue;
        }
        bool going;
        if (byte == kEndOfLine) {
            return true;
        } else if (byte == kColon) {
            going = Colon();
        } else if (byte == kQuote) {
            going = String();
        } else if (byte == kRemCode) {
            going = Rem();
        } else if (byte == kDataCode) {
            going = Data();
        } else if (byte == kFunctionPrefix) {
            going = Function();
        } else {
            going = Constant(byte, *PayloadSize(byte));
        }
        if (!going) return Complete;
    }
}

}  // namespace

void DetokenizeLine(InputFile& input, DetokenizedLine& line) {
    Detokenizer detokenizer(input);
    line.Complete = detokenizer.Run();
    line.Text.assign(detokenizer.Text());
}

DetokenizedLine DetokenizeLine(InputFile& input) {
    DetokenizedLine line;
    DetokenizeLine(input, line);
    return line;
}
