#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Library/LibVoIP2/AVCodecInitializer.h"
#include "Library/LibVoIP2/VoIPModule.h"

namespace {

using namespace VoIP2;

// A stage built the way every module is: interface + IVoIPSink, a lock, a downstream link.
class ITestModule {
public:
    virtual void Destroy() = 0;
    virtual IVoIPSink* GetSink() = 0;
    virtual void SetSink(IVoIPSink* downstream) = 0;
    static int32_t Create(int32_t engineResult, bool throwInConstructor, ITestModule** out);

protected:
    virtual ~ITestModule() = default;
};

std::atomic<int> g_liveModules{0};

class CTestModule : public ITestModule, public IVoIPSink {
public:
    CTestModule(int32_t& result, int32_t engineResult, bool throwInConstructor) {
        if (throwInConstructor) throw std::bad_alloc();
        ++g_liveModules;
        result = engineResult;
    }
    void Destroy() override { delete this; }
    IVoIPSink* GetSink() override { return this; }
    void SetSink(IVoIPSink* downstream) override { m_link.Set(downstream); }
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        m_link.Push(frame, length, info, infoLength);
    }

private:
    ~CTestModule() { --g_liveModules; }
    CVoIPCritSec m_lock;
    CDownstreamLink m_link{m_lock};
};

int32_t ITestModule::Create(int32_t engineResult, bool throwInConstructor, ITestModule** out) {
    return CreateModule<CTestModule>(out, engineResult, throwInConstructor);
}

// Records the frames it is given; optionally calls back into the module that feeds it.
class RecordingSink : public IVoIPSink {
public:
    void PutFrame(const uint8_t* frame, int32_t length, const uint8_t* info,
                  int32_t infoLength) override {
        frames.emplace_back(frame, frame + length);
        infoLengths.push_back(info == nullptr ? -1 : infoLength);
        if (reenter != nullptr) reenter->SetSink(nullptr);
    }
    std::vector<std::vector<uint8_t>> frames;
    std::vector<int32_t> infoLengths;
    ITestModule* reenter = nullptr;
};

TEST(ModuleFactory, AnswersAndCleansUpPerOutcome) {
    struct Case {
        const char* name;
        int32_t engineResult;
        bool throwInConstructor;
        int32_t expected;
    };
    const Case cases[] = {
        {"success", 0, false, kVoIPOk},
        {"engine refused", kVoIPRefused, false, kVoIPRefused},
        {"missing argument", kVoIPMissingArgument, false, kVoIPMissingArgument},
        {"no memory in engine", kVoIPNoMemory, false, kVoIPNoMemory},
        {"allocation threw", 0, true, kVoIPNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ITestModule* module = reinterpret_cast<ITestModule*>(0x1);  // must be overwritten
        EXPECT_EQ(ITestModule::Create(c.engineResult, c.throwInConstructor, &module), c.expected);
        if (c.expected == kVoIPOk) {
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(g_liveModules.load(), 1);
            module->Destroy();
        } else {
            EXPECT_EQ(module, nullptr);
        }
        EXPECT_EQ(g_liveModules.load(), 0);
    }
    EXPECT_EQ(ITestModule::Create(0, false, nullptr), kVoIPMissingArgument);
    EXPECT_EQ(g_liveModules.load(), 0);
}

TEST(ModuleLink, PushesWhenConnectedAndDropsOtherwise) {
    ITestModule* raw = nullptr;
    ASSERT_EQ(ITestModule::Create(0, false, &raw), kVoIPOk);
    ModulePtr<ITestModule> module(raw);
    const uint8_t frame[3] = {1, 2, 3};
    const AUDIO_FRAME_INFO info{7};

    module->GetSink()->PutFrame(frame, 3, nullptr, 0);  // no sink: consumed quietly
    RecordingSink sink;
    module->SetSink(&sink);
    module->GetSink()->PutFrame(frame, 3, InfoBytes(info), sizeof info);
    module->GetSink()->PutFrame(frame, 2, nullptr, 0);
    ASSERT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(sink.frames[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(sink.infoLengths, (std::vector<int32_t>{4, -1}));

    // The downstream stage may call back into its feeder while the feeder holds its lock.
    sink.reenter = module.get();
    module->GetSink()->PutFrame(frame, 1, nullptr, 0);
    module->GetSink()->PutFrame(frame, 1, nullptr, 0);
    EXPECT_EQ(sink.frames.size(), 3u);
}

TEST(FrameInfo, IsReadOnlyWhenItsLengthMatches) {
    const KEYED_FRAME_INFO keyed{1, 99};
    KEYED_FRAME_INFO out{};
    EXPECT_TRUE(ReadFrameInfo(InfoBytes(keyed), 8, out));
    EXPECT_EQ(out.keyFrame, 1);
    EXPECT_EQ(out.timestamp, 99u);
    EXPECT_FALSE(ReadFrameInfo(InfoBytes(keyed), 4, out));
    EXPECT_FALSE(ReadFrameInfo(nullptr, 8, out));
    VIDEO_FRAME_INFO video{};
    EXPECT_FALSE(ReadFrameInfo(InfoBytes(keyed), 8, video));
    EXPECT_EQ(MakeFourCC("I420"), 0x30323449u);
    EXPECT_EQ(MakeFourCC("RG32"), 0x32334752u);
}

TEST(AVCodecInitializer, ConcurrentFirstConstructionsSetUpOnce) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&ready] {
            ++ready;
            while (ready.load() < 8) {
            }
            CAVCodecInitializer initializer;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(CAVCodecInitializer::SetupCount(), 1);
    CAVCodecInitializer again;
    EXPECT_EQ(CAVCodecInitializer::SetupCount(), 1);
}

}  // namespace
