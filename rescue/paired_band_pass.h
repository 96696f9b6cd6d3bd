// The band-pass of audio/butterworth.h stepped with its two sections side by side in a pair of
// doubles: the high-pass's output for a sample beside the low-pass's output for the sample
// before it, which needs only the high-pass's outputs before that one. Each lane does the
// operations of BandPass::Step in the same order, so that every output is the same to the bit;
// the pair halves the floating-point instructions that the band-pass takes per sample.
#pragma once

#include <array>
#include <cstddef>

#include "audio/butterworth.h"

using DoublePair = double __attribute__((vector_size(16)));

class PairedBandPass {
public:
    explicit PairedBandPass(const BandPass& band)
        : Gain{band.High.Gain, band.Low.Gain},
          A1{band.High.A1, band.Low.A1},
          A2{band.High.A2, band.Low.A2} {
    }

    // The high-pass lane holds the inputs x, the low-pass lane the high-pass's outputs u; the
    // outputs are u and the low-pass's y, two samples behind, so that the low-pass lane takes
    // u from two steps back and the step's chain from sample to sample stays as short as the
    // sections' own. After sample i: In1 {x[i], u[i-2]}, In2 {x[i-1], u[i-3]}, Out1 {u[i],
    // y[i-2]}, Out2 {u[i-1], y[i-3]}.
    struct State {
        DoublePair In1, In2, Out1, Out2;
    };
    static constexpr size_t kLag = 2;  // samples

    // From `s`, the state after the sample before the first. The low-pass lane's outputs of
    // the first two steps are those `s` already holds: Known puts them in.
    static State Begin(const BandPassState& s) {
        State pair;
        pair.In1 = DoublePair{s.X1, 0};
        pair.In2 = DoublePair{s.X2, 0};
        pair.Out1 = DoublePair{s.U1, 0};
        pair.Out2 = DoublePair{s.U2, 0};
        return pair;
    }
    // After the first step y the output of two samples before it, after the second the last.
    static void Known(State& pair, double y) { pair.Out1[1] = y; }

    // Through the next sample `x`: {its high-pass output, the output of two samples before}.
    DoublePair Step(State& s, double x) const {
        const DoublePair in0 = {x, s.Out2[0]};
        // The middle input is subtracted twice in the high-pass, added twice in the low-pass.
        const DoublePair middle = (s.In1 + s.In1) * kMiddleSign;
        const DoublePair out = Gain * (in0 + middle + s.In2) - A2 * s.Out2 - A1 * s.Out1;
        s.In2 = s.In1;
        s.In1 = in0;
        s.Out2 = s.Out1;
        s.Out1 = out;
        return out;
    }

    // The outputs of the last two samples, in order, and the band-pass's state after them.
    std::array<double, kLag> End(const State& s, BandPassState& after) const {
        State flushed = s;
        const double beforeLast = Step(flushed, 0)[1];
        const double last = Step(flushed, 0)[1];
        after.X1 = s.In1[0];
        after.X2 = s.In2[0];
        after.U1 = s.Out1[0];
        after.U2 = s.Out2[0];
        after.Y1 = last;
        after.Y2 = beforeLast;
        return {beforeLast, last};
    }

private:
    // -1 and 1: a change of sign, exact, so that x + -(2 * x1) is x - 2 * x1 to the bit.
    static constexpr DoublePair kMiddleSign = {-1, 1};

    DoublePair Gain, A1, A2;
};
