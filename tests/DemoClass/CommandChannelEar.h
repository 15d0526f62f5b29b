// A sandbox host's ear on the class command channel, where a console applies (CNAP) for the
// channel its class will run on: the socket that hears it there, and one short wait for an
// application.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <span>

#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/TeacherFinderPackets.h"
#include "tools/sandbox/Sandbox.h"

namespace demo_test {

constexpr uint16_t kCommandPort = 4705;
constexpr const char* kCommandGroup = "224.50.50.42";

// A UDP socket made inside `host`, bound to the command port beside the console's own and
// joined to the command group on the host's address; -1 when it cannot listen there.
inline int ListenOnCommandChannel(const sandbox::SandboxHost& host) {
    const sandbox::ScopedHostNetns inside(host);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in port{};
    port.sin_family = AF_INET;
    port.sin_port = htons(kCommandPort);
    ip_mreq group{};
    inet_pton(AF_INET, kCommandGroup, &group.imr_multiaddr);
    group.imr_interface.s_addr = host.addressNetOrder;
    if (bind(fd, reinterpret_cast<sockaddr*>(&port), sizeof port) == 0 &&
        setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) == 0)
        return fd;
    close(fd);
    return -1;
}

struct ChannelApplication {
    uint32_t channel = 0;
    uint32_t teacher = 0;  // the applying console's address, network order
};

// The application in the next datagram on `fd` within a short poll; none when nothing came
// or what came was something else.
inline std::optional<ChannelApplication> HearApplication(int fd) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) return std::nullopt;
    uint8_t datagram[2048];
    const ssize_t got = recv(fd, datagram, sizeof datagram, 0);
    tagPACKET_HEADER header;
    std::span<const uint8_t> payload;
    ChannelApplication heard;
    if (got <= 0 ||
        ReadPacketHeader({datagram, static_cast<size_t>(got)}, header, payload) !=
            HeaderCheck::Ok ||
        header.type != packet_type::CNAP ||
        !ReadApplyChannel(payload, heard.channel, heard.teacher))
        return std::nullopt;
    return heard;
}

}  // namespace demo_test
