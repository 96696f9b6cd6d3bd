// A tape read for the tape view: its takes, their levels and its files, the lines it logs in
// its progress display, nothing written; silence, a hole and a file that is no recording.
#include "rescue/tape_reading.h"

#include <gtest/gtest.h>

#include "core/log_lines.h"
#include "core/markup.h"
#include "encode/encoders.h"
#include "test_support.h"

namespace {

class TapeReadingTest : public TempDirTest {
protected:
    // NOTES.TXT recorded as NOTES.RAW by the text encoder.
    std::string RecordNotes() {
        std::string text;
        for (int i = 0; i < 20; ++i) text += "a line of the notes\r\n";
        WriteFileText(Path("NOTES.TXT"), text);
        StepNames names;
        NullReport quiet;
        EXPECT_TRUE(EncodeTextFile(Path("NOTES.TXT"), names, quiet));
        return Path("NOTES.RAW");
    }
    RescueOutcome Read(const std::string& recording) {
        Report = RecordingReport();
        return ReadTape({recording}, Report);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : Report.Lines()) lines.push_back(StripMarkup(line));
        return lines;
    }
    RecordingReport Report;
};

TEST_F(TapeReadingTest, ReadsTheFilesAndLevelsAndWritesNothing) {
    const std::string recording = RecordNotes();
    const std::vector<std::string> before = Entries();
    RescueOutcome tape = Read(recording);
    EXPECT_EQ(tape.Result, RescueResult::Clean);
    EXPECT_EQ(tape.Takes, std::vector<std::string>{recording});
    ASSERT_EQ(tape.Levels.size(), 1u);
    ASSERT_EQ(tape.Files.size(), 1u);
    EXPECT_EQ(tape.Files[0].File.Name, "NOTES ");
    EXPECT_TRUE(tape.Directory.empty());
    EXPECT_TRUE(tape.Paths.empty());
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "■ Tape view " + recording,
                           "■ Reading " + recording + ": RAW, 44100 Hz, 16 bit, 1 channel",
                           "■ Found 1 file on " + recording + ", none damaged"}));
    EXPECT_EQ(Report.Events[1], "begin:Tape view");

    // A hole in its text (a second and a half before the end, ahead of the last block's
    // end marks): the file is damaged, and the line says how much.
    std::string raw = ReadFileText(recording);
    std::fill(raw.end() - 3 * 44100, raw.end() - 3 * 44100 + 4410, '\0');
    WriteFileText(Path("HOLE.RAW"), raw);
    tape = Read(Path("HOLE.RAW"));
    EXPECT_EQ(tape.Result, RescueResult::Damaged);
    ASSERT_EQ(tape.Files.size(), 1u);
    ASSERT_FALSE(Lines().empty());
    EXPECT_TRUE(Lines().back().starts_with("■ Found 1 file on " + Path("HOLE.RAW") +
                                           ", 1 of them damaged ("))
        << Lines().back();
    EXPECT_TRUE(IsWarningLine(Report.Lines().back()));
}

// Silence holds no file: a warning, and the takes with their levels to look at.
TEST_F(TapeReadingTest, SilenceIsATakeWithoutFiles) {
    WriteFileBytes(Path("HUSH.RAW"), std::vector<uint8_t>(44100 * 2, 0));
    const RescueOutcome tape = Read(Path("HUSH.RAW"));
    EXPECT_EQ(tape.Result, RescueResult::NothingFound);
    EXPECT_EQ(tape.Takes.size(), 1u);
    ASSERT_EQ(tape.Levels.size(), 1u);
    EXPECT_TRUE(tape.Files.empty());
    ASSERT_FALSE(Report.Lines().empty());
    EXPECT_EQ(Report.Lines().back(),
              WarningLine("No file was found on the tape in " + Path("HUSH.RAW")));
}

// A file that is no recording, or none at all, ends with the step's failure line.
TEST_F(TapeReadingTest, WhatCannotBeReadIsAFailure) {
    WriteFileText(Path("NOTES.TXT"), "not a sound");
    for (const std::string& name : {Path("NOTES.TXT"), Path("NONE.RAW")}) {
        const RescueOutcome tape = Read(name);
        EXPECT_EQ(tape.Result, RescueResult::Failed) << name;
        EXPECT_TRUE(tape.Takes.empty()) << name;
        ASSERT_FALSE(Report.Lines().empty());
        EXPECT_TRUE(IsFailureLine(Report.Lines().back())) << Report.Lines().back();
        EXPECT_EQ(Report.Events.back(), "line:" + Report.Lines().back());  // after the display
    }
}

}  // namespace
