#include "Library/LibWhiteboard/WBServerMainWork.h"

#include <cstring>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/PacketHeader.h"
#include "Library/LibBaseTrans/QueuedEvents.h"
#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibComm/Log.h"
#include "Library/LibCommChannel/RefPtr.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Library/LibOcNetworkDataModel/NotificationNames.h"
#include "Library/LibOcNetworkDataModel/WhiteboardParams.h"
#include "Library/LibWhiteboard/PacketNumbering.h"
#include "Library/LibWhiteboard/WhiteboardPacket.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Notification.h"

namespace {

constexpr unsigned kLogModule = 12;  // whiteboard engine
constexpr int kEventSelfPacket = 0;

fnd::Ref<WhiteboardServerPutFrame> FrameObject(uint32_t nDataType, std::span<const uint8_t> frame,
                                               uint32_t address) {
    auto object = fnd::make<WhiteboardServerPutFrame>();
    object->initWithBufferSize(frame.data(), static_cast<uint32_t>(frame.size()));
    object->setNDataType(nDataType);
    object->setDwAddress(address);
    return object;
}

void PostFrame(const fnd::Ref<WhiteboardServerPutFrame>& object) {
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        notification_name::kWhiteboardPutFrame, nullptr,
        fnd::Dictionary{{"frameinfo", fnd::Value(object)}});
}

}  // namespace

WhiteboardServerWorld WhiteboardServerWorld::Real() {
    WhiteboardServerWorld w;
    w.createEventManager = [](uint32_t size) { return CreateEventManager(size); };
    w.createLayer = [](IEventItemManager* events) { return CreateCommunicationLayer(events); };
    w.createSender = [] { return RMCreateSender(); };
    w.createAssembler = [](uint32_t size, IFrameAssembler::ICallback* cb) {
        return RMCreateFrameAssembler(size, cb, 0);
    };
    w.createReceiver = [](IReliableMulticastReceiver::ICallback* cb) {
        return RMCreateReceiver(cb, 0);
    };
    return w;
}

WBServerMainWork* WBServerMainWork::GetWbServerMainWorkInstance() {
    // Lives until the process ends, as its views expect.
    static WBServerMainWork* instance = new WBServerMainWork(WhiteboardServerWorld::Real());
    return instance;
}

WBServerMainWork::WBServerMainWork(WhiteboardServerWorld world)
    : EventNotificationCenter(kWhiteboardServerEvents.data(),
                              static_cast<int>(kWhiteboardServerEvents.size())),
      m_world(std::move(world)),
      m_receiveQueue([this](std::span<const uint8_t> frame) { DeliverFrame(frame); }) {
    m_sendQueue.SetSelfPacketSink([this](std::span<const uint8_t> p) { SelfPacket(p); });
}

WBServerMainWork::~WBServerMainWork() {
    UninitWhiteBoard();
    *m_alive = nullptr;
}

int WBServerMainWork::CreateWhiteBoard(const WBSERVER_PARAM& param) {
    m_param = param;
    m_callback = param.callback;
    m_localAddress = param.localAddress;
    return 1;
}

int WBServerMainWork::CreateWhiteBoard(const WhiteboardServerParam& core) {
    static_assert(kWhiteboardRecordSize == wb::kNetworkParamsSize);
    WBSERVER_PARAM param;
    param.callback = core.callback;
    param.teacherName = core.ownerName;
    param.localAddress = core.localAddress;
    param.teacherLayer = core.layer;
    param.network = core.startRecord;
    return CreateWhiteBoard(param);
}

uint32_t WBServerMainWork::State() const { return m_transaction ? m_transaction->GetState() : 0; }

int WBServerMainWork::StartWhiteBoard(const uint32_t* addresses, int count) {
    if (!m_callback) return 0;
    TakeNewSessionStamp();
    m_members.clear();
    m_handlers.clear();
    std::vector<uint32_t> joined;
    for (int i = 0; addresses && i < count; ++i) {
        WhiteboardMember member;
        if (!m_callback->FindMemberByIp(addresses[i], member) || !member.view.IsLoggedIn())
            continue;
        m_members.push_back(member);
        m_handlers[addresses[i]] =
            std::make_unique<CStuPacketHandler>(addresses[i], this, &m_graphIds.ClassCounters());
        joined.push_back(addresses[i]);
    }
    if (m_members.empty()) return 0;
    const WhiteboardMembers list{joined.data(), static_cast<uint32_t>(joined.size())};
    m_callback->WhiteBoardNotify(IWhiteBoardServerCallback::kNotifyStart, m_param.network.data(),
                                 &list);
    m_started = true;
    const int up = StartUpNetWork();
    // A sharing server without a send thread would never drain its queue.
    if (!up) m_started = false;
    return up;
}

int WBServerMainWork::StartUpNetWork() {
    if (!wb::ReadNetworkParams(m_param.network, m_network) || !m_param.teacherLayer) {
        ORV_LOG(2, kLogModule, "StartUpNetWork: unusable network record");
        DestroyNetWork();
        return 0;
    }
    m_events = m_world.createEventManager(kEventRingBytes);
    if (!m_events) return DestroyNetWork(), 0;
    m_events->SetEventArrivedCallback(this, nullptr);
    m_layer = m_world.createLayer(m_events);
    if (!m_layer || !m_layer->Startup(m_localAddress, m_network.drawGroup, m_network.drawPort))
        return DestroyNetWork(), 0;
    m_commandHandler = new CCommandPacketHandler(m_layer);
    m_blockHandler = new CBlockPacketHandler(m_layer);
    {
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(m_layer->GetPacketHandlerManager());
        handlers->AddPacketHandler(m_commandHandler);
        handlers->AddPacketHandler(m_blockHandler);
    }
    std::vector<MemberView> views;
    for (const WhiteboardMember& m : m_members) views.push_back(m.view);
    m_transaction = new CWhiteboardTransaction(m_param.teacherLayer, &standing_guid::kWhiteboard);
    if (!m_transaction->AddToTransactionManager()) return DestroyNetWork(), 0;
    m_transaction->Start(m_localAddress, static_cast<int>(views.size()), views.data());
    m_transaction->SetState(kStateSharing, 0, nullptr);

    const std::string local = wb::AddressText(m_localAddress);
    const std::string group = wb::AddressText(m_network.bundleGroup);
    m_sender = m_world.createSender();
    if (!m_sender ||
        !m_sender->JoinSession(local.c_str(), group.c_str(), m_network.bundlePort, m_network.kbps,
                               m_network.windowSeconds, 1, 0, m_network.redundancy,
                               m_network.payloadSize, m_network.groupSize, 0))
        return DestroyNetWork(), 0;
    m_sendQueue.SetSender(m_sender);
    m_assembler = m_world.createAssembler(kAssemblerBytes, this);
    if (!m_assembler) return DestroyNetWork(), 0;
    m_receiver = m_world.createReceiver(m_assembler->GetCallback());
    if (!m_receiver || !m_receiver->JoinSession(local.c_str(), group.c_str(), m_network.bundlePort,
                                                m_network.kbps, m_network.windowSeconds,
                                                m_network.payloadSize, m_network.groupSize))
        return DestroyNetWork(), 0;
    if (!m_sendQueue.StartThread(m_localAddress)) return DestroyNetWork(), 0;
    ORV_LOG(2, kLogModule, "Create Network success");
    return 1;
}

int WBServerMainWork::DestroyNetWork() {
    ORV_LOG(2, kLogModule, "DestroyNetWork 1");
    m_sendQueue.StopThread();
    ORV_LOG(2, kLogModule, "DestroyNetWork 2");
    if (m_transaction) {
        m_transaction->Stop();
        if (m_param.teacherLayer) {
            auto manager =
                RefPtr<ITransactionManager>::Adopt(m_param.teacherLayer->GetTransactionManager());
            manager->DeleteTransaction(m_transaction->GetID());
        }
        m_transaction->Release();
        m_transaction = nullptr;
    }
    ORV_LOG(2, kLogModule, "DestroyNetWork 3");
    m_receiveQueue.Close();  // a receiver waiting for room gives up
    if (m_receiver) {
        m_receiver->LeaveSession();
        m_receiver->Release();
        m_receiver = nullptr;
    }
    if (m_assembler) {
        m_assembler->Release();
        m_assembler = nullptr;
    }
    m_sendQueue.SetSender(nullptr);
    if (m_sender) {
        m_sender->LeaveSession();
        m_sender->Release();
        m_sender = nullptr;
    }
    ORV_LOG(2, kLogModule, "DestroyNetWork 4");
    if (m_layer) {
        m_layer->Shutdown();
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(m_layer->GetPacketHandlerManager());
        if (m_commandHandler) handlers->DeletePacketHandler(m_commandHandler->GetPacketMagic());
        if (m_blockHandler) handlers->DeletePacketHandler(m_blockHandler->GetPacketMagic());
    }
    if (m_commandHandler) m_commandHandler->Release();
    if (m_blockHandler) m_blockHandler->Release();
    m_commandHandler = nullptr;
    m_blockHandler = nullptr;
    if (m_layer) m_layer->Release();
    m_layer = nullptr;
    if (m_events) {
        DiscardQueuedEvents(*m_events);  // its producers are gone with the layer
        m_events->Release();
        m_events = nullptr;
    }
    m_receiveQueue.Clear();
    m_sendQueue.Clear();
    ORV_LOG(2, kLogModule, "Destroy Network success");
    return 1;
}

void WBServerMainWork::TakeNewSessionStamp() {
    m_sendQueue.SetSessionStamp(wb::NewSessionStamp(wb::SessionStampNow(), SessionStamp()));
}

int WBServerMainWork::StopWhiteBoard() {
    TakeNewSessionStamp();
    m_started = false;
    m_graphIds.ClassCounters().Reset();
    for (auto& [address, handler] : m_handlers) handler->ResetStuPacketHandle();
    m_handlers.clear();
    CloseIndividualSenders();
    m_members.clear();
    if (m_callback)
        m_callback->WhiteBoardNotify(IWhiteBoardServerCallback::kNotifyStop, nullptr, nullptr);
    return DestroyNetWork();
}

void WBServerMainWork::UninitWhiteBoard() {
    if (m_started) {
        StopWhiteBoard();
        m_sendQueue.ResetNumbering();
        m_graphIds.ResetCurrentGraphID();
    } else {
        DestroyNetWork();
    }
    m_callback = nullptr;
    m_localAddress = 0;
    m_started = false;
    m_graphIds.CommentCounters().Reset();
}

void WBServerMainWork::SendWhiteBoardData(std::span<const uint8_t> bytes) {
    ORV_LOG(2, kLogModule, "SendWhiteBoardData 1 cbFrame=%d", static_cast<int>(bytes.size()));
    wb::ORVSB_PACKET header;
    if (wb::CheckPacket(bytes, &header) != wb::PacketCheck::Ok) return;
    std::vector<uint8_t> packet(bytes.begin(), bytes.end());
    m_graphIds.Assign(packet, m_localAddress, State());
    if (m_started) {
        m_sendQueue.Enqueue(packet);
        return;
    }
    // Drawing alone: only graphics packets matter, and they never leave this machine.
    if (header.dwKind != wb::PT_GRAPH) return;
    if (header.bFinish == 1) {
        m_receiveQueue.PutLater(packet);  // the canvas is still sending it
        m_aloneNumbering.Reset();
        return;
    }
    if (wb::IsGraphStartType(header.dwType)) m_aloneNumbering.Reset();
    wb::PutWord(packet, wb::kOffNumbered, 0);
    m_aloneNumbering.Number(packet);  // order and number from the main thread's counters
    wb::PutWord(packet, wb::kOffNumbered, 0);
    NotifyEvent(kEventSelfPacket, static_cast<int>(packet.size()), packet.data());
}

void WBServerMainWork::SelfPacket(std::span<const uint8_t> packet) {
    if (m_transaction)
        NotifyEvent(kEventSelfPacket, static_cast<int>(packet.size()), packet.data());
}

void WBServerMainWork::OnFrame(const void* data, int length, uint32_t) {
    if (!data || length <= 0) return;
    m_receiveQueue.OnOwnBundle({static_cast<const uint8_t*>(data), static_cast<size_t>(length)},
                               m_localAddress);
}

void WBServerMainWork::DeliverFrame(std::span<const uint8_t> frame) {
    // On the main thread already: the board takes the frame in this turn.
    const uint32_t state = State();
    PostFrame(FrameObject(
        !m_transaction || state == kStateSharing ? kDataTypeClassBoard : kDataTypeStudentBoard,
        frame, 0));
}

void WBServerMainWork::PutFrameNotify(uint32_t nDataType, std::span<const uint8_t> frame,
                                      uint32_t address) {
    DispatchQueue::main().async(
        [object = FrameObject(nDataType, frame, address)] { PostFrame(object); });
}

void WBServerMainWork::OnEventArrived(void*) {
    std::weak_ptr<WBServerMainWork*> alive = m_alive;
    DispatchQueue::main().async([alive] {
        if (auto self = alive.lock(); self && *self) (*self)->ProcessEvents();
    });
}

void WBServerMainWork::ProcessEvents() {
    if (!m_events) return;
    while (IEventItem* item = m_events->GetPendingEvent()) {
        const auto* bytes = static_cast<const uint8_t*>(item->GetData());
        const uint32_t length = item->GetLength();
        if (bytes && length >= 8) {
            uint32_t code = 0, size = 0;
            std::memcpy(&code, bytes, 4);
            std::memcpy(&size, bytes + 4, 4);
            if (size <= length - 8) ProcessEvent(code, {bytes + 8, size});
        }
        m_events->RecycleEvent(item);
    }
}

void WBServerMainWork::SendStudentPackets(std::span<const uint8_t> packet, uint32_t length,
                                          uint32_t) {
    if (m_members.empty() || length > packet.size()) return;
    // To the class first: what the teacher's board sends on taking it goes out after it.
    m_sendQueue.Enqueue(packet.first(length));
    PutFrame(packet.first(length));
}

void WBServerMainWork::SendNeedLostPacketCmd(std::span<const uint8_t> command, uint32_t length,
                                             uint32_t studentAddress) {
    if (length > command.size()) return;
    SendReliableCommand(command.data(), length, studentAddress);
}

void WBServerMainWork::SendReliableCommand(const void* command, uint32_t length, uint32_t address) {
    if (!m_layer) return;
    auto* transaction = new CCommandTransaction(m_layer);
    if (transaction->AddToTransactionManager())
        transaction->StartSendCommand(m_localAddress, &address, 1, command, length);
    transaction->Release();
}

void WBServerMainWork::SendReliableCommand(const void* command, uint32_t length) {
    if (!m_layer) return;
    std::vector<uint32_t> addresses;
    for (const WhiteboardMember& m : m_members) addresses.push_back(m.view.Address());
    auto* transaction = new CCommandTransaction(m_layer);
    if (transaction->AddToTransactionManager())
        transaction->StartSendCommand(m_localAddress, addresses.data(),
                                      static_cast<int>(addresses.size()), command, length);
    transaction->Release();
}

void WBServerMainWork::SendReliableCommand(const void* command, uint32_t length, uint32_t address,
                                           bool all) {
    if (all)
        SendReliableCommand(command, length);
    else
        SendReliableCommand(command, length, address);
}
