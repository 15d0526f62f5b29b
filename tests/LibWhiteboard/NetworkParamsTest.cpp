// The whiteboard's 40-byte network record: the default record byte for byte, and every
// value the reliable multicast could not take refused before anything is built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Library/LibWhiteboard/WhiteboardNetworkParams.h"

using namespace wb;

namespace {

// Class channel 0 with the default settings.
constexpr uint8_t kDefaultRecord[kNetworkParamsSize] = {
    225,  2,    1,    51,    // first group 225.2.1.51
    0x1E, 0x14,              // port 5150
    225,  2,    1,    52,    // second group 225.2.1.52
    0x21, 0x14,              // port 5153
    0x00, 0x00, 0x00, 0x45,  // 2048.0 kbit/s
    0x00, 0x00, 0x20, 0x41,  // window 10.0 s
    0x9A, 0x99, 0x99, 0x3F,  // redundancy 1.2
    0xA0, 0x05,              // payload 1440
    0x10, 0x00,              // group size 16
};

TEST(WhiteboardNetworkParams, ReadsAndWritesTheDefaultRecord) {
    WbNetworkParams p;
    ASSERT_TRUE(ReadNetworkParams(kDefaultRecord, p));
    EXPECT_EQ(AddressText(p.drawGroup), "225.2.1.51");
    EXPECT_EQ(p.drawPort, 5150);
    EXPECT_EQ(AddressText(p.bundleGroup), "225.2.1.52");
    EXPECT_EQ(p.bundlePort, 5153);
    EXPECT_EQ(p.kbps, 2048.0f);
    EXPECT_EQ(p.windowSeconds, 10.0f);
    EXPECT_EQ(p.redundancy, 1.2f);
    EXPECT_EQ(p.payloadSize, 1440);
    EXPECT_EQ(p.groupSize, 16);
    const auto written = WriteNetworkParams(p);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), std::begin(kDefaultRecord)));
}

TEST(WhiteboardNetworkParams, RefusesValuesTheReliableMulticastCannotTake) {
    WbNetworkParams good;
    ASSERT_TRUE(ReadNetworkParams(kDefaultRecord, good));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        void (*spoil)(WbNetworkParams&, float, float);
    };
    const Row rows[] = {
        {"no first port", [](WbNetworkParams& p, float, float) { p.drawPort = 0; }},
        {"no second port", [](WbNetworkParams& p, float, float) { p.bundlePort = 0; }},
        {"zero rate", [](WbNetworkParams& p, float, float) { p.kbps = 0; }},
        {"rate not a number", [](WbNetworkParams& p, float n, float) { p.kbps = n; }},
        {"endless window", [](WbNetworkParams& p, float, float i) { p.windowSeconds = i; }},
        {"negative redundancy", [](WbNetworkParams& p, float, float) { p.redundancy = -1; }},
        {"no payload", [](WbNetworkParams& p, float, float) { p.payloadSize = 0; }},
        {"payload over the limit", [](WbNetworkParams& p, float, float) { p.payloadSize = 8192; }},
        {"empty group", [](WbNetworkParams& p, float, float) { p.groupSize = 0; }},
        {"group over the limit", [](WbNetworkParams& p, float, float) { p.groupSize = 129; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WbNetworkParams bad = good;
        row.spoil(bad, nan, inf);
        WbNetworkParams out;
        out.drawPort = 7;
        EXPECT_FALSE(ReadNetworkParams(WriteNetworkParams(bad), out));
        EXPECT_EQ(out.drawPort, 7) << "left untouched";
    }
    WbNetworkParams out;
    EXPECT_FALSE(ReadNetworkParams(std::span(kDefaultRecord).first(39), out));
}

}  // namespace
