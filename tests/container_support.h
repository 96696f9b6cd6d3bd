// Shared by the container tests: tape files made in memory, and blocks as a reader finds them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "container/tape.h"
#include "core/step_frame.h"

inline std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

inline std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> bytes;
    for (const auto& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

// The failure text of reading `input` with `read` (ReadCas, ReadTsx, FilesOfBlocks), or ""
// when it made a tape.
template <typename Read, typename Input>
std::string RefusalOf(Read read, Input input) {
    std::vector<std::string> warnings;
    try {
        read(std::move(input), warnings);
    } catch (const StepFailure& failure) {
        return failure.Text;
    }
    return "";
}

inline TapeFile MakeFile(TapeFileKind kind, std::string name, std::vector<uint8_t> data) {
    TapeFile file;
    file.Kind = kind;
    file.Name = std::move(name);
    file.Data = std::move(data);
    return file;
}

inline TapeFile MakeBinary(std::string name, uint16_t start, uint16_t exec,
                           std::vector<uint8_t> data) {
    TapeFile file = MakeFile(TapeFileKind::Binary, std::move(name), std::move(data));
    file.Start = start;
    file.End = static_cast<uint16_t>(start + file.Data.size() - 1);
    file.Exec = exec;
    return file;
}

// One of each kind: a BASIC program with its zero bytes, a text of two blocks, machine code
// and a custom block of eight bytes.
inline TapeContents FourFiles() {
    TapeContents tape;
    // 10 PRINT 1, the end link, the three zero bytes of the tape and three of padding: 16
    // bytes, so that a .cas container adds no padding of its own.
    std::string program("\x01\x80\x0A\x00\x91 1\x00", 8);
    tape.Files.push_back(
        MakeFile(TapeFileKind::Basic, "GAME  ", Bytes(program + std::string(8, '\0'))));
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "README", Bytes(std::string(300, 'r'))));
    tape.Files.push_back(MakeBinary("LOADER", 0xC000, 0xC003, {0xC9, 0x00, 0x01, 0x02, 0x03}));
    tape.Files.push_back(
        MakeFile(TapeFileKind::Custom, "", {0x55, 0xAA, 0x00, 0x1A, 0xD3, 0xD3, 0xFF, 0x01}));
    return tape;
}

// The blocks of a file in the order the containers write them: the header block (a custom
// block has none), then the data blocks.
inline std::vector<std::vector<uint8_t>> TapeBlocksOf(const TapeFile& file) {
    std::vector<std::vector<uint8_t>> blocks;
    if (file.Kind != TapeFileKind::Custom) {
        const HeaderBlock header = HeaderBlockOf(file);
        blocks.emplace_back(header.begin(), header.end());
    }
    for (std::vector<uint8_t>& block : DataBlocksOf(file)) blocks.push_back(std::move(block));
    return blocks;
}

// The container `written` cut at every length is read or refused with a reason, never read
// past its end. A cut that is read gives every file that ends before it (at `fileEnds`, one
// offset a file) with the kind, name and data that the whole container gives.
template <typename Read>
void ExpectEveryCutReadOrRefused(Read read, const std::vector<uint8_t>& written,
                                 const std::vector<size_t>& fileEnds) {
    std::vector<std::string> warnings;
    const TapeContents whole = read(std::span<const uint8_t>(written), warnings);
    ASSERT_EQ(whole.Files.size(), fileEnds.size());
    for (size_t length = 0; length <= written.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        const std::vector<uint8_t> bytes(written.begin(), written.begin() + ptrdiff_t(length));
        TapeContents tape;
        try {
            tape = read(std::span<const uint8_t>(bytes), warnings);
        } catch (const StepFailure& failure) {
            EXPECT_FALSE(failure.Text.empty());
            continue;
        }
        EXPECT_LE(tape.Files.size(), whole.Files.size());
        const auto before = size_t(std::count_if(fileEnds.begin(), fileEnds.end(),
                                                 [&](size_t end) { return end <= length; }));
        ASSERT_GE(tape.Files.size(), before);
        for (size_t i = 0; i < before; ++i) {
            SCOPED_TRACE("file " + std::to_string(i + 1));
            EXPECT_EQ(tape.Files[i].Kind, whole.Files[i].Kind);
            EXPECT_EQ(tape.Files[i].Name, whole.Files[i].Name);
            EXPECT_EQ(tape.Files[i].Data, whole.Files[i].Data);
        }
    }
}

// The header block of a kind: its type byte ten times, then the name.
inline std::vector<uint8_t> HeaderBytes(uint8_t type, std::string_view name) {
    return Bytes(std::string(10, static_cast<char>(type)) + std::string(name));
}

// The files as the tests compare them: kind, name, data and addresses.
inline void ExpectSameFiles(const TapeContents& read, const TapeContents& written) {
    ASSERT_EQ(read.Files.size(), written.Files.size());
    for (size_t i = 0; i < read.Files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i + 1));
        const TapeFile& a = read.Files[i];
        const TapeFile& b = written.Files[i];
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Name, b.Name);
        EXPECT_EQ(a.Start, b.Start);
        EXPECT_EQ(a.End, b.End);
        EXPECT_EQ(a.Exec, b.Exec);
        EXPECT_EQ(a.Data, b.Data);
    }
}
