#include "rescue/rescue_json.h"

#include <cmath>

#include "core/number_text.h"
#include "text/cp866.h"
#include "text/utf8.h"

namespace {

std::string_view TypeName(TapeFileKind kind) {
    switch (kind) {
        case TapeFileKind::Basic: return "basic";
        case TapeFileKind::Text: return "text";
        case TapeFileKind::Binary: return "binary";
        case TapeFileKind::Custom: break;
    }
    return "custom";
}

std::string Key(std::string_view name) { return JsonString(name) + ": "; }

std::string FileObject(const RescuedFile& file, size_t number,
                       const std::vector<std::string>& paths) {
    const TapeFile& tapeFile = file.File;
    std::string json = "{";
    json += Key("index") + std::to_string(number);
    json += ", " + Key("type") + JsonString(TypeName(tapeFile.Kind));
    json += ", " + Key("name") + JsonString(TapeBytesToText(tapeFile.Name));
    json += ", " + Key("baud") + std::to_string(std::lround(file.Baud));
    json += ", " + Key("start") + JsonSeconds(file.Start);
    json += ", " + Key("end") + JsonSeconds(file.End);
    json += ", " + Key("bytes") + std::to_string(tapeFile.Data.size());
    json += ", " + Key("damaged_frames") + std::to_string(file.Damage.size());
    json += ", " + Key("damage") + "[";
    for (size_t i = 0; i < file.Damage.size(); ++i) {
        const FrameDamageAt& damage = file.Damage[i];
        json += i > 0 ? ", {" : "{";
        json += Key("offset") + std::to_string(damage.Offset) + ", " + Key("time") +
                JsonSeconds(damage.Time) + "}";
    }
    json += "], " + Key("mended_frames") + std::to_string(file.Mended.size());
    if (tapeFile.Kind == TapeFileKind::Binary) {
        json += ", " + Key("load") + std::to_string(tapeFile.Start);
        json += ", " + Key("end_address") + std::to_string(tapeFile.End);
        json += ", " + Key("exec") + std::to_string(tapeFile.Exec);
    }
    json += ", " + Key("path") + (paths.empty() ? "null" : JsonString(paths[0]));
    return json + "}";
}

}  // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    auto escape = [&](std::string& json, std::string_view prefix, unsigned char byte) {
        json += prefix;
        json += kDigits[byte >> 4];
        json += kDigits[byte & 0x0F];
    };
    std::string json = "\"";
    for (size_t at = 0; at < text.size();) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const size_t from = at;
            if (DecodeUtf8(text, at)) {
                json.append(text.substr(from, at - from));
            } else {
                // No character: the byte as the lone surrogate that Python's surrogateescape
                // decodes it to, so that a script gets the name's bytes back.
                escape(json, "\\udc", byte);
                ++at;
            }
            continue;
        }
        ++at;
        switch (byte) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\n': json += "\\n"; break;
            case '\r': json += "\\r"; break;
            case '\t': json += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    escape(json, "\\u00", byte);
                } else {
                    json += char(byte);
                }
        }
    }
    return json + "\"";
}

std::string JsonSeconds(double seconds) {
    if (!std::isfinite(seconds)) return "0";
    std::string number = FixedText(seconds, 3);
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    if (number == "-0") number = "0";
    return number;
}

namespace {

// `breaks`: each file on a line of its own, as a reader of the single object wants it.
std::string Account(const RescueRequest& request, const RescueOutcome& outcome, bool breaks) {
    std::string json = "{";
    json += Key("recordings") + "[";
    for (size_t i = 0; i < request.Recordings.size(); ++i) {
        if (i > 0) json += ", ";
        json += JsonString(request.Recordings[i]);
    }
    json += "], " + Key("files") + "[";
    for (size_t i = 0; i < outcome.Files.size(); ++i) {
        static const std::vector<std::string> kNone;
        const auto& paths = i < outcome.Paths.size() ? outcome.Paths[i] : kNone;
        if (breaks) {
            json += i > 0 ? ",\n  " : "\n  ";
        } else if (i > 0) {
            json += ", ";
        }
        json += FileObject(outcome.Files[i], i + 1, paths);
    }
    return json + (outcome.Files.empty() || !breaks ? "" : "\n") + "]}\n";
}

}  // namespace

std::string RescueJson(const RescueRequest& request, const RescueOutcome& outcome) {
    return Account(request, outcome, true);
}

std::string RescueJsonLine(const RescueRequest& request, const RescueOutcome& outcome) {
    return Account(request, outcome, false);
}
