#include "encode/encoders.h"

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
                      StepReport& report) {
    switch (kind) {
        case EncoderKind::Text: return EncodeTextFile(sourceName, names, report);
        case EncoderKind::Basic: return EncodeBasicFile(sourceName, names, report);
        case EncoderKind::Binary: return EncodeBinaryFile(sourceName, names, report);
        case EncoderKind::None: break;
    }
    return false;
}
