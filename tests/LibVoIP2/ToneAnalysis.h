// Test helpers for voice: a sine tone as interleaved 16-bit PCM, and the two figures we
// compare a decoded voice with: its dominant frequency and its RMS level.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace tone {

constexpr double kPi = 3.14159265358979323846;

// Interleaved samples; every channel carries the same tone. start is in samples per channel.
inline std::vector<int16_t> Make(double hz, double amplitude, int rate, int channels,
                                 int samplesPerChannel, int64_t start = 0) {
    std::vector<int16_t> out(static_cast<size_t>(samplesPerChannel * channels));
    for (int i = 0; i < samplesPerChannel; ++i) {
        const double t = static_cast<double>(start + i) / rate;
        const auto value =
            static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * hz * t)));
        for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i * channels + c)] = value;
    }
    return out;
}

// One channel out of interleaved samples.
inline std::vector<double> Channel(std::span<const int16_t> pcm, int channels, int channel) {
    std::vector<double> out;
    for (size_t i = static_cast<size_t>(channel); i < pcm.size();
         i += static_cast<size_t>(channels)) {
        out.push_back(pcm[i]);
    }
    return out;
}

inline double Rms(std::span<const double> x) {
    if (x.empty()) return 0;
    double sum = 0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

// Power of one frequency (Goertzel), normalised by length.
inline double PowerAt(std::span<const double> x, double hz, int rate) {
    const double w = 2 * kPi * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return power / static_cast<double>(x.size() * x.size());
}

// The strongest frequency between lo and hi, in steps of stepHz.
inline double DominantHz(std::span<const double> x, int rate, double lo = 100, double hi = 4000,
                         double stepHz = 5) {
    double best = lo, bestPower = -1;
    for (double hz = lo; hz <= hi; hz += stepHz) {
        const double power = PowerAt(x, hz, rate);
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

}  // namespace tone
