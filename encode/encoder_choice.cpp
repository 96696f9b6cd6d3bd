#include "encode/encoders.h"

#include "encode/encoder_run.h"

EncoderKind ChooseEncoder(std::string_view extension) {
    if (extension.empty()) return EncoderKind::None;
    auto occursIn = [&](std::string_view list) {
        return list.find(extension) != std::string_view::npos;
    };
    if (occursIn(".TXT.BAS.PAS.DOC")) return EncoderKind::Text;
    if (occursIn(".CAS")) return EncoderKind::Basic;
    if (occursIn(".COM.BIN")) return EncoderKind::Binary;
    return EncoderKind::None;
}

bool RunEncoderOfKind(EncoderKind kind, std::string_view sourceName, StepNames& names,
                      StepReport& report, const RecordingTarget& target) {
    switch (kind) {
        case EncoderKind::Text: return RunEncoder(kTextRecipe, sourceName, names, report, target);
        case EncoderKind::Basic: return RunEncoder(kBasicRecipe, sourceName, names, report, target);
        case EncoderKind::Binary:
            return RunEncoder(kBinaryRecipe, sourceName, names, report, target);
        case EncoderKind::None: break;
    }
    return false;
}
