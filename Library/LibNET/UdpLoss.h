// Test hook of the UDP sockets: drops a chosen share of the datagrams a socket sends or
// receives, deterministically from a seed, since the test kernels have no netem. Configure it
// before the sockets under test are created; each socket then draws from its own generator,
// seeded from the setting and the socket's creation number. Off (nothing dropped) by default.
#pragma once

#include <cstdint>
#include <random>

struct UdpLossSettings {
    uint32_t sendDropPerMille = 0;
    uint32_t receiveDropPerMille = 0;
    uint64_t seed = 0;
};

class CUdpLossHook {
public:
    static void Configure(const UdpLossSettings& settings);
    static void Disable() { Configure(UdpLossSettings{}); }
};

// One socket's draw; made when the socket is created. Used on the socket's own threads.
class CLossInjector {
public:
    void Rearm();  // takes the current setting and a fresh seed
    bool DropSend() { return Draw(m_settings.sendDropPerMille); }
    bool DropReceive() { return Draw(m_settings.receiveDropPerMille); }

private:
    bool Draw(uint32_t perMille) {
        return perMille != 0 &&
               std::uniform_int_distribution<uint32_t>(0, 999)(m_random) < perMille;
    }
    UdpLossSettings m_settings;
    std::mt19937_64 m_random;
};
