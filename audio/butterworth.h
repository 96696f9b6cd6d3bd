// A band-pass of two second-order Butterworth sections, a high-pass at the band's low corner
// and a low-pass at its high one, in double precision so that a low corner at 192 kHz keeps
// its shape. The state is apart from the coefficients, so that a hot loop can step a copy of
// it in its own registers.
#pragma once

#include <cmath>
#include <numbers>

// A section is Gain * (x + edge * x1 + x2) - A1 * out1 - A2 * out2, with edge -2 for the
// high-pass and 2 for the low-pass.
struct ButterworthSection {
    double Gain = 1, A1 = 0, A2 = 0;
};

// The high- or low-pass section for `cornerHz` at `sampleRate`.
inline ButterworthSection DesignButterworth(double sampleRate, double cornerHz, bool highPass) {
    const double w0 = 2 * std::numbers::pi * cornerHz / sampleRate;
    const double cosine = std::cos(w0);
    const double alpha = std::sin(w0) / std::numbers::sqrt2;  // Q of 1/sqrt(2)
    const double a0 = 1 + alpha;
    const double edge = highPass ? (1 + cosine) / 2 : (1 - cosine) / 2;
    return {edge / a0, -2 * cosine / a0, (1 - alpha) / a0};
}

// The last inputs and outputs of both sections; the high-pass's outputs are the low-pass's
// inputs, kept once.
struct BandPassState {
    double X1 = 0, X2 = 0;  // the last inputs
    double U1 = 0, U2 = 0;  // the high-pass's last outputs
    double Y1 = 0, Y2 = 0;  // the last outputs

    // A state that has decayed below any sound is set to zero, so that a long silence does
    // not go on in subnormal numbers, which are slow.
    void FlushTiny() {
        for (double* z : {&X1, &X2, &U1, &U2, &Y1, &Y2}) {
            if (std::fabs(*z) < 1e-30) *z = 0;
        }
    }
};

struct BandPass {
    ButterworthSection High;
    ButterworthSection Low;

    static BandPass Butterworth(double sampleRate, double lowHz, double highHz) {
        return {DesignButterworth(sampleRate, lowHz, true),
                DesignButterworth(sampleRate, highHz, false)};
    }

    // Direct form I: each section's feedback is one multiply and add from its last output,
    // the shortest chain from sample to sample; the rest is computed beside it.
    double Step(BandPassState& s, double x) const {
        const double u = High.Gain * (x - 2 * s.X1 + s.X2) - High.A2 * s.U2 - High.A1 * s.U1;
        const double y = Low.Gain * (u + 2 * s.U1 + s.U2) - Low.A2 * s.Y2 - Low.A1 * s.Y1;
        s.X2 = s.X1;
        s.X1 = x;
        s.U2 = s.U1;
        s.U1 = u;
        s.Y2 = s.Y1;
        s.Y1 = y;
        return y;
    }
};
