// A program that ends with memory of the client library's kinds kept or lost, as its one
// argument says, for the leak checker's test:
//   talloc-freed       a talloc block freed before the end
//   talloc-lost        a talloc block whose last pointer went before the end
//   client-threads     calls into the library on both client threads, which live until the end
//   thread-that-ends   a call into the library on a thread that ends before the process
#include <libsmbclient.h>
#include <talloc.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "Library/LibSmb/SmbClientThreads.h"

namespace {

void* volatile g_block = nullptr;

// A context made, initialised and freed, as a manager's: the calls take frames of their
// thread's slot.
void callIntoTheLibrary() {
    SMBCCTX* ctx = smbc_new_context();
    if (!ctx) return;
    smbc_init_context(ctx);
    smbc_free_context(ctx, 1);
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "talloc-freed") == 0) {
        g_block = talloc_size(nullptr, 64);
        talloc_free(g_block);
    } else if (std::strcmp(mode, "talloc-lost") == 0) {
        // On a thread of its own, so no stale copy stays on a stack the checker reads.
        std::thread([] { g_block = talloc_size(nullptr, 64); }).join();
    } else if (std::strcmp(mode, "client-threads") == 0) {
        if (!smb::clientThreadsReady()) return 2;
        smb::runOnClientThread(smb::ClientThread::Contexts, callIntoTheLibrary);
        smb::runOnClientThread(smb::ClientThread::Lanes, callIntoTheLibrary);
    } else if (std::strcmp(mode, "thread-that-ends") == 0) {
        if (!smb::clientThreadsReady()) return 2;
        std::thread(callIntoTheLibrary).join();
    } else {
        std::fprintf(stderr, "usage: %s talloc-freed|talloc-lost|client-threads|thread-that-ends\n",
                     argv[0]);
        return 2;
    }
    g_block = nullptr;
    return 0;
}
