// The rescue's JSON account: its keys in their order, its numbers, and its strings escaped.
#include <gtest/gtest.h>

#include "rescue/rescue_json.h"
#include "rescue_support.h"
#include "test_support.h"

namespace {

TEST(RescueJson, StringsAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"GAME  ", "\"GAME  \""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\x01\x1F\x7F", "\"\\n\\r\\t\\u0001\\u001f\\u007f\""},
        {"\xD0\x98\xE2\x98\xBA", "\"\xD0\x98\xE2\x98\xBA\""},  // UTF-8 as it is
        // A byte that is no UTF-8 as the lone surrogate of surrogateescape: a stray byte, a
        // sequence cut short, an overlong form, an encoded surrogate.
        {"o\x01\xFF" "d", "\"o\\u0001\\udcffd\""},
        {"a\xD0", "\"a\\udcd0\""},
        {"\xC0\xAF", "\"\\udcc0\\udcaf\""},
        {"\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

TEST(RescueJson, SecondsArePlainNumbers) {
    const std::pair<double, std::string> cases[] = {
        {1.52, "1.52"}, {9.8, "9.8"}, {12.0, "12"}, {0.0004, "0"}, {5.2505, "5.25"},
        {0.0005, "0.001"}, {1e300 * 1e300, "0"}, {-0.0001, "0"},
    };
    for (const auto& [seconds, json] : cases) EXPECT_EQ(JsonSeconds(seconds), json) << seconds;
}

class RescueJsonFiles : public TempDirTest {};

TEST_F(RescueJsonFiles, HoldsExactlyTheKeysOfEachFile) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "G\"A\\ME", {0, 0, 0}));
    tape.Files.push_back(MakeBinary("\x01\x80" "CODE", 0x9000, 0x9000, {0xC9, 1, 2}));
    tape.Files.push_back(MakeFile(TapeFileKind::Custom, "", {7}));
    // Times that print exactly: blocks 1 s long from 1.5 s on.
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].LeaderSeconds = 0.25;
        blocks[i].Start = 1.75 + 2.0 * double(i);
        blocks[i].End = blocks[i].Start + 1.0;
        blocks[i].Baud = i == 3 ? 2398.6 : 1200;
    }
    blocks[3].Damage = {{7, 8.125, FrameDamageKind::BadStopBit, nullptr},
                        {8, 8.25, FrameDamageKind::Dropout, nullptr}};
    RescueRequest request;
    request.Recordings = {Path("T\"1.wav")};
    NullReport silent;
    RescueOutcome outcome = RescueTakes(request, {MakeTake(request.Recordings[0], blocks)}, silent);
    ASSERT_EQ(outcome.Result, RescueResult::Damaged);
    const std::string dir = Path("T\\\"1.wav.files/");
    EXPECT_EQ(RescueJson(request, outcome),
              "{\"recordings\": [\"" + Path("T\\\"1.wav") + "\"], \"files\": [\n"
              "  {\"index\": 1, \"type\": \"basic\", \"name\": \"G\\\"A\\\\ME\", \"baud\": 1200, "
              "\"start\": 1.5, \"end\": 4.75, \"bytes\": 3, \"damaged_frames\": 0, \"damage\": [], "
              "\"mended_frames\": 0, \"path\": \"" + dir + "01-G_A_ME.CAS\"},\n"
              "  {\"index\": 2, \"type\": \"binary\", \"name\": \"\xE2\x98\xBA\xD0\x90" "CODE\", "
              "\"baud\": 2399, \"start\": 5.5, \"end\": 8.75, \"bytes\": 3, \"damaged_frames\": 2, "
              "\"damage\": [{\"offset\": 1, \"time\": 8.125}, {\"offset\": 2, \"time\": 8.25}], "
              "\"mended_frames\": 0, \"load\": 36864, \"end_address\": 36866, \"exec\": 36864, "
              "\"path\": \"" + dir + "02-_\xD0\x90" "CODE.BIN\"},\n"
              "  {\"index\": 3, \"type\": \"custom\", \"name\": \"\", \"baud\": 1200, "
              "\"start\": 9.5, \"end\": 10.75, \"bytes\": 1, \"damaged_frames\": 0, "
              "\"damage\": [], \"mended_frames\": 0, \"path\": \"" + dir + "03-CUSTOM.DAT\"}\n"
              "]}\n");
}

TEST_F(RescueJsonFiles, AFileWithoutDataHasNoPathAndNothingFoundNoFiles) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "LOST  ", {}));
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "HERE  ", {'h'}));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    blocks.erase(blocks.begin() + 1);
    RescueRequest request;
    request.Recordings = {Path("A.wav"), Path("B.wav")};
    NullReport silent;
    RescueOutcome outcome = RescueTakes(request, {MakeTake(request.Recordings[0], blocks)}, silent);
    std::string json = RescueJson(request, outcome);
    EXPECT_NE(json.find("\"recordings\": [\"" + Path("A.wav") + "\", \"" + Path("B.wav") + "\"]"),
              std::string::npos);
    // Its data block is gone: its first byte is missing, at the header's end.
    EXPECT_NE(json.find("\"name\": \"LOST  \", \"baud\": 1200, \"start\": 0.5, \"end\": 2.647, "
                        "\"bytes\": 0, \"damaged_frames\": 1, "
                        "\"damage\": [{\"offset\": 0, \"time\": 2.647}], "
                        "\"mended_frames\": 0, \"path\": null}"),
              std::string::npos)
        << json;
    outcome = RescueTakes(request, {MakeTake(request.Recordings[0], {})}, silent);
    EXPECT_EQ(RescueJson(request, outcome), "{\"recordings\": [\"" + Path("A.wav") + "\", \"" +
                                                Path("B.wav") + "\"], \"files\": []}\n");
}

// Every byte a file lacks is in its damage, at its offset with the time of the cut.
TEST_F(RescueJsonFiles, CountsTheBytesAFileLacks) {
    TapeContents tape;
    tape.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(30)));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    blocks[1].Bytes.resize(6 + 12);  // cut: 18 of its bytes gone
    blocks[1].End = 9.5;
    RescueRequest request;
    request.Recordings = {Path("C.wav")};
    NullReport silent;
    RescueOutcome outcome = RescueTakes(request, {MakeTake(request.Recordings[0], blocks)}, silent);
    const std::string json = RescueJson(request, outcome);
    std::string damage;
    for (int offset = 12; offset < 30; ++offset) {
        damage += (offset > 12 ? ", " : "") + std::string("{\"offset\": ") +
                  std::to_string(offset) + ", \"time\": 9.5}";
    }
    EXPECT_NE(json.find("\"bytes\": 30, \"damaged_frames\": 18, \"damage\": [" + damage + "], "),
              std::string::npos)
        << json;
}

}  // namespace
