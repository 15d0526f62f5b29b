// The client library's slots on the release installed here: it takes the thread functions, a
// role's slot holds the same frames on every thread, and a call outside a role is counted (the
// net fixture wants none).
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include <thread>

#include "Library/LibSmb/SmbClientSlots.h"

namespace {

// A context made, initialised and freed: the calls take frames of the slot in use.
void callIntoTheLibrary() {
    SMBCCTX* ctx = smbc_new_context();
    ASSERT_NE(ctx, nullptr);
    smbc_init_context(ctx);
    smbc_free_context(ctx, 1);
}

TEST(SmbClientSlots, ARolesCallsOnThreadsThatEndUseNoSlotOfTheirs) {
    ASSERT_TRUE(smb::clientSlotsReady()) << "libsmbclient " << smbc_version();
    const size_t before = smb::libraryCallsOutsideARole();
    for (const smb::ClientRole role : {smb::ClientRole::Contexts, smb::ClientRole::Lanes}) {
        std::thread([role] {
            const smb::ClientRoleScope scope(role);
            callIntoTheLibrary();
        }).join();
    }
    EXPECT_EQ(smb::libraryCallsOutsideARole(), before);
}

TEST(SmbClientSlots, ACallOutsideARoleIsCounted) {
    ASSERT_TRUE(smb::clientSlotsReady());
    const size_t before = smb::libraryCallsOutsideARole();
    // The main thread's slot lives until the process exits.
    callIntoTheLibrary();
    EXPECT_GT(smb::libraryCallsOutsideARole(), before);
}

}  // namespace
