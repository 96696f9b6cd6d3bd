// The rescue decoder's test recordings: tapes laid out as the encoders lay them out, made
// into samples at any bit rate, sample rate, speed, wow and flutter, then put through sox
// (filters, speed, sample rates, levels, noise) and the troubles of a real tape (hum, DC,
// dropouts, holes). Each recording knows where every frame of every block stands in it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "format/cassette.h"
#include "process_runner.h"
#include "rescue/rescue_decoder.h"
#include "sox_run.h"
#include "test_support.h"

namespace rescue_corpus {

using Bytes = std::vector<uint8_t>;

// The writer's level: 5000 of 32768.
inline constexpr double kAmplitude = cassette::kHigh / 32768.0;
inline constexpr double kStandardBaud =
    static_cast<double>(cassette::kSampleRate) / cassette::kSamplesPerBit;  // 1225
inline constexpr double kGapSeconds =
    static_cast<double>(cassette::kGapSamples) / cassette::kSampleRate;

// One block on tape: silence, a leader, framed bytes.
struct SignalBlock {
    double GapSeconds = 0;
    int LeaderBits = 0;
    Bytes Payload;
    double Baud = kStandardBaud;
    bool Inverted = false;
};

// The header block of a named file, then its data blocks as the encoders cut them.
inline std::vector<SignalBlock> FileBlocks(uint8_t type, std::string_view name,
                                         const std::vector<Bytes>& dataBlocks,
                                         double baud = kStandardBaud, bool inverted = false) {
    std::vector<SignalBlock> blocks;
    Bytes header(cassette::kTypeByteCount, type);
    for (int i = 0; i < cassette::kTapeNameLength; ++i) {
        header.push_back(static_cast<uint8_t>(i < static_cast<int>(name.size()) ? name[i] : ' '));
    }
    blocks.push_back({0, cassette::kLongLeaderBits, header, baud, inverted});
    for (const Bytes& data : dataBlocks) {
        blocks.push_back({kGapSeconds, cassette::kShortLeaderBits, data, baud, inverted});
    }
    return blocks;
}

// A text as the text encoder sends it: blocks of 256, the last filled with 1Ah, one more 1Ah.
inline std::vector<Bytes> TextDataBlocks(const Bytes& text) {
    std::vector<Bytes> blocks;
    for (size_t at = 0; at < text.size(); at += cassette::kTextBlockSize) {
        Bytes block(text.begin() + static_cast<ptrdiff_t>(at),
                    text.begin() + static_cast<ptrdiff_t>(std::min(text.size(), at + 256)));
        block.resize(cassette::kTextBlockSize, cassette::kEndOfText);
        blocks.push_back(block);
    }
    blocks.back().push_back(cassette::kEndOfText);
    return blocks;
}

// Where each frame stands in a recording, in seconds.
struct FramePlace {
    double Start = 0;
    double End = 0;
};

struct Recording {
    std::vector<float> Samples;
    double Rate = cassette::kSampleRate;
    std::vector<SignalBlock> Blocks;               // what it holds, in order
    std::vector<std::vector<FramePlace>> Frames;  // per block, per byte
    // Where the signal was damaged on purpose (seconds): the only places where frames may
    // be reported as damaged.
    std::vector<std::pair<double, double>> Troubles;
};

// Speed as the tape ran it: 1 plus wow and flutter, each a sine of its depth and frequency.
struct Motion {
    double Speed = 1;
    double WowDepth = 0;
    double WowHz = 0.5;
    double FlutterDepth = 0;
    double FlutterHz = 10;
    double At(double seconds) const {
        return Speed * (1 + WowDepth * std::sin(2 * std::numbers::pi * WowHz * seconds) +
                        FlutterDepth * std::sin(2 * std::numbers::pi * FlutterHz * seconds));
    }
};

// The blocks as square waves: every cell starts low; a '1' is low, high, low, high, a '0'
// low, low, high, high. At 1225 baud and 44100 Hz these are the encoders' samples exactly.
inline Recording Synthesize(const std::vector<SignalBlock>& blocks, double rate = cassette::kSampleRate,
                            const Motion& motion = {}) {
    Recording recording;
    recording.Rate = rate;
    recording.Blocks = blocks;
    std::vector<float>& out = recording.Samples;
    auto seconds = [&] { return static_cast<double>(out.size()) / rate; };
    for (const SignalBlock& block : blocks) {
        const auto gap = static_cast<size_t>(std::llround(block.GapSeconds * rate));
        out.insert(out.end(), gap, 0.0f);
        std::string bits(static_cast<size_t>(block.LeaderBits), '1');
        for (uint8_t byte : block.Payload) {
            bits += '0';
            for (int k = 0; k < 8; ++k) bits += (byte >> k & 1) ? '1' : '0';
            bits += "11";
        }
        auto& frames = recording.Frames.emplace_back();
        const float low = static_cast<float>(block.Inverted ? kAmplitude : -kAmplitude);
        // Cells are counted exactly when nothing moves, so that no rounding shifts a cell.
        const bool steady = motion.WowDepth == 0 && motion.FlutterDepth == 0;
        const double step = block.Baud * motion.Speed / rate;
        double position = 0;
        size_t lastCell = SIZE_MAX;
        for (size_t n = 0;; ++n) {
            if (steady) position = static_cast<double>(n) * step;
            const auto cell = static_cast<size_t>(position + 1e-9);
            if (cell >= bits.size()) break;
            const double within = position + 1e-9 - static_cast<double>(cell);
            if (cell != lastCell && cell >= static_cast<size_t>(block.LeaderBits) &&
                (cell - static_cast<size_t>(block.LeaderBits)) % cassette::kFrameBits == 0) {
                if (!frames.empty()) frames.back().End = seconds();
                frames.push_back({seconds(), 0});
            }
            lastCell = cell;
            const bool lowHalf = bits[cell] == '1' ? static_cast<int>(within * 4) % 2 == 0
                                                   : within < 0.5;
            out.push_back(lowHalf ? low : -low);
            if (!steady) position += block.Baud * motion.At(seconds()) / rate;
        }
        if (!frames.empty()) frames.back().End = seconds();
    }
    return recording;
}

// A RAW recording of the encoders as samples.
inline std::vector<float> RawSamples(const Bytes& raw) {
    std::vector<float> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<float>(static_cast<int16_t>(raw[2 * i] | raw[2 * i + 1] << 8)) /
                     32768.0f;
    }
    return samples;
}

// The samples as a RAW recording (16-bit, little-endian), for the programs to read.
inline void WriteRaw(const std::string& path, const std::vector<float>& samples) {
    Bytes raw;
    raw.reserve(2 * samples.size());
    for (float sample : samples) {
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 32767 / 32768.0f) * 32768));
        raw.push_back(static_cast<uint8_t>(value & 0xFF));
        raw.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    WriteFileBytes(path, raw);
}

inline void WriteFloats(const std::string& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(samples.data()),
              static_cast<std::streamsize>(samples.size() * sizeof(float)));
    out.close();  // a full disk shows on the last write
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::vector<float> ReadFloats(const std::string& path) {
    Bytes bytes = ReadFileBytes(path);
    if (bytes.size() % sizeof(float) != 0) throw std::runtime_error(path + " ends inside a sample");
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// What a stored format's decoder may hand back beyond the samples put in: the rest of its
// last frame, at most an MP3 layer III frame of 1152 samples (measured on the corpus's MP3
// conditions: 57 to 1062 more; Ogg Vorbis and the plain formats none).
inline constexpr size_t kStoredFrameSamples = 1152;

// sox on the samples: `effects` at the input rate, then the output rate. Its noise and
// dither repeat from run to run (-R).
// With `format` (sox's options of a file type, such as {"-t", "wav", "-e", "unsigned",
// "-b", "8"}), the samples are stored in that format on the way and read back from it.
// What sox hands back must be as long as the samples at the new rate and speed: a shorter or
// longer recording is not the one the condition means.
inline void Sox(Recording& recording, const std::string& dir, const std::vector<std::string>& effects,
                double outRate = 0, const std::vector<std::string>& format = {}) {
    const SoxScratch scratch(dir);
    const std::string in = scratch.Path("in.f32");
    const std::string out = scratch.Path("out.f32");
    const std::string stored = scratch.Path("stored");
    WriteFloats(in, recording.Samples);
    const double rate = outRate > 0 ? outRate : recording.Rate;
    std::vector<std::string> args{"-R", "-t", "f32", "-r", std::to_string(recording.Rate), "-c", "1", in};
    std::string lastCall;
    if (format.empty()) {
        args.insert(args.end(), {"-t", "f32", "-r", std::to_string(rate), out});
        args.insert(args.end(), effects.begin(), effects.end());
        RunSox(args);
        lastCall = SoxCommand(args);
    } else {
        args.insert(args.end(), format.begin(), format.end());
        args.insert(args.end(), {"-r", std::to_string(rate), stored});
        args.insert(args.end(), effects.begin(), effects.end());
        RunSox(args);
        // Read back as stored; a compression factor is for writing only.
        std::vector<std::string> back{"-R"};
        for (size_t i = 0; i < format.size(); ++i) {
            if (format[i] == "-C") ++i;
            else back.push_back(format[i]);
        }
        back.insert(back.end(), {stored, "-t", "f32", out});
        RunSox(back);
        lastCall = SoxCommand(args) + "; " + SoxCommand(back);
    }
    // Speed and rate move every frame in time.
    double scale = 1;
    for (size_t i = 0; i < effects.size(); ++i) {
        if (effects[i] == "speed" && i + 1 < effects.size()) scale /= std::stod(effects[i + 1]);
    }
    const double expected =
        static_cast<double>(recording.Samples.size()) * rate / recording.Rate * scale;
    recording.Samples = ReadFloats(out);
    const auto got = static_cast<double>(recording.Samples.size());
    const double beyond = format.empty() ? 0 : kStoredFrameSamples;
    if (got < expected - 1 || got > expected + 1 + beyond) {
        throw std::runtime_error("sox handed back " + std::to_string(recording.Samples.size()) +
                                 " samples, not " + std::to_string(std::llround(expected)) + ": " +
                                 lastCall);
    }
    for (auto& frames : recording.Frames) {
        for (FramePlace& frame : frames) {
            frame.Start *= scale;
            frame.End *= scale;
        }
    }
    for (auto& [from, to] : recording.Troubles) {
        from *= scale;
        to *= scale;
    }
    recording.Rate = rate;
}

// Where the noise of AddNoise comes from: with no seed (0), sox's noise that repeats from
// run to run, for the tests' exact checks; with a seed, a fresh white noise of that seed,
// for measuring the decoder over many noises. Each noise mixed in counts one in Tracks, so
// that two noises of one recording differ.
struct NoiseSource {
    uint64_t Seed = 0;
    uint64_t Tracks = 0;
};
inline NoiseSource& Noise() {
    static NoiseSource source;
    return source;
}

inline std::vector<float> SeededNoise(size_t count) {
    NoiseSource& source = Noise();
    std::mt19937_64 generator(source.Seed * 0x9E3779B97F4A7C15ull + source.Tracks);
    std::uniform_real_distribution<float> uniform(-1, 1);  // as sox's whitenoise
    std::vector<float> noise(count);
    for (float& n : noise) n = uniform(generator);
    return noise;
}

// White noise at `decibels` to the writer's level times `gain`.
inline void AddNoise(Recording& recording, const std::string& dir, double decibels, double gain = 1) {
    const double seconds = static_cast<double>(recording.Samples.size()) / recording.Rate + 1;
    std::vector<float> noise;
    if (Noise().Seed != 0) {
        noise = SeededNoise(static_cast<size_t>(seconds * recording.Rate));
    } else {
        const SoxScratch scratch(dir);
        const std::string path = scratch.Path("noise.f32");
        RunSox({"-R", "-n", "-r", std::to_string(recording.Rate), "-t", "f32", "-c", "1", path,
                "synth", std::to_string(seconds), "whitenoise", "vol", "0.5"});
        noise = ReadFloats(path);
    }
    ++Noise().Tracks;
    if (noise.size() < recording.Samples.size()) throw std::runtime_error("short noise");
    double power = 0;
    for (float n : noise) power += static_cast<double>(n) * n;
    const double rms = std::sqrt(power / static_cast<double>(noise.size()));
    const double scale = kAmplitude * gain * std::pow(10, decibels / 20) / rms;
    for (size_t i = 0; i < recording.Samples.size(); ++i) {
        recording.Samples[i] += static_cast<float>(scale * noise[i]);
    }
}

// A sine of `amplitude` (full scale) at `hz`, and a constant `offset`.
inline void AddHum(Recording& recording, double hz, double amplitude, double offset = 0) {
    for (size_t i = 0; i < recording.Samples.size(); ++i) {
        const double t = static_cast<double>(i) / recording.Rate;
        recording.Samples[i] += static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * hz * t) + offset);
    }
}

// The level falls to `gain` for `length` seconds every `every` seconds, from `first` on.
inline void AddDropouts(Recording& recording, double first, double every, double length,
                        double gain) {
    const double seconds = static_cast<double>(recording.Samples.size()) / recording.Rate;
    for (double at = first; at < seconds; at += every) {
        const auto from = static_cast<size_t>(at * recording.Rate);
        const auto to = std::min(recording.Samples.size(), static_cast<size_t>((at + length) * recording.Rate));
        for (size_t i = from; i < to; ++i) recording.Samples[i] *= static_cast<float>(gain);
        recording.Troubles.emplace_back(at, at + length);
    }
}

// A head clog: for `length` seconds from `at` the treble goes (a one-pole low-pass at `hz`)
// and the level falls to `gain`.
inline void AddClog(Recording& recording, double at, double length, double hz, double gain) {
    const auto from = static_cast<size_t>(at * recording.Rate);
    const auto to = std::min(recording.Samples.size(), static_cast<size_t>((at + length) * recording.Rate));
    const double share = 1 - std::exp(-2 * std::numbers::pi * hz / recording.Rate);
    double state = 0;
    for (size_t i = from; i < to; ++i) {
        state += share * (recording.Samples[i] - state);
        recording.Samples[i] = static_cast<float>(gain * state);
    }
    recording.Troubles.emplace_back(at, at + length);
}

// A faint copy of the whole signal `delay` seconds later, `decibels` below it: the layer of
// tape wound over it printed through.
inline void AddPrintThrough(Recording& recording, double delay, double decibels) {
    const auto shift = static_cast<size_t>(delay * recording.Rate);
    const auto gain = static_cast<float>(std::pow(10, decibels / 20));
    std::vector<float> copy = recording.Samples;
    for (size_t i = shift; i < recording.Samples.size(); ++i) recording.Samples[i] += gain * copy[i - shift];
}

// Clicks: impulses of a few samples, `times` the signal's peak, `perSecond` at random places
// (of the noise's seed, so that each run has its own).
inline void AddClicks(Recording& recording, double perSecond, double times) {
    std::mt19937_64 generator(Noise().Seed * 31 + 7);
    const double seconds = static_cast<double>(recording.Samples.size()) / recording.Rate;
    std::uniform_real_distribution<double> place(0, seconds);
    const auto width = std::max<size_t>(1, static_cast<size_t>(recording.Rate / 20000));
    for (int n = 0; n < static_cast<int>(perSecond * seconds); ++n) {
        const auto at = static_cast<size_t>(place(generator) * recording.Rate);
        const float sign = n % 2 ? 1.0f : -1.0f;
        for (size_t i = at; i < std::min(recording.Samples.size(), at + width); ++i) {
            recording.Samples[i] = sign * static_cast<float>(times * kAmplitude);
        }
    }
}

// A codec's or a filter's delay moves every frame: the frames follow the lag at which the
// recording is most like `before` (what went into the codec or filter), turned over or not.
// Only lags up to `longest` seconds later are tried, over the first block's frames, whose
// name after the type bytes fixes the lag.
inline void FollowDelay(Recording& recording, const Recording& before, double longest = 0.06) {
    const std::vector<FramePlace>& header = recording.Frames.front();
    const double from = header.front().Start;
    const double to = header.back().End;
    const double ratio = before.Rate / recording.Rate;
    const auto first = static_cast<size_t>(from * recording.Rate);
    const auto last = static_cast<size_t>(to * recording.Rate);
    const auto lags = static_cast<size_t>(longest * recording.Rate);
    double best = 0;
    size_t bestLag = 0;
    for (size_t lag = 0; lag <= lags && last + lag < recording.Samples.size(); ++lag) {
        double sum = 0;
        for (size_t i = first; i < last; ++i) {
            const auto j = static_cast<size_t>(static_cast<double>(i) * ratio);
            if (j < before.Samples.size()) sum += static_cast<double>(before.Samples[j]) * recording.Samples[i + lag];
        }
        if (std::abs(sum) > std::abs(best)) {
            best = sum;
            bestLag = lag;
        }
    }
    const double delay = static_cast<double>(bestLag) / recording.Rate;
    for (auto& frames : recording.Frames) {
        for (FramePlace& frame : frames) {
            frame.Start += delay;
            frame.End += delay;
        }
    }
    for (auto& [start, end] : recording.Troubles) {
        start += delay;
        end += delay;
    }
}

// A hole: `length` seconds of zeros from `at` on.
inline void CutHole(Recording& recording, double at, double length) {
    const auto from = static_cast<size_t>(at * recording.Rate);
    const auto to = std::min(recording.Samples.size(), static_cast<size_t>((at + length) * recording.Rate));
    std::fill(recording.Samples.begin() + static_cast<ptrdiff_t>(from),
              recording.Samples.begin() + static_cast<ptrdiff_t>(to), 0.0f);
    recording.Troubles.emplace_back(at, at + length);
}

// Everything before `seconds` is cut off: the recording starts there.
inline void CutStart(Recording& recording, double seconds) {
    const auto samples = static_cast<size_t>(seconds * recording.Rate);
    recording.Samples.erase(recording.Samples.begin(), recording.Samples.begin() + static_cast<ptrdiff_t>(samples));
    for (auto& frames : recording.Frames) {
        for (FramePlace& frame : frames) {
            frame.Start -= seconds;
            frame.End -= seconds;
        }
    }
    for (auto& [from, to] : recording.Troubles) {
        from -= seconds;
        to -= seconds;
    }
}

// The rescue decoder over the samples, fed in pieces of uneven sizes as a reader would.
inline std::vector<RescuedBlock> Rescue(const std::vector<float>& samples, double rate,
                                        SignalLevels* levels = nullptr) {
    RescueDecoder decoder(rate);
    std::vector<RescuedBlock> blocks;
    size_t at = 0;
    for (size_t piece = 1; at < samples.size(); piece = piece * 7 % 65521 + 1) {
        const size_t count = std::min(piece, samples.size() - at);
        decoder.Feed({samples.data() + at, count});
        at += count;
        for (RescuedBlock& block : decoder.TakeBlocks()) blocks.push_back(std::move(block));
    }
    decoder.Finish();
    for (RescuedBlock& block : decoder.TakeBlocks()) blocks.push_back(std::move(block));
    if (levels) *levels = decoder.Levels();
    return blocks;
}

}  // namespace rescue_corpus
