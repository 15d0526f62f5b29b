// The ports this process's own datagram sockets were given by the kernel, so that a bind to a
// chosen port is never refused because of one of them.
//
// A socket bound on port 0 takes any free port of the kernel's ephemeral range, which on most
// hosts covers the class ports of the upper channels: a socket opened first can hold the port a
// receiver opened later needs. BindOwnPort notes every socket bound on port 0 with the network
// namespace of the thread that bound it; a later bind to a chosen port that one of them holds in
// the binding thread's namespace moves that socket to another kernel-chosen port (a new socket
// with the same options and group memberships takes over its descriptor number) and then binds.
// A move frees the port only when no thread is inside a call on the moved socket (a blocked
// receive or poll keeps the old one open), so only send-only sockets are bound on port 0.
//
// Any thread; one lock guards the notes and is held across a move, so a socket is never closed
// (ForgetOwnPort first) while it moves.
#pragma once

#include <netinet/in.h>

#include "Library/LibNET/IpAddress.h"

namespace ownports {

// bind(2) to `address`; with port 0 the socket is noted, with a chosen port one of our noted
// sockets holding it is moved first. errno is kept on failure, and a refused chosen port is
// noted for the calling thread.
bool Bind(int fd, const CIpAddress& address);

// The last chosen port this thread could not bind (through Bind) and why: a function whose
// start failed names the port another program holds. {0, 0} when none since ForgetRefused.
struct RefusedBind {
    uint16_t port = 0;
    int error = 0;
};
RefusedBind LastRefused();
void ForgetRefused();
// IP_ADD_MEMBERSHIP / IP_DROP_MEMBERSHIP on fd, noted so that a moved socket keeps its groups.
bool ChangeMembership(int fd, int option, const ip_mreq& request);
// Before fd is closed.
void Forget(int fd);

}  // namespace ownports
