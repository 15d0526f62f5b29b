// Counts the socket send calls this process makes (send, sendto, sendmsg and sendmmsg, each
// call once however much it carries), so the fan-out benchmark can print the system calls a
// frame costs a client. The counting stands in for the C library's functions in the benchmark
// program only; a child made by fork counts its own.
#pragma once

#include <cstdint>

uint64_t SendCallsMade();
