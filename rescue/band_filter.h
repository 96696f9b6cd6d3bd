// The rescue decoder's band-pass: a second-order high-pass and a second-order low-pass
// (Butterworth, in transposed direct form II), in double precision so that a low corner
// at 192 kHz keeps its shape.
#pragma once

#include <cmath>
#include <numbers>

class BandFilter {
public:
    void SetBand(double sampleRate, double lowHz, double highHz) {
        Design(sampleRate, lowHz, true, High);
        Design(sampleRate, highHz, false, Low);
    }

    double Step(double x) {
        double y = High.B0 * x + High.Z1;
        High.Z1 = High.B1 * x - High.A1 * y + High.Z2;
        High.Z2 = High.B2 * x - High.A2 * y;
        double z = Low.B0 * y + Low.Z1;
        Low.Z1 = Low.B1 * y - Low.A1 * z + Low.Z2;
        Low.Z2 = Low.B2 * y - Low.A2 * z;
        return z;
    }

    // A state that has decayed below any sound is set to zero, so that a long silence does
    // not go on in subnormal numbers, which are slow.
    void FlushTiny() {
        for (double* z : {&High.Z1, &High.Z2, &Low.Z1, &Low.Z2}) {
            if (std::fabs(*z) < 1e-30) *z = 0;
        }
    }

private:
    struct Section {
        double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
        double Z1 = 0, Z2 = 0;
    };

    static void Design(double sampleRate, double cornerHz, bool highPass, Section& section) {
        const double w0 = 2 * std::numbers::pi * cornerHz / sampleRate;
        const double cosine = std::cos(w0);
        const double alpha = std::sin(w0) / std::numbers::sqrt2;  // Q of 1/sqrt(2)
        const double a0 = 1 + alpha;
        const double edge = highPass ? (1 + cosine) / 2 : (1 - cosine) / 2;
        section.B0 = edge / a0;
        section.B1 = (highPass ? -2 : 2) * edge / a0;
        section.B2 = edge / a0;
        section.A1 = -2 * cosine / a0;
        section.A2 = (1 - alpha) / a0;
    }

    Section High;
    Section Low;
};
