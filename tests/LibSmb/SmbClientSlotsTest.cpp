// The client library's slots on the release installed here: it takes the thread functions, and a
// call outside a role is counted (the net fixture wants none; the leak checker's test shows a
// role's calls on threads that end lose nothing).
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include <vector>

#include "Library/LibSmb/SmbClientSlots.h"

namespace {

TEST(SmbClientSlots, ACallOutsideARoleIsCounted) {
    ASSERT_TRUE(smb::clientSlotsReady()) << "libsmbclient " << smbc_version();
    const size_t before = smb::libraryCallsOutsideARole();
    // Made on the main thread, whose slot lives until the process exits, and kept: freeing the
    // process's last context shuts the library down.
    static std::vector<SMBCCTX*> made;
    made.push_back(smbc_new_context());
    ASSERT_NE(made.back(), nullptr);
    EXPECT_GT(smb::libraryCallsOutsideARole(), before);
}

}  // namespace
