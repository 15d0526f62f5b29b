// make-sounds: writes the bundle's generated sounds as 16-bit PCM WAV files, 44.1 kHz mono:
//   click.wav      the buttons' 30-ms tick (a 2-kHz tone falling away quickly)
//   keepalive.wav  one second of silence, looped to keep the audio output open
// Usage: make-sounds <output folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

void put16(std::FILE* f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}

void put32(std::FILE* f, uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xFF, f);
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::fputs("RIFF", f);
    put32(f, 36 + data);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, data);
    for (int16_t s : samples) put16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

std::vector<int16_t> click() {
    constexpr double kSeconds = 0.03, kFrequency = 2000, kDecay = 200, kPeak = 12000;
    std::vector<int16_t> out(static_cast<size_t>(kRate * kSeconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<int16_t>(kPeak * std::exp(-kDecay * t) *
                                      std::sin(2 * M_PI * kFrequency * t));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-sounds <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writeWav(dir + "/click.wav", click()) &&
                    writeWav(dir + "/keepalive.wav", std::vector<int16_t>(kRate, 0));
    if (!ok) std::fprintf(stderr, "make-sounds: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
