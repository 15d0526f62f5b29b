// The box side of discovery for tests and demos: a simulated cloud box's announced state,
// its JSON, and an announcer that sends it to the box group from the network namespace it
// was opened in (open it inside a sandbox host to give the box that host's address).
// The box's HTTP interface (CloudBoxHttp) serves the same state.
//
// CloudBoxAnnouncer: one per box; its methods may be called from any thread (one lock).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibNET/UdpSocket.h"

struct CloudBoxState {
    std::string hwid;
    std::string hostname;
    std::string description;
    std::string mode = "bridge";
    std::string netMgnt = "1";  // "0": network management off
    std::string smbMgnt = "1";  // "0": SMB management off
    std::string sambaState = "1,1";
    std::vector<std::string> ipList;  // "address:mask"
    std::vector<std::string> macList;
};

// The announcement JSON of a box state.
std::string BuildAnnouncementJson(const CloudBoxState& box);
// The box's own datagram writer: the magic and the text's length as big-endian 32-bit words,
// then the text. Written apart from the console's, so discovery is tested against a peer that
// does not share the console's code.
std::vector<uint8_t> BoxAnnouncementDatagram(const std::string& json);

class CloudBoxAnnouncer {
public:
    explicit CloudBoxAnnouncer(CloudBoxState state) : m_state(std::move(state)) {}

    // Opens the sending socket in the calling thread's network namespace.
    bool Open();
    // Sends one announcement unless silent; false when not sent.
    bool AnnounceNow();
    // Sends arbitrary bytes to the box group (malformed datagrams for tests).
    bool SendRaw(const std::vector<uint8_t>& datagram);

    CloudBoxState State() const;
    void SetState(CloudBoxState state);
    void SetSilent(bool silent);
    bool IsSilent() const;

private:
    mutable std::mutex m_lock;  // guards everything below
    CloudBoxState m_state;
    bool m_silent = false;
    CUDPSocket m_socket;
};
