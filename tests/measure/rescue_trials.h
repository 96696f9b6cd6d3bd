// Conditions of real tapes that the measurement runs beside the corpus's table: what users'
// recordings met that the decoder does not yet read as it should. They join the tests' table
// once it does.
#pragma once

#include <string>
#include <vector>

#include "rescue_conditions.h"
#include "rescue_corpus.h"

namespace rescue_corpus {

inline const std::vector<Condition>& Trials() {
    static const std::vector<Condition> trials = {
        // The codec's delay lands the last frames in the silence after the tape, not past the
        // recording's end.
        {"Mp3At48KbpsWithSilenceAfter",
         [](const std::string& d) {
             Recording before = Notes();
             before.Samples.resize(before.Samples.size() + size_t(before.Rate), 0.0f);
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "48"});
             FollowDelay(r, before);
             return r;
         },
         Expect::Noisy},
    };
    return trials;
}

}  // namespace rescue_corpus
