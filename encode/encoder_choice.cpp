#include "encode/encoders.h"

#include <string>

#include "text/cp866.h"
#include "encode/encoder_run.h"

EncoderKind ChooseEncoder(std::string_view extension) {
    if (extension.empty()) return EncoderKind::None;
    // The lists are in capitals: an extension in any letter case is tested as capitals.
    std::string capitals(extension);
    for (char& c : capitals) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    auto occursIn = [&](std::string_view list) {
        return list.find(capitals) != std::string_view::npos;
    };
    if (occursIn(".TXT.BAS.PAS.DOC")) return EncoderKind::Text;
    if (occursIn(".CAS")) return EncoderKind::Basic;
    if (occursIn(".COM.BIN")) return EncoderKind::Binary;
    return EncoderKind::None;
}

std::string NoEncoderRefusal(std::string_view sourceName) {
    const std::string extension = ExtOf(sourceName);
    std::string refusal = "Cannot convert " + FileNameToText(sourceName) + ": ";
    refusal += extension.empty() ? std::string("it has no extension")
                                 : "no encoder takes the extension " + FileNameToText(extension);
    return refusal + "; use .TXT, .BAS, .PAS, .DOC, .CAS, .COM or .BIN";
}

bool RunEncoderOfKind(EncoderKind kind, std::string_view sourceName, StepNames& names,
                      StepReport& report, const RecordingTarget& target) {
    switch (kind) {
        case EncoderKind::Text: return RunEncoder(kTextRecipe, sourceName, names, report, target);
        case EncoderKind::Basic: return RunEncoder(kBasicRecipe, sourceName, names, report, target);
        case EncoderKind::Binary:
            return RunBinaryEncoder(sourceName, names, report, target);
        case EncoderKind::None: break;
    }
    return false;
}
