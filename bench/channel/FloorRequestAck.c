#include "FloorRequestAck.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int floor_open(uint32_t local, uint32_t group, uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    struct sockaddr_in bound = {0};
    struct ip_mreq join = {0};
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    if (bind(fd, (struct sockaddr*)&bound, sizeof bound) != 0) {
        close(fd);
        return -1;
    }
    join.imr_multiaddr.s_addr = group;
    join.imr_interface.s_addr = local;
    setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &join.imr_interface, sizeof join.imr_interface);
    on = 0; /* a requester must not hear its own request */
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof on);
    return fd;
}

void floor_respond(int fd) {
    uint32_t seq = 0;
    for (;;) {
        struct sockaddr_in from;
        socklen_t length = sizeof from;
        ssize_t got = recvfrom(fd, &seq, sizeof seq, 0, (struct sockaddr*)&from, &length);
        if (got == 1) break;
        if (got == sizeof seq) sendto(fd, &seq, sizeof seq, 0, (struct sockaddr*)&from, length);
    }
    close(fd);
}

int floor_request(int fd, uint32_t group, uint16_t port, uint32_t seq, int count) {
    struct sockaddr_in to = {0};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = group;
    if (sendto(fd, &seq, sizeof seq, 0, (struct sockaddr*)&to, sizeof to) != sizeof seq) return -1;
    while (count > 0) {
        uint32_t answer = 0;
        ssize_t got = recv(fd, &answer, sizeof answer, 0);
        if (got == sizeof answer && answer == seq) --count;
        if (got < 0) return -1;
    }
    return 0;
}

void floor_stop(uint32_t to_address, uint16_t port) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in to = {0};
    char stop = 0;
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = to_address;
    sendto(fd, &stop, 1, 0, (struct sockaddr*)&to, sizeof to);
    close(fd);
}
