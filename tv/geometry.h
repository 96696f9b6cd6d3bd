// Points and rectangles of the text screen, in cells.
#pragma once

#include <algorithm>

struct TPoint {
    int X = 0;
    int Y = 0;

    friend TPoint operator+(TPoint a, TPoint b) { return {a.X + b.X, a.Y + b.Y}; }
    friend TPoint operator-(TPoint a, TPoint b) { return {a.X - b.X, a.Y - b.Y}; }
    TPoint& operator+=(TPoint d) { return *this = *this + d; }
    TPoint& operator-=(TPoint d) { return *this = *this - d; }
    friend bool operator==(TPoint a, TPoint b) = default;
};

// The cells from A (included) to B (excluded).
struct TRect {
    TPoint A;
    TPoint B;

    TRect() = default;
    TRect(int ax, int ay, int bx, int by) : A{ax, ay}, B{bx, by} {}
    TRect(TPoint a, TPoint b) : A(a), B(b) {}

    int Width() const { return B.X - A.X; }
    int Height() const { return B.Y - A.Y; }
    bool Empty() const { return A.X >= B.X || A.Y >= B.Y; }
    bool Contains(TPoint p) const { return p.X >= A.X && p.X < B.X && p.Y >= A.Y && p.Y < B.Y; }

    TRect& Move(int dx, int dy) {
        A += TPoint{dx, dy};
        B += TPoint{dx, dy};
        return *this;
    }
    TRect& Grow(int dx, int dy) {
        A -= TPoint{dx, dy};
        B += TPoint{dx, dy};
        return *this;
    }
    TRect& Intersect(const TRect& r) {
        A = {std::max(A.X, r.A.X), std::max(A.Y, r.A.Y)};
        B = {std::min(B.X, r.B.X), std::min(B.Y, r.B.Y)};
        return *this;
    }
    friend bool operator==(const TRect& a, const TRect& b) = default;
};

// `value` within [min, max]; where min is above max, min wins, as a window's smallest size
// does over an owner too small for it.
inline int FitSize(int value, int min, int max) { return std::max(std::min(value, max), min); }

// Where `length` cells start to stand centred in `ownerLength`; at the start when they do
// not fit, so that their beginning shows.
inline int CentredAt(int ownerLength, int length) { return std::max((ownerLength - length) / 2, 0); }
