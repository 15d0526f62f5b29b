// WBServerMainWork: the teacher's whiteboard server. It runs its own network beside the
// core's: an event manager and a communication layer on the first whiteboard group (the
// students' commands and blocks), the reliable multicast on the second (the class's
// bundles, the teacher's own coming back), and the announcing transaction on the core's
// layer. The teacher's packets get graph ids and finish numbers here, are numbered and
// bundled by the send queue's thread, and the own finished ones reach the teacher's canvas
// through the receive queue in the order the class sees them.
//
// One per process (GetWbServerMainWorkInstance); tests build their own with a fake world.
// Every public operation runs on the main thread; OnFrame on the reliable-multicast
// receiver's thread; OnEventArrived on the communication layer's thread (it only posts).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibCommChannel/EventManager.h"
#include "Library/LibFrameServices/FunctionServices.h"
#include "Library/LibNET/RmInterfaces.h"
#include "Library/LibOcNetworkDataModel/EventNotificationCenter.h"
#include "Library/LibWhiteboard/IndividualDrawPacketSender.h"
#include "Library/LibWhiteboard/StuPacketHandler.h"
#include "Library/LibWhiteboard/TeacherGraphIds.h"
#include "Library/LibWhiteboard/WhiteboardReceiveQueue.h"
#include "Library/LibWhiteboard/WhiteboardSendQueue.h"
#include "Library/LibWhiteboard/WhiteboardServerCallback.h"

class CWhiteboardTransaction;
class CCommandPacketHandler;
class CBlockPacketHandler;

// How the server builds its network; the defaults are the real factories.
struct WhiteboardServerWorld {
    std::function<IEventItemManager*(uint32_t)> createEventManager;
    std::function<ICommunicationLayer*(IEventItemManager*)> createLayer;
    std::function<IReliableMulticastSender*()> createSender;
    std::function<IFrameAssembler*(uint32_t, IFrameAssembler::ICallback*)> createAssembler;
    std::function<IReliableMulticastReceiver*(IReliableMulticastReceiver::ICallback*)>
        createReceiver;
    static WhiteboardServerWorld Real();
};

class WBServerMainWork : public EventNotificationCenter,
                         public IWhiteboardEngine,
                         public IEventManagerNotify,
                         public IFrameAssembler::ICallback,
                         public CStuPacketHandler::ICallback,
                         public CIndividualDrawPacketSender::IIndividualDrawCallback {
public:
    static constexpr uint32_t kEventRingBytes = 0xA00000;  // 10 MiB
    static constexpr uint32_t kAssemblerBytes = 0xA00000;  // 10 MiB
    static constexpr uint32_t kDataTypeClassBoard = 1;
    static constexpr uint32_t kDataTypeStudentBoard = 2;
    static constexpr uint32_t kStateSharing = 1;

    static WBServerMainWork* GetWbServerMainWorkInstance();

    explicit WBServerMainWork(WhiteboardServerWorld world);
    ~WBServerMainWork() override;

    int CreateWhiteBoard(const WBSERVER_PARAM& param);
    // IWhiteboardEngine: the core's start and stop of the whiteboard function.
    int CreateWhiteBoard(const WhiteboardServerParam& param) override;
    int StartWhiteBoard(const uint32_t* addresses, int count);
    int StopWhiteBoard();
    void DestroyWhiteBoard() override { UninitWhiteBoard(); }
    // The core frees this member's record next: the member, its packet handler and its
    // individual sender go, and the announcements forget it.
    void RemoveMember(const MemberView& member) override;
    void UninitWhiteBoard();
    int StartUpNetWork();
    int DestroyNetWork();

    void SendWhiteBoardData(std::span<const uint8_t> packet);
    void SendReliableCommand(const void* command, uint32_t length, uint32_t address);
    void SendReliableCommand(const void* command, uint32_t length);
    void SendReliableCommand(const void* command, uint32_t length, uint32_t address, bool all);
    void ResetPacketNo() { m_graphIds.ClassCounters().Reset(); }
    CWhiteboardTransaction* getWhitebaordTransaction() { return m_transaction; }

    // The receive queue's entry for the students' relayed packets.
    void PutFrame(std::span<const uint8_t> packet) { m_receiveQueue.Put(packet); }
    // Posts "whiteboardputframe" with a copy of the bytes.
    static void PutFrameNotify(uint32_t nDataType, std::span<const uint8_t> frame,
                               uint32_t address);

    // Class modes and members (main thread).
    void SetStusCodraw(const uint32_t* addresses, int count, bool codraw);
    void StopCodraw();
    void StartFreeDraw();
    void StopFreeDraw();
    void SetStuDetail(uint32_t address, bool open);
    void StartDemo(uint32_t address);
    void StopDemo(uint32_t address);
    void StartComment(uint32_t address);
    void StopComment(uint32_t address);
    int AddMember(uint32_t address);
    // One network event record: code and payload.
    void ProcessEvent(uint32_t code, std::span<const uint8_t> payload);
    bool SendPacket(std::span<const uint8_t> data, uint32_t address);

    struct RouteDrops {
        uint64_t otherSession = 0;
        uint64_t badBundle = 0;
        uint64_t malformedPacket = 0;  // left out of its bundle by the packet check
        uint64_t noHandler = 0;
        uint64_t foreignPacket = 0;  // dwIpAddress not the block's sender
        uint64_t forgedSource = 0;   // block's source word not the address it came from
    };
    const RouteDrops& Drops() const { return m_drops; }
    uint32_t DetailAddress() const { return m_detailAddress; }

    bool IsStarted() const { return m_started; }
    uint32_t SessionStamp() const { return m_sendQueue.SessionStamp(); }
    size_t MemberCount() const { return m_members.size(); }
    CWhiteboardSendQueue& SendQueue() { return m_sendQueue; }

    // IEventManagerNotify
    void OnEventArrived(void* context) override;
    // IFrameAssembler::ICallback
    void OnNewSession(uint32_t, uint32_t) override {}
    void OnFrame(const void* data, int length, uint32_t context) override;
    void OnIncompleteFrame(const void*, int, uint32_t) override {}
    // CStuPacketHandler::ICallback
    void SendStudentPackets(std::span<const uint8_t> packet, uint32_t length,
                            uint32_t studentAddress) override;
    void SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                               uint32_t studentAddress) override;
    // CIndividualDrawPacketSender::IIndividualDrawCallback
    void SendIndividualDrawPackets(std::span<const uint8_t> bundle, uint32_t length,
                                   uint32_t studentAddress) override;
    void PutFrameToDetailCanvas(uint32_t nDataType, std::span<const uint8_t> packet,
                                uint32_t length, uint32_t studentAddress) override;

private:
    uint32_t State() const;
    // Bundles of the session before no longer match the new stamp.
    void TakeNewSessionStamp();
    void DeliverFrame(std::span<const uint8_t> frame);
    void ProcessEvents();
    void SelfPacket(std::span<const uint8_t> packet);
    void SetState(uint32_t state, uint32_t address);
    void CloseDetailState();
    void RouteBlock(uint32_t source, std::span<const uint8_t> block);
    void CloseIndividualSenders();

    WhiteboardServerWorld m_world;
    WBSERVER_PARAM m_param;
    IWhiteBoardServerCallback* m_callback = nullptr;
    uint32_t m_localAddress = 0;
    wb::WbNetworkParams m_network;

    IEventItemManager* m_events = nullptr;
    ICommunicationLayer* m_layer = nullptr;
    CCommandPacketHandler* m_commandHandler = nullptr;
    CBlockPacketHandler* m_blockHandler = nullptr;
    CWhiteboardTransaction* m_transaction = nullptr;
    IReliableMulticastSender* m_sender = nullptr;
    IReliableMulticastReceiver* m_receiver = nullptr;
    IFrameAssembler* m_assembler = nullptr;

    std::vector<WhiteboardMember> m_members;
    std::map<uint32_t, std::unique_ptr<CStuPacketHandler>> m_handlers;
    std::map<uint32_t, std::unique_ptr<CIndividualDrawPacketSender>> m_senders;
    uint32_t m_detailAddress = 0;
    RouteDrops m_drops;
    CTeacherGraphIds m_graphIds;
    wb::CPacketNumbering m_aloneNumbering;  // while not sharing, on the main thread
    CWhiteboardSendQueue m_sendQueue;
    CWhiteboardReceiveQueue m_receiveQueue;
    bool m_started = false;
    // Blocks posted to the main queue reach the server through this; null once it is gone.
    std::shared_ptr<WBServerMainWork*> m_alive = std::make_shared<WBServerMainWork*>(this);
};
