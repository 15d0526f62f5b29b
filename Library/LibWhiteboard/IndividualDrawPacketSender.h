// CIndividualDrawPacketSender: one student's individually drawn board on the teacher side.
// It puts the student's packets in order under its own numbering (its CStuPacketHandler),
// shows each on the teacher's detail canvas and sends the board back out in bundles of
// kind 2. While no detail view is open each packet goes out at once in a bundle of its own
// and no copy is kept; while one is open (StartDetail) packets queue in up to 400 buffers
// and a detail thread bundles them. A full queue never drops: the caller sends the queued
// packets and the new one as one bundle at once. StopDetail never waits: the thread sends
// what is queued, ends, and the stop completes by a post back to the main queue.
//
// Owned by the whiteboard server. AddPacketToSender, StartDetail, StopDetail,
// CloseSendThread and the handler callbacks run on the main thread. The detail thread
// touches only the packet queue (under its section), the stamp, the address and the
// callback's SendIndividualDrawPackets, which is called on the detail thread or (a full
// queue, no detail) on the main thread, never on both at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "Library/LibComm/OrvDynamicBuffer.h"
#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/StuPacketHandler.h"

class CIndividualDrawPacketSender : public CStuPacketHandler::ICallback {
public:
    static constexpr int32_t kQueueBuffers = 400;
    static constexpr uint32_t kDataTypeGraphics = 2;   // nDataType of a packet in order
    static constexpr uint32_t kDataTypeThumbnail = 3;  // nDataType of a thumbnail

    class IIndividualDrawCallback {
    public:
        virtual ~IIndividualDrawCallback() = default;
        // Detail thread, or main thread while no detail thread sends.
        virtual void SendIndividualDrawPackets(std::span<const uint8_t> bundle, uint32_t length,
                                               uint32_t studentAddress) = 0;
        // Main thread.
        virtual void PutFrameToDetailCanvas(uint32_t nDataType, std::span<const uint8_t> packet,
                                            uint32_t length, uint32_t studentAddress) = 0;
        // Main thread.
        virtual void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                                           uint32_t studentAddress) = 0;
    };

    // whiteboardState: the server's state at creation, kept for the owner.
    CIndividualDrawPacketSender(uint32_t studentAddress, uint32_t whiteboardState,
                                uint32_t sessionStamp);
    ~CIndividualDrawPacketSender() override;
    CIndividualDrawPacketSender(const CIndividualDrawPacketSender&) = delete;
    CIndividualDrawPacketSender& operator=(const CIndividualDrawPacketSender&) = delete;

    void SetCallBack(IIndividualDrawCallback* callback) { m_callback = callback; }
    void AddPacketToSender(std::span<const uint8_t> packet, uint32_t length);

    // Starts the detail thread and restarts the student's numbering at packet 0. False when
    // a detail thread already accepts packets or the thread cannot start.
    bool StartDetail();
    // Returns at once. The detail thread sends what is queued and ends; then `stopped` runs
    // on the main queue. Without a detail thread `stopped` is posted straight away.
    void StopDetail(std::function<void()> stopped = {});
    // Ends the detail thread without sending what is queued, joins it and drops the queue.
    void CloseSendThread();
    bool IsDetailAccepting();

    // CStuPacketHandler::ICallback
    void SendStudentPackets(std::span<const uint8_t> packet, uint32_t length,
                            uint32_t studentAddress) override;
    void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                               uint32_t studentAddress) override;

    // One bundle of kind 2 holding the packets; empties the list.
    void SendCompressPacket(std::vector<Packet_Info>& packets, uint32_t total);

    CStuPacketHandler& Handler() { return m_handler; }
    uint32_t WhiteboardState() const { return m_whiteboardState; }
    size_t QueuedCount();
    uint64_t FullQueueFlushes() const { return m_fullQueueFlushes.load(); }  // any thread

    struct DetailThread;  // private to the implementation

private:
    static void RunDetail(CIndividualDrawPacketSender* owner, std::shared_ptr<DetailThread> detail);
    // Takes every queued packet under the queue's section. For a draining thread (`drainer`)
    // finding the queue empty, or another thread accepting, ends it: `ended` is set and an
    // empty queue is closed to new packets.
    std::vector<Packet_Info> TakeQueued(uint32_t& total, const DetailThread* drainer, bool& ended);
    void ForgetFinishedThreads();
    void SendAlone(std::span<const uint8_t> packet);

    uint32_t m_studentAddress;
    uint32_t m_whiteboardState;
    uint32_t m_sessionStamp;
    IIndividualDrawCallback* m_callback = nullptr;
    CStuPacketHandler m_handler;
    COrvDynamicBuffer m_queue;                        // its section also guards m_acceptingThread
    const DetailThread* m_acceptingThread = nullptr;  // the thread that sends what is queued
    size_t m_queuedCount = 0;
    std::mutex m_sendOrder;                  // held from taking a batch until it is sent
    std::shared_ptr<DetailThread> m_detail;  // the open detail's thread
    std::vector<std::shared_ptr<DetailThread>> m_threads;  // every thread not yet joined
    std::atomic<uint64_t> m_fullQueueFlushes{0};           // written on the main thread
};
