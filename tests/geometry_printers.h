// How the tests print points and rectangles: "(x,y)" and "(ax,ay)-(bx,by)". One definition
// for every test file, since googletest's printer of a type is instantiated once for the
// whole program.
#pragma once

#include <ostream>

#include "tv/geometry.h"

inline void PrintTo(const TPoint& p, std::ostream* out) { *out << "(" << p.X << "," << p.Y << ")"; }

inline void PrintTo(const TRect& r, std::ostream* out) {
    PrintTo(r.A, out);
    *out << "-";
    PrintTo(r.B, out);
}
