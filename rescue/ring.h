// A ring of the last N items of a stream, indexed by their number in the stream; N is a power
// of two, so that the index wraps with a mask.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

template <typename T, size_t N>
class Ring {
    static_assert((N & (N - 1)) == 0);

public:
    T& operator[](uint64_t index) { return Items[index & (N - 1)]; }
    const T& operator[](uint64_t index) const { return Items[index & (N - 1)]; }
    static constexpr uint64_t Size = N;

private:
    std::array<T, N> Items{};
};
