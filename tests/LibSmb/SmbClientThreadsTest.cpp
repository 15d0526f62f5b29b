// The client threads on the release installed here: the library takes the thread functions, the
// two threads run calls side by side, a call's errno comes back with it, and a call made
// anywhere else is counted (the net fixture wants none).
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Library/LibSmb/SmbClientThreads.h"

namespace {

using std::chrono_literals::operator""s;

TEST(SmbClientThreads, TheContextsAndTheLanesThreadRunCallsSideBySide) {
    ASSERT_TRUE(smb::clientThreadsReady()) << "libsmbclient " << smbc_version();
    std::mutex mutex;
    std::condition_variable changed;
    bool inContexts = false;  // mutex
    bool lanesRan = false;    // mutex
    bool contextsSawLanes = false;
    std::thread caller([&] {
        smb::runOnClientThread(smb::ClientThread::Contexts, [&] {
            std::unique_lock lock(mutex);
            inContexts = true;
            changed.notify_all();
            contextsSawLanes = changed.wait_for(lock, 30s, [&] { return lanesRan; });
        });
    });
    bool lanesSawContexts = false;
    smb::runOnClientThread(smb::ClientThread::Lanes, [&] {
        std::unique_lock lock(mutex);
        lanesSawContexts = changed.wait_for(lock, 30s, [&] { return inContexts; });
        lanesRan = true;
        changed.notify_all();
    });
    caller.join();
    EXPECT_TRUE(lanesSawContexts);
    EXPECT_TRUE(contextsSawLanes) << "one waited for the other: a single thread";
}

TEST(SmbClientThreads, TheCallersErrnoIsTheCalls) {
    for (const smb::ClientThread thread : {smb::ClientThread::Contexts, smb::ClientThread::Lanes}) {
        errno = 0;
        smb::runOnClientThread(thread, [] { errno = EXDEV; });
        EXPECT_EQ(errno, EXDEV);
    }
}

TEST(SmbClientThreads, ACallOffTheClientThreadsIsCounted) {
    ASSERT_TRUE(smb::clientThreadsReady());
    const size_t before = smb::libraryCallsOffClientThreads();
    // The main thread's frames live until the process exits, as the client threads' do.
    SMBCCTX* ctx = smbc_new_context();
    ASSERT_NE(ctx, nullptr);
    smbc_free_context(ctx, 1);
    EXPECT_GT(smb::libraryCallsOffClientThreads(), before);
}

}  // namespace
