#include "Platform/UIKit/Services/WavFile.h"

namespace uik {

namespace {
constexpr size_t kChunkHeader = 8;
constexpr size_t kFormatMinimum = 16;

class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : m_bytes(b) {}
    size_t left() const { return m_bytes.size() - m_pos; }
    bool u16(uint16_t& v) {
        if (left() < 2) return false;
        v = static_cast<uint16_t>(m_bytes[m_pos] | m_bytes[m_pos + 1] << 8);
        m_pos += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) return false;
        v = static_cast<uint32_t>(m_bytes[m_pos]) | static_cast<uint32_t>(m_bytes[m_pos + 1]) << 8 |
            static_cast<uint32_t>(m_bytes[m_pos + 2]) << 16 |
            static_cast<uint32_t>(m_bytes[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    bool tag(char (&t)[5]) {
        if (left() < 4) return false;
        for (int i = 0; i < 4; ++i)
            t[i] = static_cast<char>(m_bytes[m_pos + static_cast<size_t>(i)]);
        t[4] = 0;
        m_pos += 4;
        return true;
    }
    bool skip(size_t n) {
        if (n > left()) return false;
        m_pos += n;
        return true;
    }
    std::span<const uint8_t> take(size_t n) {
        auto s = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return s;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};
}  // namespace

const char* wavErrorName(WavError e) {
    switch (e) {
        case WavError::None:
            return "none";
        case WavError::Truncated:
            return "truncated";
        case WavError::NotRiff:
            return "not RIFF/WAVE";
        case WavError::NoFormat:
            return "no format chunk";
        case WavError::NotPcm16:
            return "not 16-bit PCM";
        case WavError::BadFormat:
            return "bad format values";
        case WavError::NoData:
            return "no data chunk";
        case WavError::TooLarge:
            return "data too large";
    }
    return "?";
}

WavError parseWav(std::span<const uint8_t> bytes, WavPcm& out) {
    Reader r(bytes);
    char riff[5], wave[5];
    uint32_t riffSize = 0;
    if (!r.tag(riff) || !r.u32(riffSize) || !r.tag(wave)) return WavError::Truncated;
    if (std::string(riff) != "RIFF" || std::string(wave) != "WAVE") return WavError::NotRiff;
    bool haveFormat = false;
    while (r.left() >= kChunkHeader) {
        char id[5];
        uint32_t len = 0;
        r.tag(id);
        r.u32(len);
        if (len > r.left()) return WavError::Truncated;
        const std::string name(id);
        if (name == "fmt ") {
            if (len < kFormatMinimum) return WavError::BadFormat;
            uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
            uint32_t rate = 0, byteRate = 0;
            r.u16(format);
            r.u16(channels);
            r.u32(rate);
            r.u32(byteRate);
            r.u16(blockAlign);
            r.u16(bits);
            r.skip(len - kFormatMinimum + (len & 1));
            if (format != 1 || bits != 16) return WavError::NotPcm16;
            if (channels == 0 || channels > 8 || rate == 0 || rate > 192000)
                return WavError::BadFormat;
            out.channels = channels;
            out.sampleRate = static_cast<int>(rate);
            haveFormat = true;
        } else if (name == "data") {
            if (!haveFormat) return WavError::NoFormat;
            if (len > kMaxWavDataBytes) return WavError::TooLarge;
            auto data = r.take(len - (len % 2));
            out.samples.resize(data.size() / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
            return WavError::None;
        } else if (!r.skip(len + (len & 1 && r.left() > len ? 1 : 0))) {
            return WavError::Truncated;
        }
    }
    return haveFormat ? WavError::NoData : WavError::NoFormat;
}

}  // namespace uik
