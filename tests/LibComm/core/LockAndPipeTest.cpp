// The recursive lock and the pipe wake-up signal.
#include <gtest/gtest.h>

#include <thread>

#include "Library/LibComm/CriticalSection.h"
#include "Library/LibComm/PipeEvent.h"

namespace {

TEST(CriticalSection, HolderRelocksAndOtherThreadsGetItAfterFullRelease) {
    CCriticalSection section;
    int shared = 0;
    section.Lock();
    section.Lock();  // would deadlock on a plain mutex
    shared = 1;
    section.Unlock();
    section.Unlock();
    std::thread other([&] {
        CAutoLock hold(section);
        shared = 2;
    });
    other.join();
    CAutoLock hold(section);
    EXPECT_EQ(2, shared);
}

TEST(PipeEvent, UninitialisedEventDoesNothing) {
    CPipeEvent event;
    EXPECT_EQ(0, event.GetReadEvent());
    EXPECT_EQ(0, event.SetEvent());
    EXPECT_EQ(0, event.UnlockResetEvent());
}

TEST(PipeEvent, ResetDrainsEverySignalAndCanBeReinitialised) {
    CPipeEvent event;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(event.InitEvent());
        EXPECT_GT(event.GetReadEvent(), 0);
        EXPECT_EQ(1, event.SetEvent());
        EXPECT_EQ(1, event.SetEvent());
        EXPECT_EQ(1, event.SetEvent());
        event.ResetEvent();
        EXPECT_EQ(0, event.UnlockResetEvent());
        EXPECT_EQ(1, event.SetEvent());
        EXPECT_EQ(1, event.UnlockResetEvent());
        event.DestroyEvent();
        EXPECT_EQ(0, event.GetReadEvent());
    }
}

// The socket thread and a closing caller both drain the same event: whoever comes second finds
// the pipe empty and must not wait for a signal that never comes.
TEST(PipeEvent, DrainingAnEmptiedPipeReturnsAtOnce) {
    CPipeEvent event;
    ASSERT_TRUE(event.InitEvent());
    EXPECT_EQ(1, event.SetEvent());
    event.ResetEvent();
    event.ResetEvent();
    EXPECT_EQ(0, event.UnlockResetEvent());
}

TEST(PipeEvent, SignallingAFullPipeDoesNotBlock) {
    CPipeEvent event;
    ASSERT_TRUE(event.InitEvent());
    int written = 0;
    constexpr int kBeyondPipeCapacity = 70000;  // Linux pipes hold 64 KiB by default
    for (int i = 0; i < kBeyondPipeCapacity; ++i) written += event.SetEvent();
    EXPECT_LT(written, kBeyondPipeCapacity);
    int drained = 0;
    for (int reads = 0; reads < 100; ++reads) {
        const int got = event.UnlockResetEvent();
        EXPECT_LE(got, 1024);
        if (got == 0) break;
        drained += got;
    }
    EXPECT_EQ(written, drained);
    EXPECT_EQ(1, event.SetEvent());  // room again
}

}  // namespace
