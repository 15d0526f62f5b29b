// Where the client library keeps its per-call memory frames when two calls run at once.
// Without thread functions the library keeps them in one slot for the process, so no two calls
// may run at once. With them (the table smbc_thread_impl documents) it asks for a slot of the
// calling thread's, whose stack of frames it never frees: a thread that ends loses it, and
// nothing here may free a block whose layout the library does not publish. So the slots
// installed here belong to roles, not threads: every call is made in a role (ClientRoleScope),
// the managers' contexts' or the lanes', and a role's calls never overlap (each role has its own
// lock), so each role is one thread as far as the library can tell. Its stack lives here for the
// process, whichever threads come and go; the two roles' calls run side by side.
// Their entry is not exported by the build here: it is found at run time beneath the library,
// and only on the releases whose table layout was checked; elsewhere (clientSlotsReady false)
// every call keeps to the contexts' role.
// Any thread; a role's calls under its lock.
#pragma once

#include <cstddef>

namespace smb {

enum class ClientRole { Contexts, Lanes };

// Installs the table once, before the process's first call into the library; whether the two
// roles may run at once.
bool clientSlotsReady();

// The calls this thread makes into the library while it lives are `role`'s; at its end the
// thread is back in the role it was in before.
class ClientRoleScope {
public:
    explicit ClientRoleScope(ClientRole role);
    ~ClientRoleScope();
    ClientRoleScope(const ClientRoleScope&) = delete;
    ClientRoleScope& operator=(const ClientRoleScope&) = delete;

private:
    int m_outer;
};

// How often the library used its slots outside any role: such a call gets a slot of its thread's,
// which the thread may end with, so this stays 0.
size_t libraryCallsOutsideARole();

// Tests: before the process's first call, the library's release as `version` says (kept, not
// copied), in place of the one installed.
void takeLibraryVersionForTest(const char* version);

}  // namespace smb
