#include "basic/detokenizer.h"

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
std::optional<size_t> PayloadSize(uint8_t prefix) {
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

std::string ConstantText(uint8_t prefix, const uint8_t* payload) {
    auto word = static_cast<uint16_t>(payload[0] | payload[1] << 8);
    switch (prefix) {
        case 0x0B: return "&O" + WordToOctal(word);
        case 0x0C: return "&H" + (payload[1] ? ByteToHex(payload[1]) : "") + ByteToHex(payload[0]);
        case 0x0D: case 0x0E: return IntToText(word);
        case 0x0F: return IntToText(payload[0]);
        case 0x1C: return IntToText(static_cast<int16_t>(word));
        case 0x1D: return SingleConstantText(MbfSingleToReal(payload));
        case 0x1F: return DoubleConstantText(MbfDoubleToReal(payload));
        default: return IntToText(prefix - 0x11);  // 0x11..0x1B stand for 0..10
    }
}

class Detokenizer {
public:
    explicit Detokenizer(InputFile& input) : Input(input) {}
    DetokenizedLine Run();

private:
    // The pending byte first, else the next byte of the file; false at its end.
    bool Next(uint8_t& byte) {
        if (Pending) {
            byte = *Pending;
            Pending.reset();
            return true;
        }
        return Input.ReadByte(byte);
    }
    void Append(std::string_view piece) {
        Line.Text.append(piece.substr(0, kMaxLineText - std::min(kMaxLineText, Line.Text.size())));
    }
    void Append(uint8_t byte) {
        if (Line.Text.size() < kMaxLineText) Line.Text += static_cast<char>(byte);
    }
    // Each rule returns false when the line has ended (at its 0x00 or the file's end).
    bool Colon();
    bool String();
    bool Rem();
    bool Data();
    bool Function();
    bool Constant(uint8_t prefix, size_t size);
    bool Cut() {
        Line.Complete = false;
        return false;
    }

    InputFile& Input;
    DetokenizedLine Line;
    std::optional<uint8_t> Pending;
};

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
    for (uint8_t byte;;) {
        if (!Input.ReadByte(byte)) return Cut();
        if (byte == kEndOfLine) return false;  // the string stays open
        Append(byte);
        if (byte == kQuote) return true;
    }
}

bool Detokenizer::Rem() {
    Append("REM");
    for (uint8_t byte;;) {
        if (!Input.ReadByte(byte)) return Cut();
        if (byte == kEndOfLine) return false;
        Append(byte);
    }
}

// DATA text is copied as it stands, up to the first colon outside double quotes.
bool Detokenizer::Data() {
    Append("DATA");
    bool quoted = false;
    for (uint8_t byte;;) {
        if (!Input.ReadByte(byte)) return Cut();
        if (byte == kEndOfLine) return false;
        if (byte == kColon && !quoted) {
            Pending = byte;
            return true;
        }
        Append(byte);
        if (byte == kQuote) quoted = !quoted;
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
    if (Input.Read(payload, size) < size) return Cut();  // payload bytes never end a line
    Append(ConstantText(prefix, payload));
    return true;
}

DetokenizedLine Detokenizer::Run() {
    bool going = true;
    while (going) {
        uint8_t byte;
        if (!Next(byte)) {
            Cut();
            break;
        }
        if (byte == kEndOfLine) break;
        if (byte == kColon) {
            going = Colon();
        } else if (byte == kQuote) {
            going = String();
        } else if (byte == kRemCode) {
            going = Rem();
        } else if (byte == kDataCode) {
            going = Data();
        } else if (auto size = PayloadSize(byte)) {
            going = Constant(byte, *size);
        } else if (byte == kFunctionPrefix) {
            going = Function();
        } else if (std::string_view keyword = KeywordOf(byte); !keyword.empty()) {
            Append(keyword);
        } else {
            Append(byte);
        }
    }
    return std::move(Line);
}

}  // namespace

DetokenizedLine DetokenizeLine(InputFile& input) { return Detokenizer(input).Run(); }
