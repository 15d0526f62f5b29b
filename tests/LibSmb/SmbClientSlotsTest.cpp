// The client library's slots on the release installed here (one whose table layout was checked):
// it takes the thread functions, a call outside a role is counted (the net fixture wants none;
// the leak checker's test shows a role's calls on threads that end lose nothing), and a role
// taken inside another gives the outer one back at its end.
#include <gtest/gtest.h>
#include <libsmbclient.h>

#include <vector>

#include "Library/LibSmb/SmbClientSlots.h"

namespace {

// Made on the main thread, whose slot lives until the process exits, and kept: freeing the
// process's last context shuts the library down. The list outlives the static destructors, so
// the leak checker at the exit still finds the contexts held.
void makeAKeptContext() {
    static auto* made = new std::vector<SMBCCTX*>;
    made->push_back(smbc_new_context());
    ASSERT_NE(made->back(), nullptr);
}

TEST(SmbClientSlots, ACallOutsideARoleIsCounted) {
    ASSERT_TRUE(smb::clientSlotsReady()) << "libsmbclient " << smbc_version();
    const size_t before = smb::libraryCallsOutsideARole();
    makeAKeptContext();
    EXPECT_GT(smb::libraryCallsOutsideARole(), before);
}

TEST(SmbClientSlots, AnInnerRoleGivesTheOuterOneBack) {
    ASSERT_TRUE(smb::clientSlotsReady()) << "libsmbclient " << smbc_version();
    const smb::ClientRoleScope outer(smb::ClientRole::Contexts);
    { const smb::ClientRoleScope inner(smb::ClientRole::Lanes); }
    const size_t before = smb::libraryCallsOutsideARole();
    makeAKeptContext();
    EXPECT_EQ(smb::libraryCallsOutsideARole(), before);
}

}  // namespace
