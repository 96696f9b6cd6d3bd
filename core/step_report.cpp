#include "core/step_report.h"

int ProgressMeter::Percent(uint64_t position, uint64_t size) {
    if (size == 0 || position >= size) return 100;
    return static_cast<int>(position * 100 / size);  // exact for files up to 160 PB
}

uint64_t ProgressMeter::PositionAbove(int percent, uint64_t size) {
    // The least p with p * 100 / size >= percent + 1, that is ceil((percent + 1) * size / 100).
    return (static_cast<uint64_t>(percent + 1) * size + 99) / 100;
}

void ProgressMeter::Publish(uint64_t position) {
    int percent = Percent(position, Size);
    Report.SetValue(percent);
    NextChange = percent >= 100 ? UINT64_MAX : PositionAbove(percent, Size);
}
