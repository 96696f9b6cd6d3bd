#include "audio/recording_sink.h"

#include <algorithm>

namespace {

// Samples gathered for a sound file at a time.
constexpr size_t kSinkBlock = 64 * 1024;

}  // namespace

RecordingSink::RecordingSink() : Buffer(std::in_place, kSinkBlock), Capacity(kSinkBlock) {
    Data = Buffer->Data();
}

void RecordingSink::Flush() {
    if (Used > 0) Drain(Data, Used);
    Used = 0;
}

void RecordingSink::WriteSlow(const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (Used == Capacity) Flush();
        size_t part = std::min(size, Capacity - Used);
        std::memcpy(&Data[Used], bytes, part);
        Used += part;
        bytes += part;
        size -= part;
    }
}

void RecordingSink::WriteZeros(size_t count) {
    if (Raw) {
        Raw->WriteZeros(count);
        return;
    }
    while (count > 0) {
        if (Used == Capacity) Flush();
        size_t part = std::min(count, Capacity - Used);
        std::memset(&Data[Used], 0, part);
        Used += part;
        count -= part;
    }
}

uint64_t PositionedOutput::Put(uint64_t at, const uint8_t* bytes, size_t size) {
    if (at > EndAt) {
        Output.WriteZeros(at - EndAt);
        EndAt = at;
    }
    if (at < EndAt) {
        size_t over = size_t(std::min<uint64_t>(size, EndAt - at));
        Output.Overwrite(at, bytes, over);
        at += over;
        bytes += over;
        size -= over;
    }
    if (size > 0) {
        Output.Write(bytes, size);
        at += size;
        EndAt = at;
    }
    return at;
}

void RecordingSink::Finish() {
    Flush();
    Complete();
}
