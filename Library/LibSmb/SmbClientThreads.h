// Whether the client library may run on several threads at once, one context on each.
// Without thread functions the library keeps its per-call memory frames in one process-wide
// slot, so two calls at once on two contexts corrupt each other. Its own entry for installing
// them (smbc_thread_posix) is not exported by the build here; the utility layer beneath it
// takes the same table of functions (the one smbc_thread_impl documents) and is found at run
// time. The table is installed once, before the process's first context: the first call
// decides, from any thread.
//
// A thread's slot then holds its own stack of frames, which this file frees when the thread
// ends, by a layout the library does not publish. So before any context is made, a thread of
// its own pushes and pops frames and checks the stack in its slot against that layout, reading
// nothing outside the block the slot points at. Only where it holds do contexts run beside one
// another. Otherwise (or where the entry is missing) every slot is one for the process, as the
// library keeps it without thread functions, nothing is freed by the layout, and no context ever
// runs beside another: the transfers keep to one connection.
#pragma once

#include <cstddef>

namespace smb {

bool clientThreadsReady();

// Where a thread's frame stack keeps its depth, its capacity (both int) and its array of frames.
struct FrameStackLayout {
    size_t depthAt;
    size_t capacityAt;
    size_t framesAt;
};

// The layout the stacks are freed by.
FrameStackLayout frameStackLayout();

// Once the table is installed (clientThreadsReady was called): whether the stack a new thread
// gets holds `layout`. False where the table could not be installed.
bool frameStackHolds(const FrameStackLayout& layout);

// Tests: before the process's first clientThreadsReady, the start checks `layout` instead of
// the one the stacks are freed by (a layout that does not hold shows the fallback).
void checkLayoutAtStartForTest(const FrameStackLayout& layout);

}  // namespace smb
