#include "encode/signal_writer.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class SignalWriterTest : public TempDirTest {
protected:
    // The bytes that the calls leave in a committed recording.
    std::vector<uint8_t> Written(const std::function<void(SignalWriter&)>& calls) {
        std::string path = Path("OUT.RAW");
        {
            OutputFile output(path);
            auto recording = OpenRecordingSink(output, 44100);
            SignalWriter writer(*recording);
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
