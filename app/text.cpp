/*
 * Writes a 32-bit integer in decimal, with a minus sign below zero.
 */
#include "app/text.h"

std::string IntToText(int32_t value) { return std::to_string(value); }
