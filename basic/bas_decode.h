// BAS decode: the tokenized program in the CAS file becomes its BASIC listing, the BAS
// file: one line per program line, the number, a blank and the text, ended by CR LF.
#pragma once

#include "core/names.h"
#include "core/step_report.h"
#include "basic/basic_dialect.h"

// The Korvet's listing. Returns true when the BAS file was written, false after a failure
// line.
bool BasDecode(StepNames& names, StepReport& report);

// The same files listed in a dialect: the Korvet's, MSX BASIC (its file ends in 0x1A, as
// SAVE "NAME",A writes it) or the one the image is found to be in; the log says which and
// why, and warns of an early end, cut lines and line pointers that lead nowhere.
bool BasDecodeIn(StepNames& names, StepReport& report, DialectChoice choice);
