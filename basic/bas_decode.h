// BAS decode: the tokenized program in the CAS file becomes its BASIC listing, the BAS
// file: one line per program line, the number, a blank and the text, ended by CR LF.
#pragma once

#include "core/names.h"
#include "core/report.h"

// Returns true when the BAS file was written, false after a failure line.
bool BasDecode(StepNames& names, StepReport& report);
