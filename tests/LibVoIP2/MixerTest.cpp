// The wave mixer and the passive mixer and connector modules: pass-through, saturation,
// mute, gains, item ownership and the connectors' fan-out.
#include <gtest/gtest.h>

#include <vector>

#include "Library/LibVoIP2/Modules/MixerModules.h"
#include "Library/LibVoIP2/WaveMixer.h"

using namespace VoIP2;

namespace {

class ConstantPort : public CWaveMixer::CPort {
public:
    explicit ConstantPort(int16_t value) : CPort(1), m_value(value) {}
    void GetSamples(int16_t* buffer, int n) override {
        ++pulls;
        for (int i = 0; i < n; ++i) buffer[i] = m_value;
    }
    int pulls = 0;

private:
    int16_t m_value;
};

class ConstantSource : public IVoIPSource {
public:
    explicit ConstantSource(int16_t value, int samples = 4) : m_value(value), m_samples(samples) {}
    void GetFrame(uint8_t* frame, int32_t* length, uint8_t*, int32_t* infoLength) override {
        ++pulls;
        auto* out = reinterpret_cast<int16_t*>(frame);
        for (int i = 0; i < m_samples; ++i) out[i] = m_value;
        *length = m_samples * 2;
        if (infoLength != nullptr) *infoLength = 0;
    }
    int pulls = 0;

private:
    int16_t m_value;
    int m_samples;
};

}  // namespace

TEST(WaveMixer, OnePortPassesThroughAndTwoSaturate) {
    CWaveMixer mixer;
    ASSERT_TRUE(mixer.Create(4, 1));
    ConstantPort loud(30000), louder(10000);
    std::vector<int16_t> out(4, 7);
    EXPECT_EQ(mixer.GetSamples(out.data(), 4), 0);
    EXPECT_EQ(out, std::vector<int16_t>(4, 0));
    mixer.AddPort(&loud);
    mixer.AddPort(&loud);  // no duplicates
    EXPECT_EQ(mixer.GetSamples(out.data(), 4), 1);
    EXPECT_EQ(out, std::vector<int16_t>(4, 30000));
    mixer.AddPort(&louder);
    EXPECT_EQ(mixer.GetSamples(out.data(), 4), 2);
    EXPECT_EQ(out, std::vector<int16_t>(4, 32767));
    std::vector<int16_t> untouched(8, 5);
    EXPECT_EQ(mixer.GetSamples(untouched.data(), 5), -1);
    EXPECT_EQ(untouched, std::vector<int16_t>(8, 5));
    EXPECT_TRUE(mixer.RemovePort(&louder));
    EXPECT_FALSE(mixer.RemovePort(&louder));
}

TEST(WaveMixer, AMutedPortIsStillPulledAndGainsAdd) {
    CWaveMixer mixer;
    ASSERT_TRUE(mixer.Create(4, 1));
    ConstantPort a(1000), b(2000);
    mixer.AddPort(&a);
    mixer.AddPort(&b);
    b.SetMute(true);
    std::vector<int16_t> out(4);
    mixer.GetSamples(out.data(), 4);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(b.pulls, 1);
    EXPECT_FALSE(a.SetVolume(101));
    EXPECT_EQ(a.GetVolume(), 0);
    EXPECT_TRUE(a.SetVolume(-6));
    EXPECT_TRUE(a.SetMixLevel(-6));
    EXPECT_NEAR(a.TotalFactor(), 0.251, 0.001);
    mixer.GetSamples(out.data(), 4);
    EXPECT_EQ(out[0], 251);
}

TEST(PassiveWaveMixerModule, MixesItsItemsAndOwnsThem) {
    IPassiveWaveMixerModule* mixer = nullptr;
    ASSERT_EQ(0, IPassiveWaveMixerModule::Create(1, 4, &mixer));
    ConstantSource a(100), b(200), c(300);
    IMixerItem *itemA = nullptr, *itemB = nullptr, *itemC = nullptr;
    ASSERT_EQ(0, mixer->AddItem(&a, &itemA));
    ASSERT_EQ(0, mixer->AddItem(&b, &itemB));
    ASSERT_EQ(0, mixer->AddItem(&c, &itemC));
    itemC->SetMute(1);
    int16_t out[4] = {};
    int32_t length = 0;
    mixer->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(out), &length, nullptr, nullptr);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(out[3], 300);
    EXPECT_EQ(c.pulls, 1);
    EXPECT_EQ(-2, mixer->RemoveItem(nullptr));
    EXPECT_EQ(0, mixer->RemoveItem(itemA));
    mixer->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(out), &length, nullptr, nullptr);
    EXPECT_EQ(out[0], 200);
    EXPECT_EQ(a.pulls, 1);
    mixer->Destroy();  // items B and C go with it (the address sanitizer watches)
}

TEST(SourceConnectorModule, ForwardsWhatItPullsToEachSink) {
    class Sink : public IVoIPSink {
    public:
        void PutFrame(const uint8_t*, int32_t length, const uint8_t*, int32_t) override {
            lengths.push_back(length);
        }
        std::vector<int32_t> lengths;
    } first, second;
    ISourceConnectorModule* connector = nullptr;
    ASSERT_EQ(0, ISourceConnectorModule::Create(&connector));
    ConstantSource source(1);
    connector->SetSource(&source);
    connector->AddSink(&first);
    connector->AddSink(&second);
    connector->AddSink(&second);
    EXPECT_EQ(1, connector->RemoveSink(&second));
    EXPECT_EQ(1, connector->RemoveSink(&first));
    EXPECT_EQ(0, connector->RemoveSink(&first));
    int16_t out[4];
    int32_t length = 0;
    connector->GetSource()->GetFrame(reinterpret_cast<uint8_t*>(out), &length, nullptr, nullptr);
    EXPECT_EQ(length, 8);
    EXPECT_TRUE(first.lengths.empty());
    EXPECT_EQ(second.lengths, (std::vector<int32_t>{8}));
    connector->Destroy();
}
