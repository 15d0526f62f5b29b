// Whether the client library may run on several threads at once, one context on each.
// Without thread functions the library keeps its per-call memory frames in one process-wide
// slot, so two calls at once on two contexts corrupt each other. Its own entry for installing
// them (smbc_thread_posix) is not exported by the build here; the utility layer beneath it
// takes the same table of functions (the one smbc_thread_impl documents) and is found at run
// time. The table is installed once, before the process's first context: the first call
// decides, from any thread. False where the entry is missing or the library is of a release series
// whose layout was not checked: then no context ever runs beside another (the transfers keep to one
// connection).
#pragma once

namespace smb {

bool clientThreadsReady();

}  // namespace smb
