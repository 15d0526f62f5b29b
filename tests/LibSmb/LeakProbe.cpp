// A program that ends with memory of the client library's kinds kept or lost, as its one
// argument says, for the leak checker's test:
//   talloc-freed       a talloc block freed before the end
//   talloc-lost        a talloc block whose last pointer went before the end
//   roles              calls into the library in each client role, on threads that end
//   thread-that-ends   a call into the library outside a role, on a thread that ends
//   sessions           managers connected and disconnected in turn, the library up meanwhile
#include <libsmbclient.h>
#include <talloc.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "Library/LibSmb/QZSMBManager.h"
#include "Library/LibSmb/SmbClientSlots.h"

namespace {

void* volatile g_block = nullptr;

// A context made, initialised and freed, as a manager's: the calls take frames of the slot in
// use.
void callIntoTheLibrary() {
    SMBCCTX* ctx = smbc_new_context();
    if (!ctx) return;
    smbc_init_context(ctx);
    smbc_free_context(ctx, 1);
}

// As a manager keeps it: a context that stays up for the process.
SMBCCTX* g_keptUp = nullptr;

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "talloc-freed") == 0) {
        g_block = talloc_size(nullptr, 64);
        talloc_free(g_block);
    } else if (std::strcmp(mode, "talloc-lost") == 0) {
        // On a thread of its own, so no stale copy stays on a stack the checker reads.
        std::thread([] { g_block = talloc_size(nullptr, 64); }).join();
    } else if (std::strcmp(mode, "roles") == 0 || std::strcmp(mode, "thread-that-ends") == 0) {
        if (!smb::clientSlotsReady()) return 2;
        {
            const smb::ClientRoleScope role(smb::ClientRole::Contexts);
            g_keptUp = smbc_new_context();
            if (!g_keptUp || !smbc_init_context(g_keptUp)) return 2;
        }
        if (mode[0] == 'r') {
            for (const smb::ClientRole role : {smb::ClientRole::Contexts, smb::ClientRole::Lanes})
                std::thread([role] {
                    const smb::ClientRoleScope scope(role);
                    callIntoTheLibrary();
                }).join();
        } else {
            std::thread(callIntoTheLibrary).join();
        }
    } else if (std::strcmp(mode, "sessions") == 0) {
        // No server: a connect only makes and initialises the manager's context.
        for (int session = 0; session < 2; ++session) {
            auto manager = fnd::make<QZSMBManager>();
            manager->init();
            if (!manager->connect()) return 2;
            manager->disconnect();
        }
    } else {
        std::fprintf(stderr, "usage: %s talloc-freed|talloc-lost|roles|thread-that-ends|sessions\n",
                     argv[0]);
        return 2;
    }
    g_block = nullptr;
    return 0;
}
