// Shared by the tests: a scratch directory, a report that keeps every call, file and text
// helpers, and a reader that takes a recording apart into bit cells, frames, gaps and blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/step_report.h"

inline std::set<std::string> DirEntries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A directory of its own under the system's place for temporary files.
inline std::string MakeScratchDirectory() {
    static std::mt19937_64 random(
        std::random_device{}() ^
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        // Six letters as mkdtemp's: the tests that show whole paths count on their length.
        std::string name = ::testing::TempDir() + "tapirex-test-";
        for (uint64_t letters = random(), i = 0; i < 6; ++i, letters /= 36) {
            name += kLetters[letters % 36];
        }
        std::error_code error;
        if (std::filesystem::create_directory(name, error)) {
            return std::filesystem::canonical(name).string();
        }
        if (error) throw std::runtime_error("cannot create " + name + ": " + error.message());
    }
}

// A name in a directory, joined as the system joins them ('\' on Windows).
inline std::string InDirectory(const std::string& directory, std::string_view name) {
    return directory + char(std::filesystem::path::preferred_separator) + std::string(name);
}

// Every test gets a fresh directory, removed again afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { Dir = MakeScratchDirectory(); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Dir, ignored);
    }
    std::string Path(std::string_view name) const { return InDirectory(Dir, name); }
    // The directory's names in order, to see what a step left behind, temporaries too.
    std::vector<std::string> Entries() const {
        std::set<std::string> names = DirEntries(Dir);
        return {names.begin(), names.end()};
    }

    std::string Dir;
};

// Keeps every call of a step, in order: "line:TEXT", "begin:CAPTION", "value:N", "end".
struct RecordingReport : StepReport {
    std::vector<std::string> Events;
    std::function<void()> OnBegin;  // runs when the progress display appears

    void AddLine(std::string_view text) override { Events.push_back("line:" + std::string(text)); }
    void Begin(std::string_view caption) override {
        Events.push_back("begin:" + std::string(caption));
        if (OnBegin) OnBegin();
    }
    void SetValue(int percent) override { Events.push_back("value:" + std::to_string(percent)); }
    void End() override { Events.push_back("end"); }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& event : Events) {
            if (event.starts_with("line:")) lines.push_back(event.substr(5));
        }
        return lines;
    }
};

// `piece` `count` times over.
inline std::string Repeat(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline void WriteFileText(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The file's bytes as text; empty when there is no such file (yet: a test may wait for it).
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file's bytes, or its first `limit` bytes.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path, size_t limit = SIZE_MAX) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path);
    // The size from the stream: a std::filesystem::path takes a UTF-8 name as Latin-1 on
    // Windows.
    std::vector<uint8_t> bytes(std::min<uintmax_t>(uintmax_t(in.tellg()), limit));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes;
}

// Bytes 0..n-1 in an order that shows a lost, doubled or swapped byte.
inline std::vector<uint8_t> PatternBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11 + i / 256);
    return bytes;
}

// The 72 bytes of a bit cell, built from the waveform as drawn: a '1' is 9 samples low,
// 9 high, 9 low, 9 high; a '0' is 18 low, 18 high. Low is -5000, high +5000, little-endian.
inline std::array<uint8_t, 72> BitCellBytes(char bit) {
    const int run = bit == '1' ? 9 : 18;
    std::array<uint8_t, 72> cell{};
    for (int sample = 0; sample < 36; ++sample) {
        bool high = (sample / run) % 2 == 1;
        cell[2 * sample] = high ? 0x88 : 0x78;
        cell[2 * sample + 1] = high ? 0x13 : 0xEC;
    }
    return cell;
}

// Walks a recording; anything that is not an exact bit cell where one is wanted throws,
// naming the byte offset, so a test fails with the place of the fault.
class RecordingReader {
public:
    explicit RecordingReader(const std::vector<uint8_t>& raw) : Raw(raw) {}

    size_t Offset() const { return At; }
    bool AtEnd() const { return At == Raw.size(); }
    bool AtSilence() const { return Raw.size() - At >= 2 && Raw[At] == 0 && Raw[At + 1] == 0; }

    std::optional<char> PeekBit() const {
        if (Raw.size() - At < 72) return std::nullopt;
        for (char bit : {'1', '0'}) {
            auto cell = BitCellBytes(bit);
            if (std::equal(cell.begin(), cell.end(), Raw.begin() + static_cast<ptrdiff_t>(At))) {
                return bit;
            }
        }
        return std::nullopt;
    }
    char ReadBit() {
        auto bit = PeekBit();
        if (!bit) Fail("no bit cell", At);
        At += 72;
        return *bit;
    }
    std::string ReadBits(int count) {
        std::string bits;
        for (int i = 0; i < count; ++i) bits += ReadBit();
        return bits;
    }
    // Start bit '0', eight data bits least significant first, two stop bits '1'.
    uint8_t ReadByte() {
        size_t start = At;
        std::string bits = ReadBits(11);
        if (bits[0] != '0' || bits[9] != '1' || bits[10] != '1') Fail("bad frame " + bits, start);
        uint8_t value = 0;
        for (int k = 0; k < 8; ++k) {
            if (bits[1 + k] == '1') value = static_cast<uint8_t>(value | (1u << k));
        }
        return value;
    }
    int CountOnes() {
        int count = 0;
        while (PeekBit() == '1') {
            At += 72;
            ++count;
        }
        return count;
    }
    size_t CountSilentSamples() {
        size_t count = 0;
        while (AtSilence()) {
            At += 2;
            ++count;
        }
        return count;
    }

private:
    [[noreturn]] static void Fail(const std::string& what, size_t offset) {
        throw std::runtime_error(what + " at byte offset " + std::to_string(offset));
    }

    const std::vector<uint8_t>& Raw;
    size_t At = 0;
};

struct TapeBlock {
    size_t GapSamples = 0;
    int LeaderBits = 0;
    std::vector<uint8_t> Payload;  // every framed byte up to the next gap or the end
};

struct Tape {
    int LeaderBits = 0;
    std::vector<uint8_t> TypeBytes;
    std::string Name;
    std::vector<TapeBlock> Blocks;
};

// A recording as the encoders lay it out: header block, then data blocks, nothing else.
inline Tape DecodeRecording(const std::vector<uint8_t>& raw) {
    RecordingReader reader(raw);
    Tape tape;
    tape.LeaderBits = reader.CountOnes();
    for (int i = 0; i < 10; ++i) tape.TypeBytes.push_back(reader.ReadByte());
    for (int i = 0; i < 6; ++i) tape.Name += static_cast<char>(reader.ReadByte());
    while (!reader.AtEnd()) {
        if (!reader.AtSilence()) {
            throw std::runtime_error("no gap ahead of a data block at byte offset " +
                                     std::to_string(reader.Offset()));
        }
        TapeBlock& block = tape.Blocks.emplace_back();
        block.GapSamples = reader.CountSilentSamples();
        block.LeaderBits = reader.CountOnes();
        while (!reader.AtEnd() && !reader.AtSilence()) block.Payload.push_back(reader.ReadByte());
    }
    return tape;
}
