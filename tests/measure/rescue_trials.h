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
    };
    return trials;
}

}  // namespace rescue_corpus
