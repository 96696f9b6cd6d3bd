// The libraries that scripts/build-windows-libraries builds, linked statically and run
// under wine: libsndfile reads the FLAC file that tests/windows/run makes with the POSIX
// system's sox and writes every compressed format with its codecs, libsoxr changes the
// rate, Cairo draws a PNG file and an SVG document.
#include <cairo-svg.h>
#include <cairo.h>
#include <sndfile.h>
#include <soxr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// What tests/windows/run gives sox: half a second of 1 kHz at half scale, 48000 Hz.
constexpr int kSoxRate = 48000;
constexpr int kSoxFrames = kSoxRate / 2;
constexpr double kToneHz = 1000;
constexpr double kToneAmplitude = 0.5;
// The program's own rate (audio/samples.h).
constexpr int kProgramRate = 44100;

// Rising zero crossings: one per period of a clean tone.
int RisingCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    }
    return crossings;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

std::vector<float> Tone(int rate, int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(
            float(kToneAmplitude * std::sin(2 * std::numbers::pi * kToneHz * i / rate)));
    }
    return samples;
}

std::vector<float> ReadAll(const std::string& path, SF_INFO& info) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr) return {};
    std::vector<float> samples(size_t(info.frames * info.channels));
    sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    samples.resize(size_t(read * info.channels));
    return samples;
}

std::vector<float> SoxFlac() {
    const char* path = std::getenv("TAPIREX_SOX_FLAC");
    if (path == nullptr) {
        ADD_FAILURE() << "TAPIREX_SOX_FLAC names no file: run these tests through tests/windows/run";
        return {};
    }
    SF_INFO info{};
    std::vector<float> samples = ReadAll(path, info);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC) << path;
    EXPECT_EQ(info.samplerate, kSoxRate) << path;
    EXPECT_EQ(info.channels, 1) << path;
    return samples;
}

TEST(WindowsLibrariesTest, SndfileReadsTheFlacOfSox) {
    std::vector<float> samples = SoxFlac();
    ASSERT_EQ(samples.size(), size_t(kSoxFrames));
    EXPECT_NEAR(Peak(samples), kToneAmplitude, 0.01);
    EXPECT_NEAR(RisingCrossings(samples), kToneHz / 2, 1);
}

TEST(WindowsLibrariesTest, SoxrBringsItToTheProgramsRate) {
    std::vector<float> samples = SoxFlac();
    ASSERT_FALSE(samples.empty());
    size_t expected = size_t(std::lround(double(samples.size()) * kProgramRate / kSoxRate));
    std::vector<float> resampled(expected + 16);
    size_t done = 0;
    soxr_error_t error = soxr_oneshot(kSoxRate, kProgramRate, 1, samples.data(),
                                      samples.size(), nullptr, resampled.data(),
                                      resampled.size(), &done, nullptr, nullptr, nullptr);
    ASSERT_EQ(error, nullptr) << error;
    EXPECT_NEAR(double(done), double(expected), 1);
    resampled.resize(done);
    EXPECT_NEAR(Peak(resampled), kToneAmplitude, 0.02);
    EXPECT_NEAR(RisingCrossings(resampled), kToneHz / 2, 1);
}

// Each compressed format through its codec library and back: a codec missing from the
// link, or libsndfile built without it, fails here rather than in a user's run.
TEST(WindowsLibrariesTest, SndfileWritesAndReadsEveryCodec) {
    struct Case {
        const char* name;
        int format;
        int rate;
        double tolerance;  // of the peak: the lossy codecs round off
    };
    const Case cases[] = {
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kProgramRate, 0.001},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kProgramRate, 0.05},
        // Opus runs at 48000 Hz only.
        {"tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, kSoxRate, 0.05},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kProgramRate, 0.05},
    };
    std::string folder = MakeScratchDirectory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = InDirectory(folder, c.name);
        SF_INFO info{};
        info.samplerate = c.rate;
        info.channels = 1;
        info.format = c.format;
        ASSERT_TRUE(sf_format_check(&info));
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<float> tone = Tone(c.rate, c.rate / 2);
        EXPECT_EQ(sf_writef_float(file, tone.data(), sf_count_t(tone.size())),
                  sf_count_t(tone.size()));
        sf_close(file);

        SF_INFO back{};
        std::vector<float> samples = ReadAll(path, back);
        EXPECT_EQ(back.format & SF_FORMAT_TYPEMASK, c.format & SF_FORMAT_TYPEMASK);
        EXPECT_EQ(back.samplerate, c.rate);
        // The lossy codecs add a little silence at either end.
        EXPECT_GE(samples.size(), tone.size());
        EXPECT_NEAR(Peak(samples), kToneAmplitude, c.tolerance);
        EXPECT_NEAR(RisingCrossings(samples), kToneHz / 2, 2);
    }
    std::filesystem::remove_all(folder);
}

// A red square on white, written as PNG, read back by Cairo's own PNG reader; and the same
// as an SVG document.
TEST(WindowsLibrariesTest, CairoDrawsPngAndSvg) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 20;
    auto draw = [](cairo_t* cairo) {
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_rectangle(cairo, 10, 5, 10, 10);
        cairo_fill(cairo);
    };
    std::string folder = MakeScratchDirectory();

    std::string png = InDirectory(folder, "square.png");
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cairo = cairo_create(image);
    draw(cairo);
    cairo_destroy(cairo);
    ASSERT_EQ(cairo_surface_write_to_png(image, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(image);

    std::vector<uint8_t> bytes = ReadFileBytes(png);
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GE(bytes.size(), signature.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), signature);

    cairo_surface_t* back = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(back), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(back), kWidth);
    EXPECT_EQ(cairo_image_surface_get_height(back), kHeight);
    cairo_surface_flush(back);
    const unsigned char* data = cairo_image_surface_get_data(back);
    int stride = cairo_image_surface_get_stride(back);
    auto pixel = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(15, 10), 0xFF0000u);
    EXPECT_EQ(pixel(25, 10), 0xFFFFFFu);
    cairo_surface_destroy(back);

    std::string svg = InDirectory(folder, "square.svg");
    cairo_surface_t* document = cairo_svg_surface_create(svg.c_str(), kWidth, kHeight);
    cairo = cairo_create(document);
    draw(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(document);
    std::string text = ReadFileText(svg);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    EXPECT_NE(text.find("<svg"), std::string::npos) << text;
    EXPECT_NE(text.find("rgb(100%,0%,0%)"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}

}  // namespace
