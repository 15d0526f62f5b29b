// CThumbnailTransaction: tells each logged-in student which thumbnails to send (its policy,
// repeated every 2 s until acknowledged), reassembles each student's JPEG from pieces of up to
// 1024 bytes into a buffer allocated once at login, reports every complete picture (event 4)
// and answers a student's end-of-picture question with the slots still missing.
//
// Owned by the teacher core. Member operations on the core's main thread, packets and the
// timer on the network thread; all under m_lock for their whole run, so a picture is reported
// exactly once. Assembly never allocates: each piece is copied once into place and the
// picture once into the event ring.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "Library/LibBaseTrans/ThumbnailPackets.h"
#include "Library/LibComm/CriticalSection.h"
#include "Library/LibCommChannel/CommunicationLayer.h"

struct tagTNAIL_CONTEXT {
    static constexpr uint32_t kCapacity = 307200;  // 300 slots of 1024 bytes
    static constexpr uint32_t kSlots = kCapacity / ThumbnailPiece::kSlotBytes;

    uint32_t studentAddress = 0;
    uint32_t policyVersion = 1;
    uint32_t acknowledgedVersion = 0;
    tagTNAIL_POLICY policy;
    uint32_t key = 0;
    uint32_t pictureLength = 0;
    uint32_t receivedBytes = 0;
    std::array<uint8_t, kSlots> slotArrived{};
    std::unique_ptr<uint8_t[]> picture;  // kCapacity bytes
};

class CThumbnailTransaction final : public CTransactionHandler {
public:
    static constexpr uint32_t kPolicyTimer = 0;
    static constexpr uint32_t kPolicyEveryMs = 2000;

    CThumbnailTransaction(ICommunicationLayer* layer, const _GUID* id);

    int AddStudent(uint32_t address);
    int DelStudent(uint32_t address);
    int StartStudent(uint32_t address);
    int StopStudent(uint32_t address);
    int SetStudentPolicy(uint32_t address, const tagTNAIL_POLICY* policy);
    void UpdatePolicy();

    const StandingDrops& Drops() const { return m_drops; }
    // Pictures complete but not reported because the event ring gave no room.
    uint64_t UnreportedPictures() const { return m_unreported; }

    void OnTimeout(uint32_t timerId) override;
    void OnSendComplete(const void*, uint32_t) override {}
    void OnReceiveComplete(const void* data, uint32_t length) override;

    void SendPolicyToMember(uint32_t address, const tagTNAIL_CONTEXT& context);
    void ReportThumbnailEvent(uint32_t address, const uint8_t* picture, uint32_t length);

private:
    ~CThumbnailTransaction() override = default;
    tagTNAIL_CONTEXT* Find(uint32_t address);
    void ProcessPiece(const ThumbnailPiece& piece);
    void ProcessEnd(const ThumbnailEnd& end);

    CCriticalSection m_lock;
    std::map<uint32_t, std::unique_ptr<tagTNAIL_CONTEXT>> m_students;
    StandingDrops m_drops;
    uint64_t m_unreported = 0;
};
