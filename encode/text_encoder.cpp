#include "format/cassette.h"
#include "encode/encoder_run.h"
#include "encode/encoders.h"
#include "encode/tape_payloads.h"

namespace {

void WriteTextPayload(InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
    TextPayload payload(signal);
    ForEachSourceByte(source, progress, [&](uint8_t byte) { payload.Put(byte); });
    payload.Finish();
}

}  // namespace

const EncoderRecipe kTextRecipe{"textfile", "\",A", "", "Convert textfile",
                                    cassette::kTypeText, 0, WriteTextPayload};

bool EncodeTextFile(std::string_view sourceName, StepNames& names, StepReport& report) {
    return RunEncoder(kTextRecipe, sourceName, names, report, {});
}
