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
        // Lossy codecs between the lowest quality and the ones that read clean.
        {"OggAtQualityZero",
         [](const std::string& d) { return WithSox(Notes(), d, {}, 0, {"-t", "ogg", "-C", "0"}); }},
        {"OggAtQualityOne",
         [](const std::string& d) { return WithSox(Notes(), d, {}, 0, {"-t", "ogg", "-C", "1"}); }},
        // The lossy codecs over a deck's hiss: the codec's quantisation differs with each noise,
        // so that the cells it draws wrong are measured under many noises, not one.
        {"OggAtItsLowestQualityOverHiss",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -30);
             return WithSox(r, d, {}, 0, {"-t", "ogg", "-C", "-1"});
         }},
        {"OggAtQualityZeroOverHiss",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -30);
             return WithSox(r, d, {}, 0, {"-t", "ogg", "-C", "0"});
         }},
    };
    return trials;
}

}  // namespace rescue_corpus
