// Cauchy code throughput on one core: k = 16 data packets of 1,440 bytes, 4 parity rows.
// Encodes the 4 rows in one pass, decodes 4 lost packets with the cached decode tables,
// and prints both beside a memcpy of the same bytes and ISA-L's own ec_encode_data with tables
// built once (the floor on this machine). Run: build/bench/rm/rm_codec_bench
#include <isa-l/erasure_code.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "Library/LibNET/FecCodec.h"
#include "Library/LibNET/FecGroupEncoder.h"

namespace {

constexpr int kK = 16;
constexpr int kRows = 4;
constexpr int kLength = 1440;
constexpr int kRepeats = 7;

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One timed run of `iterations` calls, in GB/s over `bytes` per call. Timed by the thread's
// CPU clock: on a busy machine the time the thread waits for its core is not the code's.
template <class F>
double Rate(F&& call, size_t bytes, int iterations) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < iterations; ++i) call(i);
    const double took = ThreadCpuSeconds() - start;
    return static_cast<double>(bytes) * iterations / took / 1e9;
}

// Best of several timed runs.
template <class F>
double BestRate(F&& call, size_t bytes, int iterations) {
    double best = 0;
    for (int r = 0; r < kRepeats; ++r) best = std::max(best, Rate(call, bytes, iterations));
    return best;
}

// Best of several runs of two calls taken in turn, so a busy machine slows both alike.
template <class F, class G>
std::pair<double, double> BestRates(F&& first, G&& second, size_t bytes, int iterations) {
    std::pair<double, double> best{0, 0};
    for (int r = 0; r < 2 * kRepeats; ++r) {
        best.first = std::max(best.first, Rate(first, bytes, iterations));
        best.second = std::max(best.second, Rate(second, bytes, iterations));
    }
    return best;
}

volatile uint8_t g_sink;

}  // namespace

int main() {
    std::mt19937 rng(1);
    std::vector<std::vector<uint8_t>> data(kK, std::vector<uint8_t>(kLength));
    for (auto& block : data) {
        for (auto& b : block) b = static_cast<uint8_t>(rng());
    }
    std::vector<std::vector<uint8_t>> parity(kRows, std::vector<uint8_t>(kLength));
    std::vector<const uint8_t*> sources;
    for (auto& block : data) sources.push_back(block.data());
    std::vector<uint8_t*> outputs;
    for (auto& block : parity) outputs.push_back(block.data());

    CFecCodec codec;
    const size_t groupBytes = static_cast<size_t>(kK) * kLength;
    const int iterations = 20000;
    // ISA-L alone on the same rows: tables expanded once, then only the coding.
    std::vector<uint8_t> coefficients(static_cast<size_t>(kRows) * kK);
    for (int r = 0; r < kRows; ++r) {
        for (int j = 0; j < kK; ++j) coefficients[r * kK + j] = CFecCodec::Coefficient(r, j);
    }
    std::vector<uint8_t> tables(coefficients.size() * 32);
    ec_init_tables(kK, kRows, coefficients.data(), tables.data());
    std::vector<std::vector<uint8_t>> floorParity = parity;
    std::vector<uint8_t*> floorOutputs;
    for (auto& block : floorParity) floorOutputs.push_back(block.data());
    std::vector<uint8_t*> mutableSources;
    for (auto& block : data) mutableSources.push_back(block.data());
    const auto [encode, isal] =
        BestRates([&](int) { codec.Encode(kLength, sources.data(), kK, outputs.data(), kRows, 0); },
                  [&](int) {
                      ec_encode_data(kLength, kK, kRows, tables.data(), mutableSources.data(),
                                     floorOutputs.data());
                  },
                  groupBytes, iterations);
    const bool sameParity = floorParity == parity;

    // Lose 4 data packets (a different pattern each call among a few, as a stream would).
    const int patterns[4][kRows] = {{0, 5, 9, 15}, {1, 2, 3, 4}, {7, 8, 12, 14}, {0, 1, 14, 15}};
    const int rows[kRows] = {0, 1, 2, 3};
    std::vector<std::vector<uint8_t>> work = data;
    std::vector<uint8_t*> slots;
    for (auto& block : work) slots.push_back(block.data());
    std::vector<const uint8_t*> paritySources(outputs.begin(), outputs.end());
    const double decode = BestRate(
        [&](int i) {
            codec.Decode(kLength, slots.data(), kK, paritySources.data(), rows, patterns[i & 3],
                         kRows);
        },
        groupBytes, iterations);
    // Every group a pattern not in the cache: the matrix inversion is paid each time.
    std::vector<std::array<int, kRows>> fresh(1024);
    for (auto& pattern : fresh) {
        std::vector<int> order(kK);
        for (int j = 0; j < kK; ++j) order[j] = j;
        std::shuffle(order.begin(), order.end(), rng);
        std::copy_n(order.begin(), kRows, pattern.begin());
        std::sort(pattern.begin(), pattern.end());
    }
    const double uncached = BestRate(
        [&](int i) {
            codec.Decode(kLength, slots.data(), kK, paritySources.data(), rows,
                         fresh[static_cast<size_t>(i) % fresh.size()].data(), kRows);
        },
        groupBytes, 1024);
    bool intact = true;
    for (int j = 0; j < kK; ++j) intact = intact && work[j] == data[j];

    // The sender's path: each parity row made alone from the encoder's group.
    CFECGroupEncoder encoder;
    encoder.Create(1, 4, kK, kLength, 0);
    for (int j = 0; j < kK; ++j) encoder.EncodePayloadPacket(data[j].data(), kLength, 0);
    const double perRow = BestRate(
        [&](int i) {
            std::span<uint8_t> packet;
            encoder.EncodeFECPacket(0, static_cast<uint8_t>(kK + (i & 3)), packet);
        },
        groupBytes, iterations);

    std::vector<uint8_t> flat(groupBytes), copy(groupBytes);
    for (size_t i = 0; i < groupBytes; ++i) flat[i] = static_cast<uint8_t>(i * 31);
    const double memcpyRate = BestRate(
        [&](int i) {
            std::memcpy(copy.data(), flat.data(), groupBytes);
            g_sink = copy[static_cast<size_t>(i) % groupBytes];
        },
        groupBytes, iterations);

    std::printf("Cauchy code, k = %d, %d parity rows, %d-byte packets, one core\n", kK, kRows,
                kLength);
    std::printf("  encode (4 rows per pass)        %7.2f GB/s of data  (goal >= 5.0)\n", encode);
    std::printf("  ISA-L ec_encode_data alone      %7.2f GB/s of data%s\n", isal,
                sameParity ? "" : "  PARITY DIFFERS");
    std::printf("  ratio encode / ISA-L %.2f (goal >= 0.90)\n", encode / isal);
    std::printf("  decode (4 lost, cached tables)  %7.2f GB/s of data  (goal >= 1.5)%s\n", decode,
                intact ? "" : "  REBUILT DATA WRONG");
    std::printf("  decode, a new loss pattern each  %7.2f GB/s of data\n", uncached);
    std::printf("  sender path (1 row per call)    %7.2f GB/s of data, per row made\n", perRow);
    std::printf("  memcpy of the same bytes        %7.2f GB/s\n", memcpyRate);
    std::printf("  ratio encode / memcpy %.2f, decode / memcpy %.2f\n", encode / memcpyRate,
                decode / memcpyRate);
    return intact && sameParity ? 0 : 1;
}
