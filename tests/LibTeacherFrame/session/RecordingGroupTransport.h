// A group transport for unit tests: records every datagram the engine sends and never
// receives; the test feeds the engine itself. Test thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Library/LibGroupSession/GroupMember.h"

struct SentDatagram {
    uint32_t to = 0;  // 0 = the group
    std::vector<uint8_t> bytes;
};

class RecordingGroupTransport : public IGroupTransport {
public:
    explicit RecordingGroupTransport(std::vector<SentDatagram>& sent, bool openOk = true)
        : m_sent(sent), m_openOk(openOk) {}
    bool Open(uint32_t, uint32_t, uint16_t, CGroupMember&) override { return m_openOk; }
    void Close() override {}
    bool SendToGroup(std::span<const uint8_t> d) override {
        m_sent.push_back({0, {d.begin(), d.end()}});
        return true;
    }
    bool SendToAddress(uint32_t a, std::span<const uint8_t> d) override {
        m_sent.push_back({a, {d.begin(), d.end()}});
        return true;
    }

private:
    std::vector<SentDatagram>& m_sent;
    bool m_openOk;
};
