// What a step talks to: the log, and a progress display while it works.
#pragma once

#include <cstdint>
#include <string_view>

struct StepReport {
    virtual ~StepReport() = default;
    virtual void AddLine(std::string_view text) = 0;   // one log line, colour markup included
    virtual void Begin(std::string_view caption) = 0;  // the progress display appears
    virtual void SetValue(int percent) = 0;            // 0..100
    virtual void End() = 0;                            // the progress display goes
};

// A report that shows nothing: for work whose progress its caller shows, or that has none.
struct NullReport : StepReport {
    void AddLine(std::string_view) override {}
    void Begin(std::string_view) override {}
    void SetValue(int) override {}
    void End() override {}
};

// Progress as position * 100 / size, truncated, in 64-bit arithmetic. Update() is
// cheap enough for a per-byte loop: it calls the report only when the percentage
// changes, which is all a display can show.
class ProgressMeter {
public:
    ProgressMeter(StepReport& report, uint64_t size) : Report(report), Size(size) {}

    void Update(uint64_t position) {
        if (position >= NextChange) Publish(position);
    }

    // The position at which Update() will next report; a loop may run up to it
    // without calling Update() and still report every percentage.
    uint64_t DuePosition() const { return NextChange; }

    // The smallest position whose percentage is above `percent`.
    static uint64_t PositionAbove(int percent, uint64_t size);
    static int Percent(uint64_t position, uint64_t size);

private:
    void Publish(uint64_t position);

    StepReport& Report;
    uint64_t Size;
    uint64_t NextChange = 0;
};

// Runs Begin() on construction and End() when the step leaves, on every path.
class ProgressDisplay {
public:
    ProgressDisplay(StepReport& report, std::string_view caption) : Report(report) {
        Report.Begin(caption);
    }
    ~ProgressDisplay() { Close(); }
    void Close() {
        if (Open) Report.End();
        Open = false;
    }
    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

private:
    StepReport& Report;
    bool Open = true;
};
