#include "container/unpack_names.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "text/case_fold.h"
#include "container/native_files.h"

// The names only ever get taken, so the first free number for a base name and kind never
// goes down: each search starts past the last one found.
std::vector<std::vector<std::string>> PlanUnpackNames(const TapeContents& tape,
                                                      const std::string& directory) {
    std::unordered_set<std::u32string> taken;
    std::unordered_map<std::u32string, int> nextNumber;  // by folded base name and kind
    std::vector<std::vector<std::string>> plan;
    for (const TapeFile& file : tape.Files) {
        const std::string base = NativeBaseName(file);
        std::u32string key = FoldedChars(base);
        key += char32_t(file.Kind);
        int& number = nextNumber.try_emplace(std::move(key), 1).first->second;
        for (;; ++number) {
            std::string candidate = number == 1 ? base : base + "_" + std::to_string(number);
            std::vector<std::string> names;
            for (std::string_view extension : NativeExtensions(file.Kind)) {
                names.push_back(candidate + "." + std::string(extension));
            }
            if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
                    return taken.contains(FoldedChars(name));
                })) {
                for (std::string& name : names) {
                    taken.insert(FoldedChars(name));
                    name = directory + name;
                }
                plan.push_back(std::move(names));
                ++number;
                break;
            }
        }
    }
    return plan;
}
