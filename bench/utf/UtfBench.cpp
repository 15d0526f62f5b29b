// Converts 64 MiB of mixed-script UTF-16 (ASCII, Latin, Greek, Cyrillic, CJK, emoji pairs) to
// UTF-8 and back with CConvertUTF and with glibc's iconv in the same run, checks that both
// round trips give the same bytes, and prints the throughput of each and their ratio.
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "Library/LibComm/ConvertUTF.h"

namespace {

constexpr size_t kSourceBytes = 64u << 20;
constexpr int kRuns = 5;  // best of, to step around cache and scheduler noise

std::vector<unsigned short> MixedText() {
    const char* words[] = {
        "the",
        "classroom",
        "teacher",
        "screen",
        "broadcast",
        "student",
        "file",
        "2024",
        "d\xC3\xA9j\xC3\xA0",
        "Stra\xC3\x9F"
        "e",
        "na\xC3\xAFve",
        "\xC3\xB1"
        "and\xC3\xBA",
        "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
        "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
        "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6",
        "\xE6\x95\x99\xE5\xAE\xA4",
        "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",
        "\xF0\x9F\x98\x80",
        "\xF0\x9F\x93\x9A\xF0\x9F\x8E\x89",
    };
    std::vector<UTF16String> pieces;
    for (const char* word : words) pieces.push_back(CConvertUTF::UTF8SToUTF16S(word));
    std::mt19937 random(20240);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    const size_t units = kSourceBytes / 2;
    std::vector<unsigned short> text;
    text.reserve(units + 16);
    while (text.size() < units) {
        const UTF16String& piece = pieces[pick(random)];
        if (text.size() + piece.size() + 1 > units) break;
        text.insert(text.end(), piece.begin(), piece.end());
        text.push_back(' ');
    }
    while (text.size() < units) text.push_back('.');
    return text;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// This thread's CPU time, so that other work on a shared machine does not count.
template <typename Work>
double BestSeconds(Work work) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const double start = ThreadSeconds();
        work();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

size_t Iconv(const char* to, const char* from, const void* in, size_t inBytes, void* out,
             size_t outBytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open");
        std::exit(1);
    }
    char* inPtr = static_cast<char*>(const_cast<void*>(in));
    char* outPtr = static_cast<char*>(out);
    size_t inLeft = inBytes, outLeft = outBytes;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        std::perror("iconv");
        std::exit(1);
    }
    iconv_close(cd);
    return outBytes - outLeft;
}

}  // namespace

int main() {
    const std::vector<unsigned short> text = MixedText();
    const long units = static_cast<long>(text.size());
    std::vector<unsigned char> utf8(text.size() * 3);
    std::vector<unsigned short> back(text.size());
    std::vector<unsigned char> iconvUtf8(text.size() * 3);
    std::vector<unsigned short> iconvBack(text.size());

    size_t ourBytes = 0;
    const double ourTo8 = BestSeconds([&] {
        const unsigned short* from = text.data();
        unsigned char* to = utf8.data();
        CConvertUTF::ConvertUTF16toUTF8(&from, text.data() + units, &to, utf8.data() + utf8.size(),
                                        lenientConversion);
        ourBytes = static_cast<size_t>(to - utf8.data());
    });
    const double ourTo16 = BestSeconds([&] {
        if (!CConvertUTF::UTF8ToUTF16(back.data(), units, utf8.data(),
                                      static_cast<long>(ourBytes))) {
            std::fprintf(stderr, "UTF-8 to UTF-16 failed\n");
            std::exit(1);
        }
    });
    size_t iconvBytes = 0, iconvBackBytes = 0;
    const double iconvTo8 = BestSeconds([&] {
        iconvBytes = Iconv("UTF-8", "UTF-16LE", text.data(), text.size() * 2, iconvUtf8.data(),
                           iconvUtf8.size());
    });
    const double iconvTo16 = BestSeconds([&] {
        iconvBackBytes = Iconv("UTF-16LE", "UTF-8", iconvUtf8.data(), iconvBytes, iconvBack.data(),
                               iconvBack.size() * 2);
    });

    const bool same = ourBytes == iconvBytes &&
                      std::memcmp(utf8.data(), iconvUtf8.data(), ourBytes) == 0 && back == text &&
                      iconvBackBytes == text.size() * 2 && iconvBack == text;
    const double mib = static_cast<double>(kSourceBytes) / (1 << 20);
    std::printf(
        "source: %.0f MiB UTF-16, %zu units -> %zu UTF-8 bytes; best of %d runs, thread CPU time\n",
        mib, text.size(), ourBytes, kRuns);
    std::printf("%-22s %10s %10s %8s\n", "direction", "ours MiB/s", "iconv MiB/s", "ratio");
    std::printf("%-22s %10.0f %10.0f %7.1fx\n", "UTF-16 -> UTF-8", mib / ourTo8, mib / iconvTo8,
                iconvTo8 / ourTo8);
    std::printf("%-22s %10.0f %10.0f %7.1fx\n", "UTF-8 -> UTF-16", mib / ourTo16, mib / iconvTo16,
                iconvTo16 / ourTo16);
    std::printf("%-22s %10.0f %10.0f %7.1fx\n", "round trip", mib / (ourTo8 + ourTo16),
                mib / (iconvTo8 + iconvTo16), (iconvTo8 + iconvTo16) / (ourTo8 + ourTo16));
    std::printf("round trip identical to the source and to iconv: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
