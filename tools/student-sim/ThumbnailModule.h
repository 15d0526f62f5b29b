// The student's end of the thumbnails: acknowledges the teacher's policy (TNPL -> TNRT) and
// sends a picture in 1024-byte pieces (TNAL), then asks for the missing slots (TNED) every
// 200 ms and sends again what the teacher's answers (TNRS) list, until the teacher has the
// whole picture or 150 questions went unanswered.
#pragma once

#include <vector>

#include "Library/LibBaseTrans/ThumbnailPackets.h"
#include "tools/student-sim/SimModule.h"

class CThumbnailModule final : public CSimModule {
public:
    static constexpr uint32_t kAskTimer = 0;
    static constexpr uint32_t kAskEveryMs = 200;
    static constexpr int kMaxQuestions = 150;

    CThumbnailModule(ICommunicationLayer* layer, SimIdentity& identity, SimJournal& journal);

    // Starts sending a picture under a fresh key; the key.
    uint32_t SendPicture(std::vector<uint8_t> jpeg);
    bool PolicyEnabled();
    ThumbnailPolicyPacket Policy();
    bool PictureDelivered();  // the teacher answered complete for the current picture

    void OnTimeout(uint32_t timerId) override;

protected:
    void Handle(uint32_t type, std::span<const uint8_t> payload) override;

private:
    void SendSlot(uint32_t slot);
    void SendAll();
    void AskEnd();

    ThumbnailPolicyPacket m_policy;
    std::vector<uint8_t> m_picture;
    uint32_t m_key = 0;
    bool m_delivered = false;
    int m_questions = 0;
};
