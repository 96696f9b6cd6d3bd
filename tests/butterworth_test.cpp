#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "audio/butterworth.h"

namespace {

// The band-pass's gain for a steady tone, in dB: the last half second's level against the
// tone's, after the first half second has let the filter settle.
double GainDecibels(const BandPass& band, double sampleRate, double hz) {
    BandPassState state;
    const auto settle = static_cast<int>(sampleRate / 2);
    double in = 0, out = 0;
    for (int i = 0; i < 2 * settle; ++i) {
        const double x = std::sin(2 * std::numbers::pi * hz * i / sampleRate);
        const double y = band.Step(state, x);
        if (i >= settle) {
            in += x * x;
            out += y * y;
        }
    }
    return 10 * std::log10(out / in);
}

}  // namespace

// The shape of the band at the rates of the recordings read, for the channel meter's band and
// the rescue decoder's widest and narrowest: flat in the middle, 3 dB down at each corner,
// 12 dB per octave beyond (a second-order section on each side), also for a low corner far
// below a high rate.
TEST(ButterworthTest, TheBandKeepsItsShapeAtEveryRate) {
    struct Case {
        double Rate, Low, High;
    };
    for (const Case& c : {Case{8000, 1000, 3000}, Case{44100, 1000, 3000},
                          Case{44100, 250, 9000}, Case{192000, 250, 9000},
                          Case{11025, 225, 3150}, Case{192000, 225, 3150}}) {
        SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Low) + " to " +
                     std::to_string(c.High));
        const BandPass band = BandPass::Butterworth(c.Rate, c.Low, c.High);
        // Both sections' skirts meet in the middle: about 1 dB down for a band of 1 to 3 kHz.
        const double middle = GainDecibels(band, c.Rate, std::sqrt(c.Low * c.High));
        EXPECT_GT(middle, -1);
        EXPECT_LT(middle, 0.01);
        EXPECT_NEAR(GainDecibels(band, c.Rate, c.Low), -3, 0.3);
        EXPECT_NEAR(GainDecibels(band, c.Rate, c.High), -3, 0.3);
        EXPECT_NEAR(GainDecibels(band, c.Rate, c.Low / 4), -24, 1.5);
        // Above the high corner the bilinear section falls faster near half the rate.
        if (4 * c.High < c.Rate / 2) {
            EXPECT_LT(GainDecibels(band, c.Rate, c.High * 4), -22.5);
        }
    }
}

// Each state follows its own signal: the same band steps two channels apart, and a state
// stepped on the same samples gives the same outputs, bit for bit.
TEST(ButterworthTest, StatesAreApartFromTheBand) {
    const BandPass band = BandPass::Butterworth(44100, 1000, 3000);
    BandPassState left, right, again;
    for (int i = 0; i < 1000; ++i) {
        const double x = std::sin(i * 0.3);
        const double y = band.Step(left, x);
        band.Step(right, i == 0 ? 1.0 : 0.0);
        EXPECT_EQ(band.Step(again, x), y);
    }
    EXPECT_NE(left.Y1, right.Y1);
}

// A state decayed below any sound is set to zero; one that still sounds is kept as it is.
TEST(ButterworthTest, FlushTinyZeroesOnlyWhatHasDecayed) {
    BandPassState state{1e-31, -1e-300, 1e-29, 0.5, -1e-31, 1e-3};
    state.FlushTiny();
    EXPECT_EQ(state.X1, 0);
    EXPECT_EQ(state.X2, 0);
    EXPECT_EQ(state.U1, 1e-29);
    EXPECT_EQ(state.U2, 0.5);
    EXPECT_EQ(state.Y1, 0);
    EXPECT_EQ(state.Y2, 1e-3);
}
