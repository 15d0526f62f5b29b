// The audio player over the bundle's sounds: MP3, AAC in M4A and WAV play for their length
// into the memory sink (within one codec frame) and then fall silent; damaged or cut-short
// files are refused with an error and a diag line, never a crash.
#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Media/AudioSink.h"
#include "Platform/UIKit/Services/AVAudioPlayer.h"
#include "Platform/UIKit/Testing/UITestCase.h"

namespace {

// One MP3 frame is the largest codec frame here: the length may be off by that much.
constexpr double kOneFrameSeconds = 1152.0 / 44100;

class SoundPlayerTest : public uik::test::UITestCase {
protected:
    void SetUp() override {
        UITestCase::SetUp();
        uik::setAudioSinkFactory([this] {
            auto made = std::make_unique<media::CMemoryAudioSink>();
            sink = made.get();
            return made;
        });
    }
    void TearDown() override {
        uik::setAudioSinkFactory({});
        UITestCase::TearDown();
    }
    std::string bundled(const std::string& name, const std::string& type) {
        const auto path = NSBundle::mainBundle()->pathForResourceOfType(name, type);
        EXPECT_TRUE(path) << name << "." << type << " is not in the bundle";
        return path.value_or("");
    }
    media::CMemoryAudioSink* sink = nullptr;  // owned by the playing player
};

TEST_F(SoundPlayerTest, BundledSoundsPlayForTheirLengthThenFallSilent) {
    struct Case {
        const char* name;
        const char* type;
        double seconds;
    } const cases[] = {
        {"defaultSound", "mp3", 0.06},
        {"SilenceMusic", "m4a", 1.0},
        {"click", "wav", 0.03},
    };
    for (const Case& c : cases) {
        fnd::Ref<NSError> error;
        auto player = fnd::make<AVAudioPlayer>();
        ASSERT_NE(player->initWithContentsOfURLError(bundled(c.name, c.type), &error), nullptr)
            << c.name;
        EXPECT_NEAR(player->duration(), c.seconds, kOneFrameSeconds) << c.name;
        sink = nullptr;
        ASSERT_TRUE(player->play());
        ASSERT_NE(sink, nullptr) << c.name;
        while (sink->Pump(64) > 0) {
        }
        const media::AudioFormat format = sink->Format();
        ASSERT_GT(format.sampleRate * format.channels, 0);
        const double played =
            static_cast<double>(sink->Samples().size()) / format.channels / format.sampleRate;
        EXPECT_DOUBLE_EQ(played, player->duration()) << c.name << ": once, then silence";
        player->stop();
    }
}

TEST_F(SoundPlayerTest, DamagedAndCutShortFilesAreRefused) {
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string mp3 = bytesOf(bundled("defaultSound", "mp3"));
    const std::string m4a = bytesOf(bundled("SilenceMusic", "m4a"));
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } const cases[] = {
        {"empty.mp3", "", "truncated"},
        {"noise.mp3", std::string(4000, '\x5a'), "not a sound file"},
        {"half.mp3", mp3.substr(0, mp3.size() / 2), "cut short"},
        {"half.m4a", m4a.substr(0, m4a.size() / 2), "not a sound file"},
    };
    for (const Case& c : cases) {
        const std::string path = tempRoot() + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        expectDiag("media", std::string(c.name) + ": " + c.reason);
        fnd::Ref<NSError> error;
        auto player = fnd::make<AVAudioPlayer>();
        EXPECT_EQ(player->initWithContentsOfURLError(path, &error), nullptr) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), -11828) << c.name;
    }
    std::vector<std::string> warned;
    for (const fnd::DiagEntry& e : diagnostics().entries())
        if (e.level >= fnd::DiagLevel::Warning) warned.push_back(e.text);
    ASSERT_EQ(warned.size(), std::size(cases));
    for (size_t i = 0; i < warned.size(); ++i)
        EXPECT_NE(warned[i].find(std::string(cases[i].name) + ": " + cases[i].reason),
                  std::string::npos)
            << warned[i];
}

}  // namespace
