#include "Library/LibNET/RmSenderEngine.h"

#include <algorithm>

#include "Library/LibComm/Log.h"
#include "Library/LibNET/RmHeader.h"

bool CRmSenderEngine::Start(const RmSenderConfig& config, IRmSenderWorld* world) {
    if (world == nullptr || config.payloadSize == 0 || config.payloadSize > rm::kChunkLengthMask ||
        config.k == 0 || config.k > rm::kMaxGroupSize) {
        return false;
    }
    m_config = config;
    m_world = world;
    m_rate.Start(config.kbps);
    m_sequence = 0;
    m_packetsSent = 0;
    m_bytesSent = 0;
    m_flushPackets = 0;
    m_payloadChunks = 0;
    m_payloadBytes = 0;
    m_packing.assign(config.payloadSize + rm::kChunkHeadSize, 0);
    const int groups =
        rm::WindowGroups(config.kbps, config.windowSeconds, config.payloadSize, config.k);
    if (!m_encoder.Create(config.session, groups, config.k, config.payloadSize + rm::kChunkHeadSize,
                          config.horizonMode)) {
        Stop();
        return false;
    }
    // At most 8,192 payloads (about 12 MB at the usual payload size).
    const double queueBytes = static_cast<double>(config.kbps) * 128 * config.queueSeconds;
    m_queueBuffers = static_cast<int>(
        std::clamp<double>(queueBytes / config.payloadSize, CSendQueue::kDefaultBuffers, 8192));
    {
        CAutoLock lock(m_queueLock);
        m_queue.Create(config.payloadSize, m_queueBuffers);
    }
    {
        CAutoLock lock(m_roundLock);
        m_rounds.Create();
        m_roundMap.clear();
        m_repairQueue.clear();
    }
    m_loopStarted = false;
    m_queryWhenSent = false;
    m_allSent = false;
    m_previousPacketTime = 0;
    m_transmitTime = 0;
    m_sleepDebt = 0;
    return true;
}

void CRmSenderEngine::Stop() {
    {
        CAutoLock lock(m_roundLock);
        m_roundMap.clear();
        m_repairQueue.clear();
    }
    {
        CAutoLock lock(m_queueLock);
        m_queue.Destroy();
    }
    m_encoder.Destroy();
    m_packing.clear();
    const uint32_t sent = m_packetsSent;
    const uint32_t chunks = m_payloadChunks;
    const uint32_t payloadBytes = m_payloadBytes;
    if (payloadBytes != 0 && sent != 0 && chunks != 0) {
        const double bytes = m_bytesSent;
        ORV_LOG(2, 0, "*** Flush Count: %d, Payload Count: %d, Total Count: %d ***",
                static_cast<int>(m_flushPackets.load()), static_cast<int>(chunks),
                static_cast<int>(sent));
        ORV_LOG(2, 0, "*** Flush Ratio: %d%%, Payload Ratio: %d%% ***",
                static_cast<int>(100.0 * m_flushPackets / sent),
                static_cast<int>(100.0 * chunks / sent));
        ORV_LOG(2, 0, "*** Payload Bytes: %d, Total Sent Bytes: %d, Ratio: %d%% ***",
                static_cast<int>(payloadBytes), static_cast<int>(bytes),
                static_cast<int>(100.0 * payloadBytes / bytes));
        ORV_LOG(2, 0, "*** Average Payload Size: %d ***", static_cast<int>(payloadBytes / chunks));
    }
    m_config.session = 0;
    m_config.adaptiveRate = 0;
    m_packetsSent = 0;
    m_bytesSent = 0;
    m_flushPackets = 0;
    m_payloadChunks = 0;
    m_payloadBytes = 0;
    m_rate.Start(0);
}

CRmSenderEngine::Queued CRmSenderEngine::QueuePayload(const void* data, uint16_t length, int first,
                                                      int last, int newHorizon) {
    CAutoLock lock(m_queueLock);
    if (length > m_config.payloadSize) return Queued::kTooLong;
    const bool wasEmpty = m_queue.QueuedCount() == 0;
    if (!m_queue.PushPayload(data, length, first, last, newHorizon)) return Queued::kFull;
    return wasEmpty ? Queued::kQueuedIntoEmpty : Queued::kQueued;
}

uint16_t CRmSenderEngine::CurrentRound() {
    CAutoLock lock(m_roundLock);
    return m_rounds.CurrentRound();
}

void CRmSenderEngine::Step() {
    if (m_encoder.WindowGroups() == 0) return;
    if (!m_loopStarted) {
        m_loopStarted = true;
        m_roundStart = m_lastSend = m_world->NowMs();
        uint32_t average;
        {
            CAutoLock lock(m_roundLock);
            average = m_rounds.AverageRoundTrip();
        }
        SetRoundTimeout(average);
        m_flushInterval = 500 / m_config.k;
    }
    if (m_roundUnmeasured) TakeFirstRoundTrip();
    const double now = m_world->NowMs();

    RepairMap repairs;
    {
        CAutoLock lock(m_roundLock);
        repairs.swap(m_repairQueue);
    }
    if (!repairs.empty()) {
        if (m_config.adaptiveRate) {
            uint32_t requested = 0;
            for (const auto& [group, count] : repairs) requested += count;
            m_rate.Decrease(requested);
        }
        SendRepairs(repairs);
        m_lastSend = m_world->NowMs();
    } else if (now - m_roundStart >= m_roundTimeout) {
        StartRound(now);
    } else if (SendQueuedData()) {
        m_lastSend = m_world->NowMs();
        m_allSent = false;
    } else if (m_queryWhenSent.exchange(false)) {
        m_allSent = true;
        StartRound(m_world->NowMs());
    } else if (now - m_lastSend < m_flushInterval) {
        const double untilRound = m_roundStart + m_roundTimeout - now;
        const double untilFlush = m_lastSend + m_flushInterval - now;
        const double wait = std::max(0.0, std::min(untilRound, untilFlush));
        m_world->WaitForWork(static_cast<uint32_t>(wait + 0.999));
    } else {
        SendFlush();
        m_lastSend = m_world->NowMs();
    }
}

void CRmSenderEngine::StartRound(double now) {
    uint32_t average;
    {
        CAutoLock lock(m_roundLock);
        average = m_rounds.AverageRoundTrip();
        m_rounds.NewRound();
        m_roundMap.clear();
    }
    if (m_config.adaptiveRate) m_rate.Increase(average);
    SendQuery();
    m_roundStart = now;
    SetRoundTimeout(average);
}

void CRmSenderEngine::SetRoundTimeout(uint32_t averageRoundTrip) {
    // With everything sent there is no data to pace against the receivers' answers: a lost
    // query or report would otherwise hold the repairs back for the whole 2 s.
    constexpr uint32_t kUnansweredAfterAllSentMs = 250;
    m_roundUnmeasured = averageRoundTrip == CRepairRoundManager::kUnknown;
    m_roundTimeout = m_roundUnmeasured && m_allSent
                         ? kUnansweredAfterAllSentMs
                         : 2 * std::min<uint32_t>(averageRoundTrip, 1000);
}

// A round begun with no round trip known would last 2 s: a receiver whose repairs were lost
// again would wait that long to ask anew. The round's first report measures one, and the round
// then ends as a measured one does.
void CRmSenderEngine::TakeFirstRoundTrip() {
    uint32_t average;
    {
        CAutoLock lock(m_roundLock);
        average = m_rounds.AverageRoundTrip();
    }
    if (average != CRepairRoundManager::kUnknown) SetRoundTimeout(average);
}

void CRmSenderEngine::SendQuery() {
    _RM_QUERY_PACKET query;
    query.dwSessionId = m_config.session;
    // Only this sender reads the echoed clock back, so it is the monotonic clock.
    query.dwClock = static_cast<uint32_t>(static_cast<uint64_t>(m_world->NowMs()));
    query.wNewestGroup = m_encoder.CurrentGroup();
    if (m_encoder.GetCurrentGroupPacketIndex() >= m_config.k) ++query.wNewestGroup;
    {
        CAutoLock lock(m_roundLock);
        query.wRound = m_rounds.CurrentRound();
    }
    std::array<uint8_t, rm::kQuerySize> bytes{};
    rm::WriteQuery(bytes, query);
    m_world->SendQuery(bytes);
}

bool CRmSenderEngine::SendQueuedData() {
    size_t used = 0;
    int newHorizon = 0;
    size_t lastHead = 0;
    int freeBuffers = 0;
    {
        CAutoLock lock(m_queueLock);
        const size_t space = m_packing.size();
        while (const CSendQueue::Entry* entry = m_queue.Front()) {
            if (entry->length + rm::kChunkHeadSize > space - used) break;
            uint16_t head = static_cast<uint16_t>(entry->length);
            if (entry->first) head |= rm::kChunkFirstOfFrame;
            if (entry->last) head |= rm::kChunkLastOfFrame;
            lastHead = used;
            m_packing[used] = static_cast<uint8_t>(head);
            m_packing[used + 1] = static_cast<uint8_t>(head >> 8);
            std::copy_n(entry->bytes, entry->length, m_packing.begin() + used + 2);
            used += rm::kChunkHeadSize + entry->length;
            newHorizon |= entry->newHorizon;
            ++m_payloadChunks;
            m_payloadBytes += entry->length;
            m_queue.PopPayload();
        }
        freeBuffers = m_queue.FreeCount();
    }
    if (used == 0) return false;
    m_packing[lastHead + 1] |= static_cast<uint8_t>(rm::kChunkLastInPacket >> 8);
    m_world->OnQueueSpace(freeBuffers);
    SendDataPacket(m_packing.data(), static_cast<int>(used), newHorizon);
    return true;
}

void CRmSenderEngine::SendDataPacket(const uint8_t* payload, int length, int newHorizon) {
    std::span<uint8_t> packet = m_encoder.EncodePayloadPacket(payload, length, newHorizon);
    if (packet.empty()) return;
    const uint16_t group = m_encoder.CurrentGroup();
    const int index = packet[10];
    SendPaced(packet);
    if (index + 1 < m_config.k) return;
    const int parity = static_cast<int>((m_config.repairFactor - 1) * m_config.k + 0.9);
    for (int i = 0; i < parity && m_world->Running(); ++i) {
        std::span<uint8_t> fec;
        if (!m_encoder.EncodeFECPacket(group, fec)) break;
        SendPaced(fec);
    }
}

void CRmSenderEngine::SendFlush() {
    if (!m_config.flush || m_encoder.GetCurrentGroupPacketIndex() >= m_config.k) return;
    ++m_flushPackets;
    const uint8_t flush[2] = {static_cast<uint8_t>(rm::kFlushChunk),
                              static_cast<uint8_t>(rm::kFlushChunk >> 8)};
    SendDataPacket(flush, sizeof flush, 0);
}

void CRmSenderEngine::SendRepairs(const RepairMap& repairs) {
    if (m_repairCallback != nullptr) {
        m_repairCallback->OnRepair(static_cast<uint32_t>(repairs.size()),
                                   static_cast<uint32_t>(m_encoder.WindowGroups()));
    }
    // Oldest group first, also across the 16-bit wrap.
    std::vector<std::pair<uint16_t, uint8_t>> ordered(repairs.begin(), repairs.end());
    const uint16_t current = m_encoder.CurrentGroup();
    std::sort(ordered.begin(), ordered.end(), [current](const auto& a, const auto& b) {
        return rm::SerialDiff(current, a.first) > rm::SerialDiff(current, b.first);
    });
    for (const auto& [group, count] : ordered) {
        for (int i = 0; i < count; ++i) {
            if (!m_world->Running()) return;
            std::span<uint8_t> packet;
            if (!m_encoder.EncodeFECPacket(group, packet) &&
                !m_encoder.GetRandomPacket(group, packet)) {
                break;  // left the window, or still filling
            }
            SendPaced(packet);
        }
    }
}

void CRmSenderEngine::SendPaced(std::span<uint8_t> packet) {
    rm::WriteFecSequence(packet, m_sequence++);
    if (m_transmitTime != 0) {
        const double elapsed = m_world->NowMs() - m_previousPacketTime;
        if (m_transmitTime < elapsed) {
            // Time lost waiting for a core, or for payloads, is owed back up to a short burst:
            // a sender already behind its rate keeps its core instead of pausing and queueing
            // for it again, and one back from idle runs at most kBurstMs ahead of the rate.
            constexpr double kBurstMs = 2;
            m_sleepDebt = std::max(m_sleepDebt - (elapsed - m_transmitTime),
                                   std::min(m_sleepDebt, -kBurstMs));
        } else {
            m_sleepDebt += m_transmitTime - elapsed;
            // Whole milliseconds only: a zero-length sleep would still cost the timer slack.
            const uint32_t pause = m_sleepDebt > 1 ? static_cast<uint32_t>(m_sleepDebt - 1) : 0;
            if (pause > 0) {
                const double before = m_world->NowMs();
                m_world->SleepMs(pause);
                m_sleepDebt -= m_world->NowMs() - before;
            }
        }
    }
    m_previousPacketTime = m_world->NowMs();
    m_transmitTime = packet.size() * 8 * 1000.0 / (CurrentRate() * 1024);
    if (m_world->SendData(packet)) {
        ++m_packetsSent;
        m_bytesSent = m_bytesSent + static_cast<double>(packet.size());
        m_rate.CountPacketSent();
    }
}

void CRmSenderEngine::OnLossReport(std::span<const uint8_t> datagram, double nowMs) {
    _RM_NAK_PACKET nak;
    if (!rm::ReadNak(datagram, nak)) {
        ++m_drops[static_cast<int>(Drop::kMalformedReport)];
        return;
    }
    if (nak.dwSessionId != m_config.session) {
        ++m_drops[static_cast<int>(Drop::kForeignReport)];
        return;
    }
    const uint32_t now = static_cast<uint32_t>(static_cast<uint64_t>(nowMs));
    CAutoLock lock(m_roundLock);
    m_rounds.AddSample(nak.wRound, now - nak.dwClock);
    if (nak.wRound != m_rounds.CurrentRound()) {
        ++m_drops[static_cast<int>(Drop::kOldRound)];
        return;
    }
    for (uint16_t i = 0; i < nak.wCount; ++i) {
        const RmNakEntry& entry = nak.entries[i];
        // A group never misses more than its k packets; a larger claim would only buy a
        // peer a flood of repairs.
        const int missing = std::min<int>(entry.missing, m_config.k);
        const int wanted =
            std::clamp(static_cast<int>(m_config.repairFactor * missing + 0.9), 0, 255);
        const uint8_t r = static_cast<uint8_t>(wanted);
        auto asked = m_roundMap.find(entry.group);
        if (asked == m_roundMap.end()) {
            m_roundMap[entry.group] = r;
            m_repairQueue[entry.group] = r;
        } else if (asked->second < r) {
            uint8_t& queued = m_repairQueue[entry.group];
            queued = static_cast<uint8_t>(std::min(255, queued + r - asked->second));
            asked->second = r;
        }
    }
}
