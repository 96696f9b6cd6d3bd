#include "basic/token_tables.h"

namespace {

// Codes 0x80 to 0xFF, sixteen to a row; "" where a code has no keyword. 0xFF is the
// prefix of the function codes.
constexpr std::string_view kKeywords[128] = {
    "", "END", "FOR", "NEXT", "DATA", "INPUT", "DIM", "READ",
    "LET", "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", "REM",
    "STOP", "PRINT", "CLEAR", "LIST", "NEW", "ON", "$", "",
    "DEF", "POKE", "CONT", "", "", "MOTOR", "LPRINT", "LLIST",
    "", "WIDTH", "ELSE", "TRON", "TROFF", "SWAP", "ERASE", "EDIT",
    "ERROR", "RESUME", "DELETE", "AUTO", "RENUM", "DEFSTR", "DEFINT", "DEFSNG",
    "DEFDBL", "LINE", "", "", "", "", "", "",
    "", "", "", "RANDOMIZE", "BEEP", "SYSTEM", "", "OPEN",
    "", "", "", "CLOSE", "LOAD", "MERGE", "FILES", "NAME",
    "KILL", "", "", "SAVE", "", "LFILES", "CLS", "PCLS",
    "COLOR", "CIRCLE", "DRAW", "PAINT", "PSET", "PRESET", "LOCATE", "SCREEN",
    "", "LUT", "RELOC", "", "TO", "THEN", "TAB(", "STEP",
    "USR", "FN", "SPC(", "NOT", "ERL", "ERR", "STRING$", "USING",
    "INSTR", "", "VARPTR", "CSRLIN", "OFF", "INKEY$", "POINT", ">",
    "=", "<", "+", "-", "*", "/", "^", "AND",
    "OR", "XOR", "EQV", "IMP", "MOD", "\\", "", "",
};

// Second bytes 0x80 to 0xAF.
constexpr std::string_view kFunctions[48] = {
    "", "LEFT$", "RIGHT$", "MID$", "SGN", "INT", "ABS", "SQR",
    "RND", "SIN", "LOG", "EXP", "COS", "TAN", "ATN", "FRE",
    "BIN$", "POS", "LEN", "STR$", "VAL", "ASC", "CHR$", "PEEK",
    "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG", "CDBL", "FIX",
    "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "EOF",
};

// MSX BASIC's codes 0x80 to 0xFF, as its LIST shows them. The apostrophe is stored as ":",
// REM and 0xE6, so 0xE6 is no keyword of its own.
constexpr std::string_view kMsxKeywords[128] = {
    "", "END", "FOR", "NEXT", "DATA", "INPUT", "DIM", "READ",
    "LET", "GOTO", "RUN", "IF", "RESTORE", "GOSUB", "RETURN", "REM",
    "STOP", "PRINT", "CLEAR", "LIST", "NEW", "ON", "WAIT", "DEF",
    "POKE", "CONT", "CSAVE", "CLOAD", "OUT", "LPRINT", "LLIST", "CLS",
    "WIDTH", "ELSE", "TRON", "TROFF", "SWAP", "ERASE", "ERROR", "RESUME",
    "DELETE", "AUTO", "RENUM", "DEFSTR", "DEFINT", "DEFSNG", "DEFDBL", "LINE",
    "OPEN", "FIELD", "GET", "PUT", "CLOSE", "LOAD", "MERGE", "FILES",
    "LSET", "RSET", "SAVE", "LFILES", "CIRCLE", "COLOR", "DRAW", "PAINT",
    "BEEP", "PLAY", "PSET", "PRESET", "SOUND", "SCREEN", "VPOKE", "SPRITE",
    "VDP", "BASE", "CALL", "TIME", "KEY", "MAX", "MOTOR", "BLOAD",
    "BSAVE", "DSKO$", "SET", "NAME", "KILL", "IPL", "COPY", "CMD",
    "LOCATE", "TO", "THEN", "TAB(", "STEP", "USR", "FN", "SPC(",
    "NOT", "ERL", "ERR", "STRING$", "USING", "INSTR", "", "VARPTR",
    "CSRLIN", "ATTR$", "DSKI$", "OFF", "INKEY$", "POINT", ">", "=",
    "<", "+", "-", "*", "/", "^", "AND", "OR",
    "XOR", "EQV", "IMP", "MOD", "\\", "", "", "",
};

// MSX BASIC's second bytes 0x80 to 0xB0.
constexpr std::string_view kMsxFunctions[49] = {
    "", "LEFT$", "RIGHT$", "MID$", "SGN", "INT", "ABS", "SQR",
    "RND", "SIN", "LOG", "EXP", "COS", "TAN", "ATN", "FRE",
    "INP", "POS", "LEN", "STR$", "VAL", "ASC", "CHR$", "PEEK",
    "VPEEK", "SPACE$", "OCT$", "HEX$", "LPOS", "BIN$", "CINT", "CSNG",
    "CDBL", "FIX", "STICK", "STRIG", "PDL", "PAD", "DSKF", "FPOS",
    "CVI", "CVS", "CVD", "EOF", "LOC", "LOF", "MKI$", "MKS$",
    "MKD$",
};

}  // namespace

std::string_view KeywordOf(uint8_t code) {
    return code >= 0x80 ? kKeywords[code - 0x80] : std::string_view();
}

std::string_view FunctionOf(uint8_t code) {
    return code >= 0x80 && code < 0xB0 ? kFunctions[code - 0x80] : std::string_view();
}

std::string_view MsxKeywordOf(uint8_t code) {
    return code >= 0x80 ? kMsxKeywords[code - 0x80] : std::string_view();
}

std::string_view MsxFunctionOf(uint8_t code) {
    return code >= 0x80 && code <= 0xB0 ? kMsxFunctions[code - 0x80] : std::string_view();
}
