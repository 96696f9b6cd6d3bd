// Writes a tokenized BASIC program image of exactly SIZE bytes for the listing benchmark:
// the 0xFF marker, lines of varied statements, the zero end link. The lines mix what real
// programs hold (keywords, functions, strings, DATA and REM text, ELSE after a colon) with
// every kind of numeric constant, floating-point ones included, so that each path of the
// lister is part of the timing. With --msx the program is MSX BASIC's: its codes, its BCD
// reals, the apostrophe, line pointers, linked as in MSX memory from 0x8001.
// Usage: make_basic_image [--msx] OUT.CAS SIZE [SEED]
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMaxStatements = 5;
constexpr size_t kFillerLineBytes = 200;  // the REM lines that make the size exact
constexpr size_t kTailBytes = 512;        // room left for them

// A small fixed generator, so that every run makes the same image.
struct Random {
    uint64_t State;
    uint32_t Next() {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(State >> 33);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    uint8_t Byte() { return static_cast<uint8_t>(Next()); }
    uint8_t NonZeroByte() { return static_cast<uint8_t>(1 + Below(255)); }
};

// Keyword and function codes of the tokenized form, in each dialect.
struct Codes {
    bool Msx;
    uint8_t End, For, Next, Data, Input, Dim, Goto, If, Gosub, Return, Rem, Print, On, Poke,
        Else, Color, Locate, To, Then, Step, Fn, Greater, Equal, Less, Plus, Minus, Times,
        Divide, And, Cls;
    uint8_t Functions[15];
    uint8_t UndefinedFunctions[5];
};
constexpr uint8_t kFunctionPrefix = 0xFF;
constexpr Codes kKorvet = {
    false, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x89, 0x8B, 0x8D, 0x8E, 0x8F, 0x91, 0x95, 0x99,
    0xA2, 0xD0, 0xD6, 0xDC, 0xDD, 0xDF, 0xE1, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF7,
    0xCE,
    {0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8C, 0x93, 0x96, 0x97, 0x9A, 0xAF},
    {0x80, 0xA0, 0xA5, 0xB0, 0xFE}};
constexpr Codes kMsx = {
    true, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x89, 0x8B, 0x8D, 0x8E, 0x8F, 0x91, 0x95, 0x98,
    0xA1, 0xBD, 0xD8, 0xD9, 0xDA, 0xDC, 0xDE, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF6,
    0x9F,
    {0x81, 0x82, 0x83, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8C, 0x93, 0x96, 0x98, 0x9B, 0xA2},
    {0x80, 0xB1, 0xB5, 0xC0, 0xFE}};

class LineMaker {
public:
    // `pointers` holds the line pointers of the lines written so far (MSX BASIC only).
    LineMaker(Random& random, const Codes& codes, const std::vector<uint16_t>& pointers)
        : R(random), code(codes), Pointers(pointers) {}

    // One line body with its terminating 0x00.
    Bytes Body() {
        Out.clear();
        size_t statements = 1 + R.Below(kMaxStatements);
        for (size_t i = 0; i < statements; ++i) {
            if (i > 0) Put(':');
            // REM takes the rest of the line, so it only comes last.
            if (i + 1 == statements && R.OneIn(6)) {
                Rem();
                break;
            }
            Statement();
        }
        Out.push_back(0x00);
        return Out;
    }

private:
    void Put(uint8_t byte) { Out.push_back(byte); }
    void Put(std::string_view text) { Out.insert(Out.end(), text.begin(), text.end()); }
    void Blank() { Put(' '); }

    void Variable() {
        Put(static_cast<uint8_t>('A' + R.Below(26)));
        if (R.OneIn(3)) Put(static_cast<uint8_t>('0' + R.Below(10)));
        if (R.OneIn(5)) Put("$%!#"[R.Below(4)]);
    }

    // Any numeric constant; the small integers and line numbers that programs are full of
    // come most often, the floating-point kinds often enough to weigh in the timing.
    void Number() {
        switch (R.Below(16)) {
            case 0: case 1: case 2: Put(static_cast<uint8_t>(0x11 + R.Below(11))); break;
            case 3: case 4: Put(0x0F); Put(static_cast<uint8_t>(11 + R.Below(245))); break;
            case 5: case 6: Put(0x1C); Word(static_cast<uint16_t>(R.Next())); break;
            case 7: Put(0x0E); Word(static_cast<uint16_t>(R.Next())); break;
            case 8:
                if (code.Msx && Pointers.empty()) {  // no line yet to lead to
                    Put(0x0E);
                    Word(static_cast<uint16_t>(R.Next()));
                } else {
                    Put(0x0D);
                    Word(code.Msx ? Pointers[R.Below(static_cast<uint32_t>(Pointers.size()))]
                                  : static_cast<uint16_t>(R.Next()));
                }
                break;
            case 9: Put(0x0C); Word(static_cast<uint16_t>(R.OneIn(3) ? R.Below(256) : R.Next())); break;
            case 10: Put(0x0B); Word(static_cast<uint16_t>(R.Next())); break;
            case 11: case 12: case 13: Single(); break;
            default: Double(); break;
        }
    }
    void Word(uint16_t value) {
        Put(static_cast<uint8_t>(value));
        Put(static_cast<uint8_t>(value >> 8));
    }
    // Exponent byte: mostly the magnitudes of everyday numbers, sometimes anything, zero and
    // the two below the normal range included.
    uint8_t Exponent() {
        if (R.OneIn(4)) return R.Byte();
        return static_cast<uint8_t>(0x81 - 12 + R.Below(36));
    }
    // BCD digits, two a byte; now and then any byte.
    void Digits(int bytes) {
        for (int i = 0; i < bytes; ++i) {
            Put(R.OneIn(16) ? R.Byte() : static_cast<uint8_t>(R.Below(10) << 4 | R.Below(10)));
        }
    }
    // MSX BASIC's exponent byte: mostly everyday magnitudes, sometimes any.
    uint8_t MsxExponent() {
        if (R.OneIn(4)) return R.Byte();
        return static_cast<uint8_t>(0x40 - 8 + R.Below(24));
    }
    void Single() {
        Put(0x1D);
        if (code.Msx) {
            Put(MsxExponent());
            Put(static_cast<uint8_t>((1 + R.Below(9)) << 4 | R.Below(10)));
            Digits(2);
            return;
        }
        if (R.OneIn(4)) {  // a whole number, listed with "!"
            uint8_t exponent = static_cast<uint8_t>(0x81 + R.Below(24));
            uint32_t fraction = R.Next() & 0x7FFFFF;
            size_t fractionBits = exponent - 0x81;
            fraction &= ~((1u << (23 - fractionBits)) - 1) & 0x7FFFFF;
            if (R.OneIn(2)) fraction |= 0x800000;  // the sign
            Put(static_cast<uint8_t>(fraction));
            Put(static_cast<uint8_t>(fraction >> 8));
            Put(static_cast<uint8_t>(fraction >> 16));
            Put(exponent);
            return;
        }
        for (int i = 0; i < 3; ++i) Put(R.Byte());
        Put(Exponent());
    }
    void Double() {
        Put(0x1F);
        if (code.Msx) {
            Put(MsxExponent());
            Put(static_cast<uint8_t>((1 + R.Below(9)) << 4 | R.Below(10)));
            Digits(6);
            return;
        }
        for (int i = 0; i < 7; ++i) Put(R.Byte());
        Put(Exponent());
    }
    void Expression() {
        size_t terms = 1 + R.Below(4);
        for (size_t i = 0; i < terms; ++i) {
            if (i > 0) {
                const uint8_t operators[] = {code.Plus, code.Minus, code.Times, code.Divide,
                                             code.And};
                Put(operators[R.Below(std::size(operators))]);
            }
            switch (R.Below(4)) {
                case 0: Variable(); break;
                case 1:
                    if (Depth < kMaxNesting) {
                        FunctionCall();
                        break;
                    }
                    [[fallthrough]];
                default: Number(); break;
            }
        }
    }
    void FunctionCall() {
        if (R.OneIn(12)) {
            Put(code.Fn);
            Variable();
        } else {
            Put(kFunctionPrefix);
            Put(R.OneIn(15) ? code.UndefinedFunctions[R.Below(std::size(code.UndefinedFunctions))]
                            : code.Functions[R.Below(std::size(code.Functions))]);
        }
        Put('(');
        ++Depth;
        Expression();
        --Depth;
        Put(')');
    }
    // Printable text, and with `anyByte` now and then any byte but 0x00: Cyrillic letters,
    // token codes, control bytes, which strings, REM and DATA text copy unchanged.
    void Text(size_t length, bool anyByte, std::string_view except) {
        while (length > 0) {
            uint8_t byte = anyByte && R.OneIn(4) ? R.NonZeroByte()
                                                 : static_cast<uint8_t>(' ' + R.Below(95));
            if (except.find(static_cast<char>(byte)) != std::string_view::npos) continue;
            Put(byte);
            --length;
        }
    }
    void String() {
        Put('"');
        Text(R.Below(24), true, "\"");
        Put('"');
    }
    void Rem() {
        if (code.Msx && R.OneIn(2)) {  // the apostrophe: ":", REM and 0xE6
            Put(':');
            Put(code.Rem);
            Put(0xE6);
            Text(R.Below(60), true, "");
            return;
        }
        Put(code.Rem);
        Blank();
        Text(R.Below(60), true, "");
    }
    void Data() {
        Put(code.Data);
        Blank();
        for (size_t i = 0, items = 1 + R.Below(8); i < items; ++i) {
            if (i > 0) Put(',');
            if (R.OneIn(3)) {
                Put('"');
                Text(R.Below(10), false, "\"");  // a colon in here stays text
                Put('"');
            } else {
                Text(1 + R.Below(6), false, ":\",");
            }
        }
    }
    void Statement() {
        switch (R.Below(12)) {
            case 0:
                Put(code.Print);
                Blank();
                if (R.OneIn(2)) {
                    String();
                    Put(';');
                }
                Expression();
                break;
            case 1:
                Variable();
                Put(code.Equal);
                Expression();
                break;
            case 2:
                Put(code.For);
                Blank();
                Variable();
                Put(code.Equal);
                Number();
                Blank();
                Put(code.To);
                Blank();
                Expression();
                if (R.OneIn(3)) {
                    Blank();
                    Put(code.Step);
                    Blank();
                    Number();
                }
                break;
            case 3:
                Put(code.Next);
                Blank();
                Variable();
                break;
            case 4:
                Put(code.If);
                Blank();
                Variable();
                Put(R.OneIn(2) ? code.Greater : code.Less);
                Expression();
                Blank();
                Put(code.Then);
                Blank();
                Put(0x0E);
                Word(static_cast<uint16_t>(R.Next()));
                if (R.OneIn(2)) {
                    Blank();
                    Put(':');
                    Put(code.Else);
                    Blank();
                    Put(0x0E);
                    Word(static_cast<uint16_t>(R.Next()));
                }
                break;
            case 5:
                Put(R.OneIn(2) ? code.Goto : code.Gosub);
                Blank();
                Put(0x0E);
                Word(static_cast<uint16_t>(R.Next()));
                break;
            case 6:
                Data();
                break;
            case 7:
                Put(code.Poke);
                Blank();
                Put(0x0C);
                Word(static_cast<uint16_t>(R.Next()));
                Put(',');
                Number();
                break;
            case 8: {
                const uint8_t bare[] = {code.Cls, code.Return, code.End, code.Input};
                Put(bare[R.Below(std::size(bare))]);
                if (Out.back() == code.Input) {
                    Blank();
                    Variable();
                }
                break;
            }
            case 9:
                Put(R.OneIn(2) ? code.Color : code.Locate);
                Blank();
                Number();
                Put(',');
                Number();
                break;
            case 10:
                Put(code.Dim);
                Blank();
                Variable();
                Put('(');
                Number();
                Put(')');
                break;
            default:
                Put(code.On);
                Blank();
                Variable();
                Blank();
                Put(code.Goto);
                Blank();
                for (size_t i = 0, targets = 1 + R.Below(4); i < targets; ++i) {
                    if (i > 0) Put(',');
                    Put(0x0E);
                    Word(static_cast<uint16_t>(R.Next()));
                }
                break;
        }
    }

    static constexpr int kMaxNesting = 2;  // of function calls, which keeps lines short

    Random& R;
    const Codes& code;
    const std::vector<uint16_t>& Pointers;
    Bytes Out;
    int Depth = 0;
};

class ImageWriter {
public:
    // The text starts at `textStart` in memory: 0x8001 on an MSX, 0x65EB on the Korvet that
    // the real programs come from.
    ImageWriter(std::FILE* file, uint16_t textStart) : File(file), TextStart(textStart) {}

    // A line at the current address: the link points at the next line, as in memory. The
    // marker before the text takes no memory.
    void Line(uint16_t number, const Bytes& body) {
        size_t size = 4 + body.size();
        size_t at = Written - 1;
        if (TextStart + at <= 0xFFFF) Pointers.push_back(static_cast<uint16_t>(TextStart + at - 1));
        auto link = static_cast<uint16_t>(TextStart + at + size);
        if (link == 0) link = 1;  // a zero link would end the program here
        Put(static_cast<uint8_t>(link));
        Put(static_cast<uint8_t>(link >> 8));
        Put(static_cast<uint8_t>(number));
        Put(static_cast<uint8_t>(number >> 8));
        for (uint8_t byte : body) Put(byte);
    }
    void Put(uint8_t byte) {
        std::fputc(byte, File);
        ++Written;
    }
    size_t Size() const { return Written; }
    // The pointer of each line that memory holds: the address of the byte before it.
    const std::vector<uint16_t>& LinePointers() const { return Pointers; }

private:
    std::FILE* File;
    uint16_t TextStart;
    size_t Written = 0;
    std::vector<uint16_t> Pointers;
};

}  // namespace

int main(int argc, char** argv) {
    const Codes* codes = &kKorvet;
    if (argc > 1 && std::strcmp(argv[1], "--msx") == 0) {
        codes = &kMsx;
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 4) {
        std::fputs("Usage: make_basic_image [--msx] OUT.CAS SIZE [SEED]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    unsigned long long size = std::strtoull(argv[2], &end, 10);
    if (errno != 0 || *end != '\0' || size < kTailBytes + 3) {
        std::fprintf(stderr, "make_basic_image: SIZE must be a number of at least %zu\n",
                     kTailBytes + 3);
        return 2;
    }
    Random random{argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1};
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }

    ImageWriter image(file, codes->Msx ? 0x8001 : 0x65EB);
    LineMaker maker(random, *codes, image.LinePointers());
    image.Put(0xFF);
    uint16_t number = 10;
    const size_t linesEnd = size - 2;  // the end link takes the last two bytes
    while (linesEnd - image.Size() > kTailBytes) {
        Bytes body = maker.Body();
        if (4 + body.size() + 6 > linesEnd - image.Size()) break;  // the filler takes over
        image.Line(number, body);
        number = static_cast<uint16_t>(number + 10);  // wraps, as any number may come
    }
    // REM lines of letters fill the rest to the byte; each is at least 6 bytes long.
    while (image.Size() < linesEnd) {
        size_t left = linesEnd - image.Size();
        size_t lineBytes = left >= kFillerLineBytes + 6 ? kFillerLineBytes : left;
        Bytes body{0x8F};
        for (size_t i = 0; i + 6 < lineBytes; ++i) body.push_back(static_cast<uint8_t>('A' + i % 26));
        body.push_back(0x00);
        image.Line(number, body);
        number = static_cast<uint16_t>(number + 10);
    }
    image.Put(0x00);
    image.Put(0x00);
    if (std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
