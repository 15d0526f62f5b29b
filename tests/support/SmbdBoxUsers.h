// Ties a simulated box's samba users to a test smbd: the hook for CloudBoxHttp that adds,
// re-passwords and removes the smbd's accounts as the box's samba-user requests change them,
// so an account the teacher makes opens its own disk. Header only: the tests and the demo
// link both sides already. The hook runs on the box's server thread; SmbdServer's student
// changes take its own lock.
#pragma once

#include <string>

#include "tests/support/SmbdServer.h"
#include "tools/cloudbox-sim/CloudBoxHttp.h"

namespace smbtest {

// The server must outlive the box's HTTP interface (stop the box first).
inline SambaUserHook followSambaUsers(SmbdServer& server) {
    return [&server](const SambaUserChange& change) {
        std::string failed;
        switch (change.kind) {
            case SambaUserChange::Added:
                return server.addStudent({change.account, change.password}, &failed);
            case SambaUserChange::Changed:
                return server.changePassword({change.account, change.password}, &failed);
            case SambaUserChange::Removed:
                return server.removeUser(change.account, &failed);
        }
        return false;
    };
}

}  // namespace smbtest
