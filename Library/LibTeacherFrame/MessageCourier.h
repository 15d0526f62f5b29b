// MessageCourier: sends the teacher's kept messages over the command channel. Every send of a
// message to a student, the first and each one again when the student is heard, is its own
// command under the identifier the message keeps for that student, so students heard again
// together never share or contend for one, and never get one under a fresh identifier. A send
// whose identifier is still in use is left to that send's end. The end of each send comes back
// through `post` (the owner's queue) before it changes the record. Main queue only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibTeacherFrame/PendingMessages.h"

class MessageCourier {
public:
    using Target = std::pair<uint32_t, PendingMessages::Student>;  // address, student
    // Runs the given work later on the owner's queue (only while the owner lives).
    using Post = std::function<void(std::function<void()>)>;
    // A message's count of students that have not got it changed.
    using Delivered = std::function<void(uint64_t id, PendingMessages::Status status)>;

    MessageCourier(Post post, Delivered delivered)
        : m_post(std::move(post)), m_delivered(std::move(delivered)) {}

    // The command channel and this side's address; null while there is none (sends are then
    // kept until the student is heard).
    void SetChannel(ICommunicationLayer* layer, uint32_t senderAddress);
    // The clock a message's keeping is measured on (ms); the steady clock unless set.
    void SetClock(std::function<uint64_t()> now) { m_now = std::move(now); }

    // Keeps the message for the targets (each student once) and sends it to each.
    uint64_t Send(std::span<const uint8_t> command, std::string text,
                  std::span<const Target> targets);
    // The student was heard at this address: what is kept for it goes again.
    void Heard(uint32_t address, const PendingMessages::Student& student);

    const PendingMessages& Kept() const { return m_kept; }

private:
    void SendTo(uint64_t id, const Target& target);
    void Ended(uint64_t id, const PendingMessages::Student& student, bool acknowledged);

    Post m_post;
    Delivered m_delivered;
    std::function<uint64_t()> m_now;
    ICommunicationLayer* m_layer = nullptr;
    uint32_t m_senderAddress = 0;
    PendingMessages m_kept;
};
