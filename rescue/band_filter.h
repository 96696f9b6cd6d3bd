// The rescue decoder's band-pass: a second-order high-pass and a second-order low-pass
// (Butterworth), in double precision so that a low corner at 192 kHz keeps its shape.
// The decoder's loop runs the sections itself, in its own registers (Step shows how).
#pragma once

#include <cmath>
#include <numbers>

struct BandFilter {
    // A section is gain * (x + edge * x1 + x2) - a1 * out1 - a2 * out2, with edge -2 for the
    // high-pass and 2 for the low-pass.
    struct Section {
        double Gain = 1, A1 = 0, A2 = 0;
    };

    void SetBand(double sampleRate, double lowHz, double highHz) {
        High = Design(sampleRate, lowHz, true);
        Low = Design(sampleRate, highHz, false);
    }

    // Direct form I: each section's feedback is one multiply and add from its last output,
    // the shortest chain from sample to sample; the rest is computed beside it.
    double Step(double x) {
        const double u = High.Gain * (x - 2 * X1 + X2) - High.A2 * U2 - High.A1 * U1;
        const double y = Low.Gain * (u + 2 * U1 + U2) - Low.A2 * Y2 - Low.A1 * Y1;
        X2 = X1;
        X1 = x;
        U2 = U1;
        U1 = u;
        Y2 = Y1;
        Y1 = y;
        return y;
    }

    // A state that has decayed below any sound is set to zero, so that a long silence does
    // not go on in subnormal numbers, which are slow.
    void FlushTiny() {
        for (double* z : {&X1, &X2, &U1, &U2, &Y1, &Y2}) {
            if (std::fabs(*z) < 1e-30) *z = 0;
        }
    }

    static Section Design(double sampleRate, double cornerHz, bool highPass) {
        const double w0 = 2 * std::numbers::pi * cornerHz / sampleRate;
        const double cosine = std::cos(w0);
        const double alpha = std::sin(w0) / std::numbers::sqrt2;  // Q of 1/sqrt(2)
        const double a0 = 1 + alpha;
        const double edge = highPass ? (1 + cosine) / 2 : (1 - cosine) / 2;
        return {edge / a0, -2 * cosine / a0, (1 - alpha) / a0};
    }

    Section High;
    Section Low;
    double X1 = 0, X2 = 0;  // the last inputs
    double U1 = 0, U2 = 0;  // the high-pass's last outputs, the low-pass's inputs
    double Y1 = 0, Y2 = 0;  // the last outputs
};
