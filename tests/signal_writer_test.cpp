#include "encode/signal_writer.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class SignalWriterTest : public TempDirTest {
protected:
    // The bytes that the calls leave in a committed recording.
    std::vector<uint8_t> Written(const std::function<void(SignalWriter&)>& calls,
                                 int baud = 1200) {
        std::string path = Path("OUT.RAW");
        {
            OutputFile output(path);
            auto recording = OpenRecordingSink(output, 44100);
            SignalWriter writer(*recording, baud);
            calls(writer);
            recording->Finish();
            output.Commit();
        }
        return ReadFileBytes(path);
    }
};

TEST_F(SignalWriterTest, BitCellsAreTheTwoWaveforms) {
    auto one = BitCellBytes('1');
    auto zero = BitCellBytes('0');
    EXPECT_EQ(Written([](SignalWriter& w) { w.WriteOneBit(); }),
              std::vector<uint8_t>(one.begin(), one.end()));
    EXPECT_EQ(Written([](SignalWriter& w) { w.WriteZeroBit(); }),
              std::vector<uint8_t>(zero.begin(), zero.end()));
    // The cells as drawn: -5000 is 78 EC, +5000 is 88 13.
    EXPECT_EQ(one[0], 0x78);
    EXPECT_EQ(one[1], 0xEC);
    EXPECT_EQ(one[18], 0x88);
    EXPECT_EQ(one[19], 0x13);
    EXPECT_EQ(zero[34], 0x78);
    EXPECT_EQ(zero[36], 0x88);
}

// The lengths of the runs of equal samples, each with its sign: -9 is nine samples low.
std::vector<int> SampleRuns(const std::vector<uint8_t>& raw) {
    std::vector<int> runs;
    int16_t last = 1;
    for (size_t at = 0; at + 1 < raw.size(); at += 2) {
        auto sample = static_cast<int16_t>(raw[at] | raw[at + 1] << 8);
        int sign = sample > 0 ? 1 : sample < 0 ? -1 : 0;
        if (!runs.empty() && sample == last) {
            runs.back() += sign == 0 ? 1 : sign;
        } else {
            runs.push_back(sign == 0 ? 1 : sign);
        }
        last = sample;
    }
    return runs;
}

TEST_F(SignalWriterTest, At2400BaudEveryBitCellIsHalfAsLong) {
    struct Case { int baud; char bit; std::vector<int> runs; };
    const Case cases[] = {
        {1200, '1', {-9, 9, -9, 9}}, {1200, '0', {-18, 18}},
        // 18 samples: two cycles of 9 samples, the low half one longer; one cycle of 18.
        {2400, '1', {-5, 4, -5, 4}}, {2400, '0', {-9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.baud) + " " + c.bit);
        auto raw = Written([&](SignalWriter& w) { c.bit == '1' ? w.WriteOneBit() : w.WriteZeroBit(); },
                           c.baud);
        EXPECT_EQ(SampleRuns(raw), c.runs);
    }
    // A frame of 11 cells, the leaders as long in seconds as at 1200 baud, the gap unchanged.
    EXPECT_EQ(Written([](SignalWriter& w) { w.WriteTapeByte(0x5A); }, 2400).size(), 11u * 36);
    auto header = Written([](SignalWriter& w) { w.WriteHeaderBlock(0xD0, "GAME  "); }, 2400);
    EXPECT_EQ(header.size(), (15360u + 16 * 11) * 36);
    std::vector<int> leader(4 * 15360, 0);
    for (size_t i = 0; i < leader.size(); ++i) leader[i] = i % 2 == 0 ? -5 : 4;
    std::vector<int> runs = SampleRuns(header);
    EXPECT_TRUE(std::equal(leader.begin(), leader.end(), runs.begin()));
    auto opening = Written([](SignalWriter& w) { w.OpenDataBlock(); }, 2400);
    ASSERT_EQ(opening.size(), 65535u * 2 + 3840 * 36);
    EXPECT_EQ(SampleRuns(opening).front(), 65535);
}

TEST_F(SignalWriterTest, TapeByteFrames) {
    struct Case { uint8_t value; const char* bits; };  // start, data bits 0 to 7, stops
    const Case cases[] = {
        {0x00, "0" "00000000" "11"}, {0xFF, "0" "11111111" "11"},
        {0xEA, "0" "01010111" "11"}, {0xD3, "0" "11001011" "11"},
        {0xD0, "0" "00001011" "11"}, {0x1A, "0" "01011000" "11"},
        {0x01, "0" "10000000" "11"}, {0x80, "0" "00000001" "11"},
    };
    for (const Case& c : cases) {
        auto raw = Written([&](SignalWriter& w) { w.WriteTapeByte(c.value); });
        ASSERT_EQ(raw.size(), 792u) << int(c.value);
        RecordingReader reader(raw);
        EXPECT_EQ(reader.ReadBits(11), c.bits) << int(c.value);
    }
}

TEST_F(SignalWriterTest, EveryByteValueReadsBack) {
    auto raw = Written([](SignalWriter& w) {
        for (int value = 0; value < 256; ++value) w.WriteTapeByte(static_cast<uint8_t>(value));
    });
    ASSERT_EQ(raw.size(), 256u * 792);
    RecordingReader reader(raw);
    for (int value = 0; value < 256; ++value) EXPECT_EQ(reader.ReadByte(), value);
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(SignalWriterTest, TapeNameIsSixBytesUnchanged) {
    struct Case { std::string name; std::string sent; };
    const Case cases[] = {
        {"AB    ", "AB    "},
        {"PROGRAMME", "PROGRA"},
        // Bytes go out as they are, even when that splits a UTF-8 sequence.
        {"\xD0\x98\xD0\x93\xD0\xA0\xD0\x90", "\xD0\x98\xD0\x93\xD0\xA0"},
    };
    for (const Case& c : cases) {
        auto raw = Written([&](SignalWriter& w) { w.WriteTapeName(c.name); });
        ASSERT_EQ(raw.size(), 6u * 792) << c.name;
        RecordingReader reader(raw);
        std::string sent;
        for (int i = 0; i < 6; ++i) sent += static_cast<char>(reader.ReadByte());
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(SignalWriterTest, HeaderBlockLayout) {
    auto raw = Written([](SignalWriter& w) { w.WriteHeaderBlock(0xD3, "GAME  "); });
    ASSERT_EQ(raw.size(), 565632u);
    RecordingReader reader(raw);
    EXPECT_EQ(reader.CountOnes(), 7680);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(reader.ReadByte(), 0xD3) << i;
    std::string name;
    for (int i = 0; i < 6; ++i) name += static_cast<char>(reader.ReadByte());
    EXPECT_EQ(name, "GAME  ");
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(SignalWriterTest, DataBlockOpeningIsGapThenShortLeader) {
    auto raw = Written([](SignalWriter& w) {
        w.OpenDataBlock();
        w.WriteTapeByte(0x00);
    });
    ASSERT_EQ(raw.size(), 269310u + 792);
    RecordingReader reader(raw);
    EXPECT_EQ(reader.CountSilentSamples(), 65535u);
    EXPECT_EQ(reader.CountOnes(), 1920);
    EXPECT_EQ(reader.ReadByte(), 0x00);
    EXPECT_TRUE(reader.AtEnd());
}

}  // namespace
