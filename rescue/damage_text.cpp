#include "rescue/damage_text.h"

namespace {

std::string_view PartText(FramePlace::Part part) {
    switch (part) {
        case FramePlace::Header: return "header ";
        case FramePlace::Addresses: return "address ";
        case FramePlace::Data: break;
    }
    return "";
}

}  // namespace

std::string FramePlaceText(const RescuedFile& file, int64_t offset) {
    const FramePlace place = FramePlaceOf(file, offset);
    return std::string(PartText(place.In)) + "byte " + std::to_string(place.Number);
}

std::string FramesPlaceText(const RescuedFile& file, int64_t first, int64_t last) {
    if (first == last) return FramePlaceText(file, first);
    const FramePlace from = FramePlaceOf(file, first), to = FramePlaceOf(file, last);
    return std::string(PartText(from.In)) + "bytes " + std::to_string(from.Number) + " to " +
           std::to_string(to.Number);
}

std::string DamageKindText(FrameDamageKind kind) {
    switch (kind) {
        case FrameDamageKind::BadStartBit: return "bad start bit";
        case FrameDamageKind::BadStopBit: return "bad stop bit";
        case FrameDamageKind::UnclearBit: return "a bit that could not be told";
        case FrameDamageKind::WeakCell: return "a cell lost in noise";
        case FrameDamageKind::OutOfStep: return "out of step after a dropout";
        case FrameDamageKind::Slipped: return "read where the frames may have slipped";
        case FrameDamageKind::OutOfLayout: return "does not fit its block's layout";
        case FrameDamageKind::Dropout: break;
    }
    return "cut by a dropout";
}

std::string FramesText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

DamageTotals DamageTotalsOf(const std::vector<RescuedFile>& files) {
    DamageTotals totals;
    for (const RescuedFile& file : files) {
        totals.DamagedFiles += file.Damaged();
        totals.DamagedFrames += file.Damage.size();
        totals.MendedFrames += file.Mended.size();
    }
    return totals;
}

std::string DamagedFilesText(const DamageTotals& totals, std::string_view within) {
    if (totals.DamagedFiles == 0) return "none damaged";
    return std::to_string(totals.DamagedFiles) + " of them damaged (" +
           FramesText(totals.DamagedFrames) + std::string(within) + ")";
}

std::string MendedFramesText(const DamageTotals& totals) {
    if (totals.MendedFrames == 0) return {};
    return "; " + FramesText(totals.MendedFrames) + " mended from other takes";
}
