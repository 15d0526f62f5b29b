/* The floor for command round trips: a minimal multicast request/acknowledge exchange in
 * plain C sockets. Responders answer every request datagram to its sender; the requester
 * multicasts one request and waits for one answer from each responder. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A socket bound to port and joined to group on the interface local (network order). */
int floor_open(uint32_t local, uint32_t group, uint16_t port);
/* Answers requests until a datagram of length 1 arrives. Runs on its own thread. */
void floor_respond(int fd);
/* Multicasts request number seq and waits for count answers; 0 on success. */
int floor_request(int fd, uint32_t group, uint16_t port, uint32_t seq, int count);
void floor_stop(uint32_t to, uint16_t port);

#ifdef __cplusplus
}
#endif
