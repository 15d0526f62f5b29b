// CWhiteboardClient: the simulated student's whiteboard end, written from the packet formats.
// Fed the whiteboard start command, it reads the 40-byte network record and joins the
// whiteboard's network on its host: a communication layer on the first group (the teacher's
// commands and blocks come in, its own bundles leave as blocks) and a reliable-multicast
// receiver on the second (the class's bundles). Every packet it receives is kept in arrival
// order for the tests and handed to a listener when one is set. It numbers what it draws
// itself, keeps copies for lost-packet requests (code 9) and sends on the route its announced
// state calls for. For fault tests it can withhold one numbered packet, forge the packets'
// address or the block's source word, or overstate a thumbnail's length word.
//
// Made and driven from the test's (or the program's) thread; the reliable-multicast
// receiver's thread fills the journal; its own event thread answers the teacher's commands.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "Library/LibCommChannel/EventManager.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibWhiteboard/PacketListBuffer.h"
#include "Library/LibWhiteboard/PacketNumbering.h"
#include "Library/LibWhiteboard/WhiteboardNetworkParams.h"
#include "tools/sandbox/Sandbox.h"

class ICommunicationLayer;

class CWhiteboardClient final : public IEventManagerNotify, public IFrameAssembler::ICallback {
public:
    static constexpr uint64_t kStartWord = 0x8000000001000000ull;  // start | whiteboard
    static constexpr uint64_t kStopWord = 0x9000000001000000ull;   // with the stop bit
    static constexpr uint32_t kSentCopies = 4096;                  // kept for resending
    static constexpr uint32_t kAssemblerBytes = 4u << 20;          // frames in assembly

    enum class Origin { Multicast, Block };
    struct Received {
        Origin origin;
        std::vector<uint8_t> packet;
        std::chrono::steady_clock::time_point at;  // when its bundle arrived
    };

    // Hears every packet received, after the journal keeps it, on the receiving thread.
    using Listener = std::function<void(Origin, std::span<const uint8_t> packet)>;

    CWhiteboardClient(const sandbox::SandboxHost& host, uint32_t teacherAddress);
    ~CWhiteboardClient() override;
    CWhiteboardClient(const CWhiteboardClient&) = delete;
    CWhiteboardClient& operator=(const CWhiteboardClient&) = delete;

    // A command {u32 length, u64 word, parameters}; true when it was the whiteboard's start
    // (joined) or stop (left).
    bool OnCommand(std::span<const uint8_t> command);
    bool Join(const wb::WbNetworkParams& network);
    void Leave();
    bool Joined() { return Layer().Get() != nullptr; }
    // Groups the class's multicast keeps here for repair since the last join; 0 before one.
    uint32_t RepairWindowGroups() const { return m_windowGroups.load(); }

    // The state the teacher announced (WBAN), the student it names and whether co-drawing
    // was granted: in state 1 a granted student draws onto the class board (route 1), in
    // every other state onto its own board (route 0). When the teacher opens this student's
    // board in detail (3 or 9 naming it) the teacher restarts its numbering, so the client
    // numbers from 0 again. Drawing thread.
    void SetAnnouncedState(uint32_t state, uint32_t address, bool codraw);
    // Numbers the packets (own numbering, own address) and sends them as one bundle; false
    // before the session stamp is known (no bundle of the teacher seen yet) or on no network.
    bool Draw(std::vector<std::vector<uint8_t>> packets);
    // A thumbnail (kind 3) of the own board, sent during free drawing.
    bool SendThumbnail(std::span<const uint8_t> png);
    // Asks the teacher for the canvas state (CMD_NEED_FEEDBACK).
    bool AskFeedback(uint32_t requestBits);

    // Scripted faults.
    void WithholdPacketNo(uint32_t number) { m_withhold = number; }
    void ForgeIpAddress(uint32_t address) { m_forgedIp = address; }
    void ForgeBlockSource(uint32_t address) { m_forgedSource = address; }  // 0: own
    // The next thumbnail's length word claims `extra` bytes more than the PNG it carries.
    void OverstateNextThumbnail(uint32_t extra) { m_overstateThumbnail = extra; }

    // Null to stop; a call already under way may still finish after the change.
    void SetListener(Listener listener);

    uint32_t SessionStamp() const { return m_stamp.load(); }
    std::vector<Received> Journal();
    std::vector<uint32_t> LostPacketRequests();  // expected numbers of the code-9 requests
    size_t UndoCount();
    // Waits (bounded) until pred holds; pred runs without the journal's lock.
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit);

    void OnEventArrived(void* context) override;
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnFrame(const void* data, int length, uint32_t context) override;
    void OnIncompleteFrame(const void*, int, uint32_t) override {}

private:
    void DrainEvents();
    void HandleEvent(uint32_t code, std::span<const uint8_t> payload);
    void Resend(uint32_t fromPacketNo);
    bool SendBundle(const std::vector<std::vector<uint8_t>>& packets, uint32_t route);
    void Keep(Origin origin, std::span<const uint8_t> bundle);
    RefPtr<ICommunicationLayer> Layer();

    const sandbox::SandboxHost& m_host;
    const uint32_t m_teacher;
    RefPtr<IEventItemManager> m_events;
    std::mutex m_layerMutex;  // the pointer only: the event thread sends while a stop leaves
    RefPtr<ICommunicationLayer> m_layer;
    IReliableMulticastReceiver* m_receiver = nullptr;
    IFrameAssembler* m_assembler = nullptr;

    std::atomic<uint32_t> m_stamp{0};
    std::atomic<uint32_t> m_route{0};
    wb::CPacketNumbering m_numbering;  // the drawing thread's, under m_sent's lock
    bool m_inDetail = false;           // the drawing thread's
    CPacketListBuffer m_sent{kSentCopies};
    std::optional<uint32_t> m_withhold;
    std::optional<uint32_t> m_forgedIp;
    std::atomic<uint32_t> m_forgedSource{0};
    std::atomic<uint32_t> m_overstateThumbnail{0};
    std::atomic<uint32_t> m_windowGroups{0};

    std::mutex m_mutex;  // the journal, the listener and the drain flags
    std::condition_variable m_changed;
    std::vector<Received> m_journal;
    Listener m_listener;
    std::vector<uint32_t> m_lostRequests;
    size_t m_undos = 0;
    bool m_eventsWaiting = false;
    bool m_stopping = false;
    std::thread m_drainer;
};
