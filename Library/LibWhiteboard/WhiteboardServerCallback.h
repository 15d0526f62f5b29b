// What the teacher's whiteboard server needs of the teacher core, and the record the core
// hands it. The core implements IWhiteBoardServerCallback over its class functions and
// member list, so this library never links the core.
#pragma once

#include <array>
#include <cstdint>

#include "Library/LibBaseTrans/StandingFields.h"
#include "Library/LibWhiteboard/WhiteboardNetworkParams.h"

class ICommunicationLayer;

// A member as the core keeps it: a live view of its record and its user name.
struct WhiteboardMember {
    MemberView view;
    std::array<uint16_t, 32> userName{};  // UTF-16, NUL padded
};

// `b` of WhiteBoardNotify code 1: the students the teacher picked.
struct WhiteboardMembers {
    const uint32_t* addresses = nullptr;
    uint32_t count = 0;
};

class IWhiteBoardServerCallback {
public:
    static constexpr uint32_t kNotifyStart = 1;      // a: network record, b: WhiteboardMembers
    static constexpr uint32_t kNotifyStop = 2;       // no data
    static constexpr uint32_t kNotifyLateComer = 4;  // a: network record, b: u32 address

    // Main thread.
    virtual void WhiteBoardNotify(uint32_t code, const void* a, const void* b) = 0;
    // Main thread; false when the core does not know the address.
    virtual bool FindMemberByIp(uint32_t address, WhiteboardMember& out) = 0;

protected:
    ~IWhiteBoardServerCallback() = default;
};

struct WBSERVER_PARAM {
    IWhiteBoardServerCallback* callback = nullptr;
    std::array<uint8_t, 64> teacherName{};        // UTF-8, NUL padded; not read by the server
    uint32_t localAddress = 0;                    // network order
    ICommunicationLayer* teacherLayer = nullptr;  // the core's own, for the announcements
    std::array<uint8_t, wb::kNetworkParamsSize> network{};
};
