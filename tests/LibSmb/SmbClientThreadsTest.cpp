// The client library's thread functions on the release installed here: the start's check of
// its frame stack holds for the layout the stacks are freed by, and refuses a layout that
// differs in any field, so a release that lays the stack out otherwise keeps to one connection.
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include "Library/LibSmb/SmbClientThreads.h"

namespace {

TEST(SmbClientThreads, TheInstalledReleaseHoldsTheLayoutItsStacksAreFreedBy) {
    ASSERT_TRUE(smb::clientThreadsReady()) << "libsmbclient " << smbc_version();
    EXPECT_TRUE(smb::frameStackHolds(smb::frameStackLayout())) << "checked again on a new thread";
}

TEST(SmbClientThreads, ALayoutThatDiffersInAnyFieldIsRefused) {
    ASSERT_TRUE(smb::clientThreadsReady()) << "libsmbclient " << smbc_version();
    const smb::FrameStackLayout layout = smb::frameStackLayout();
    struct Row {
        const char* name;
        smb::FrameStackLayout layout;
    };
    const Row rows[] = {
        {"depth and capacity swapped", {layout.capacityAt, layout.depthAt, layout.framesAt}},
        {"the array first", {layout.depthAt + 8, layout.capacityAt + 8, 0}},
        {"a field before them", {layout.depthAt + 8, layout.capacityAt + 8, layout.framesAt + 8}},
        {"the array read as the depth", {layout.framesAt, layout.capacityAt, layout.framesAt}},
        {"beyond what a stack can be", {layout.depthAt, layout.capacityAt, 4096}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(smb::frameStackHolds(row.layout));
    }
}

}  // namespace
