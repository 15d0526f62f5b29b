// The threads every call into the client library runs on.
// The library keeps per-call memory frames in a slot of its own. With thread functions installed
// (the table smbc_thread_impl documents) the slot is per thread, and what a thread's slot holds
// lives as long as the thread: the library frees none of it, and nothing here may. So no call is
// made on a thread that comes and goes. Two client threads, started at the first call and never
// ended, make every call: one for the managers' contexts, one for the lanes'. Calls on one of
// them run one at a time; calls on the two run side by side, each on a context of its own. A
// context made at the start and never freed keeps the library up meanwhile: it shuts down
// whenever its last context goes, and loses a little memory each time.
// Without thread functions the one slot is the process's (their entry is not exported by the
// build here: it is found at run time beneath the library, and may be missing), and no call runs
// on the lanes' thread.
// Any thread may call these; the calls run on the client threads.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace smb {

enum class ClientThread { Contexts, Lanes };

// Whether calls may run on both client threads at once.
bool clientThreadsReady();

// Runs `call` on `thread` and waits for its end; errno then is what the call left. Never from a
// client thread.
void runOnClientThread(ClientThread thread, const std::function<void()>& call);

template <class Call>
std::invoke_result_t<Call&> onClientThread(ClientThread thread, Call&& call) {
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
        runOnClientThread(thread, call);
    } else {
        std::optional<Result> result;
        runOnClientThread(thread, [&] { result.emplace(call()); });
        return std::move(*result);
    }
}

// How often the library looked in its per-thread slots on a thread other than the client
// threads: each such thread may end with its frames, so this stays 0.
size_t libraryCallsOffClientThreads();

// Tests: before the process's first call, installs no thread functions, as where their entry is
// missing.
void withoutThreadFunctionsForTest();

}  // namespace smb
