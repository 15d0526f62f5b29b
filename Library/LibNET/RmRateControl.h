// CRmRateControl: the sender's adaptive rate in kbit/s (1 kbit = 1,024 bits): down by the
// share of repairs asked for over each 512 packets, up once per query round by the measured
// round-trip time, between a floor and a ceiling. Used by the sender engine's send thread only.
#pragma once

#include <algorithm>
#include <cstdint>

class CRmRateControl {
public:
    static constexpr uint32_t kEvaluationPackets = 512;

    void Start(double kbps) {
        m_rate = kbps;
        m_ceiling = std::max(kbps, 8192.0);
        m_floor = std::min(kbps, 128.0);
        m_step = 8;
        m_repairRequests = 0;
        m_packetsSent = 0;
    }

    void CountPacketSent() { ++m_packetsSent; }

    void Decrease(uint32_t repairsRequested) {
        m_repairRequests += repairsRequested;
        if (m_packetsSent < kEvaluationPackets) return;
        const double share = static_cast<double>(m_repairRequests) / m_packetsSent;
        if (share >= 0.15) {
            const double r = std::min(share, 0.8);
            if (r > 0.5) m_step = std::max(m_step * (1.5 - r), 2.0);
            m_rate = std::max(m_rate * (1.075 - 0.5 * r), m_floor);
        }
        m_repairRequests = 0;
        m_packetsSent = 0;
    }

    void Increase(uint32_t averageRoundTripMs) {
        if (averageRoundTripMs > 400) {
            m_rate += m_step;
        } else {
            m_rate += m_step * (13 - 0.03 * averageRoundTripMs);
        }
        m_rate = std::min(m_rate, m_ceiling);
    }

    double Rate() const { return m_rate; }
    double Step() const { return m_step; }
    double Floor() const { return m_floor; }
    double Ceiling() const { return m_ceiling; }

private:
    double m_rate = 0;
    double m_ceiling = 0;
    double m_floor = 0;
    double m_step = 8;
    uint32_t m_repairRequests = 0;
    uint32_t m_packetsSent = 0;
};
