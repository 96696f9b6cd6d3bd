// The headers of further files in a bit text: the described chain decodes one file of a
// tape, and tells how many more the tape holds.
#pragma once

#include <cstdint>
#include <string>

// The header blocks in the bit text `name` from character `from` on: each behind a leader,
// ten equal type bytes of a BASIC, text or machine-code file, then a name.
uint64_t CountFileHeaders(const std::string& name, uint64_t from);
