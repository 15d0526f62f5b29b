#include "tools/student-sim/WhiteboardClient.h"

#include <cstring>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/CommandReceiver.h"
#include "Library/LibBaseTrans/CommandTransaction.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibCommChannel/CommunicationLayer.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "tools/student-sim/FunctionCommand.h"

namespace {
constexpr uint32_t kEventRingBytes = 4u << 20;
constexpr uint32_t kCodrawState = 1;
constexpr uint32_t kDetailState = 3;       // free drawing, one board open in detail
constexpr uint32_t kEndedDetailState = 9;  // the same after free drawing ended
}  // namespace

CWhiteboardClient::CWhiteboardClient(const sandbox::SandboxHost& host, uint32_t teacherAddress)
    : m_host(host), m_teacher(teacherAddress) {
    m_events = RefPtr<IEventItemManager>::Adopt(CreateEventManager(kEventRingBytes));
    m_events->SetEventArrivedCallback(this, nullptr);
    m_drainer = std::thread([this] { DrainEvents(); });
}

CWhiteboardClient::~CWhiteboardClient() {
    Leave();
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }
    m_drainer.join();
    m_events->SetEventArrivedCallback(nullptr, nullptr);
}

bool CWhiteboardClient::OnCommand(std::span<const uint8_t> command) {
    const auto head = FunctionCommand::Read(command);
    if (!head) return false;
    if (head->word == kStopWord || head->word == FunctionCommand::kStopEverythingWord) {
        Leave();  // the release, or "stop everything"
        return true;
    }
    wb::WbNetworkParams network;
    if (head->word != kStartWord || head->record.size() < wb::kNetworkParamsSize ||
        !wb::ReadNetworkParams(head->record.first(wb::kNetworkParamsSize), network))
        return false;
    return Join(network);
}

RefPtr<ICommunicationLayer> CWhiteboardClient::Layer() {
    std::lock_guard<std::mutex> hold(m_layerMutex);
    return m_layer;
}

bool CWhiteboardClient::Join(const wb::WbNetworkParams& network) {
    if (Joined()) return true;
    sandbox::ScopedHostNetns inside(m_host);
    auto layer = RefPtr<ICommunicationLayer>::Adopt(CreateCommunicationLayer(m_events.Get()));
    {
        auto handlers = RefPtr<IPacketHandlerManager>::Adopt(layer->GetPacketHandlerManager());
        for (CPacketHandler* handler :
             {static_cast<CPacketHandler*>(new CCommandPacketHandler(
                  layer.Get(), nullptr, [teacher = m_teacher] { return teacher; })),
              static_cast<CPacketHandler*>(new CBlockPacketHandler(layer.Get()))}) {
            handlers->AddPacketHandler(handler);
            handler->Release();
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_layerMutex);
        m_layer = layer;
    }
    const std::string local = m_host.address;
    const std::string group = wb::AddressText(network.bundleGroup);
    m_assembler = RMCreateFrameAssembler(kAssemblerBytes, this, 0);
    if (m_assembler) m_receiver = RMCreateReceiver(m_assembler->GetCallback(), 0);
    const bool up =
        layer->Startup(m_host.addressNetOrder, network.drawGroup, network.drawPort) == 1 &&
        m_receiver &&
        m_receiver->JoinSession(local.c_str(), group.c_str(), network.bundlePort, network.kbps,
                                network.windowSeconds, network.payloadSize, network.groupSize);
    if (!up) Leave();
    m_windowGroups = up ? m_receiver->GetWindowGroupCount() : 0;
    return up;
}

void CWhiteboardClient::Leave() {
    if (m_receiver) {
        m_receiver->LeaveSession();
        m_receiver->Release();
        m_receiver = nullptr;
    }
    if (m_assembler) {
        m_assembler->Release();
        m_assembler = nullptr;
    }
    RefPtr<ICommunicationLayer> layer;
    {
        std::lock_guard<std::mutex> hold(m_layerMutex);
        layer = std::move(m_layer);
    }
    if (layer) layer->Shutdown();
}

void CWhiteboardClient::SetAnnouncedState(uint32_t state, uint32_t address, bool codraw) {
    m_route = state == kCodrawState && codraw ? wb::kRouteCoDraw : wb::kRouteTeacher;
    const bool inDetail =
        (state == kDetailState || state == kEndedDetailState) && address == m_host.addressNetOrder;
    if (inDetail && !m_inDetail) {
        CAutoLock hold(m_sent.GetLock());
        m_numbering.Reset();
    }
    m_inDetail = inDetail;
}

bool CWhiteboardClient::Draw(std::vector<std::vector<uint8_t>> packets) {
    std::vector<std::vector<uint8_t>> leaving;
    {
        CAutoLock hold(m_sent.GetLock());
        for (auto& packet : packets) {
            wb::PutWord(packet, wb::kOffIpAddress, m_forgedIp.value_or(m_host.addressNetOrder));
            wb::PutWord(packet, wb::kOffNumbered, 0);
            if (!m_numbering.Number(packet)) return false;
            m_sent.AddPacket(packet);
            if (m_withhold && wb::GetWord(packet, wb::kOffPacketNo) == *m_withhold) {
                m_withhold.reset();  // a gap, once; the copy answers the request
                continue;
            }
            leaving.push_back(std::move(packet));
        }
    }
    return SendBundle(leaving, m_route);
}

bool CWhiteboardClient::SendThumbnail(std::span<const uint8_t> png) {
    wb::ORVSB_PACKET header;
    header.dwKind = wb::PT_THUMBNAIL;
    header.dwCanvasId = wb::ORV_CANVAS_ID_STUDENT_VIWER;
    wb::WbThumbnail thumbnail;
    thumbnail.width = 32;
    thumbnail.height = 24;
    thumbnail.png = png;
    std::vector<std::vector<uint8_t>> one{wb::MakeThumbnail(header, thumbnail)};
    if (const uint32_t extra = m_overstateThumbnail.exchange(0))
        wb::PutWord(one.front(), wb::kOffType, static_cast<uint32_t>(png.size()) + extra);
    return Draw(std::move(one));
}

bool CWhiteboardClient::AskFeedback(uint32_t requestBits) {
    const RefPtr<ICommunicationLayer> layer = Layer();
    if (!layer) return false;
    const std::vector<uint8_t> command = wb::MakeNeedFeedbackCommand(requestBits);
    auto* transaction = new CCommandTransaction(layer.Get());
    const bool started =
        transaction->AddToTransactionManager() &&
        transaction->StartSendCommand(m_host.addressNetOrder, &m_teacher, 1, command.data(),
                                      static_cast<uint32_t>(command.size())) == 1;
    transaction->Release();
    return started;
}

bool CWhiteboardClient::SendBundle(const std::vector<std::vector<uint8_t>>& packets,
                                   uint32_t route) {
    const RefPtr<ICommunicationLayer> layer = Layer();
    if (!layer || packets.empty() || m_stamp == 0) return false;
    wb::WbBundleHeader header;
    header.sessionStamp = m_stamp;
    header.route = route;
    const std::vector<std::span<const uint8_t>> views(packets.begin(), packets.end());
    const std::vector<uint8_t> bundle = wb::MakeBundle(header, views);
    const uint32_t forged = m_forgedSource;
    auto* transaction = new CBlockSenderTransaction(layer.Get());
    const bool started =
        transaction->AddToTransactionManager() &&
        transaction->StartSendBlock(forged ? forged : m_host.addressNetOrder, m_teacher, 0,
                                    bundle.data(), static_cast<uint32_t>(bundle.size())) == 1;
    transaction->Release();
    return started;
}

void CWhiteboardClient::Resend(uint32_t fromPacketNo) {
    std::vector<std::vector<uint8_t>> again;
    {
        CAutoLock hold(m_sent.GetLock());
        for (const Packet_Info& info : m_sent.Packets()) {
            if (wb::GetWord(info.packet, wb::kOffPacketNo) >= fromPacketNo)
                again.push_back(info.packet);
        }
    }
    SendBundle(again, m_route);
}

void CWhiteboardClient::OnFrame(const void* data, int length, uint32_t) {
    if (!data || length <= 0) return;
    Keep(Origin::Multicast, {static_cast<const uint8_t*>(data), static_cast<size_t>(length)});
}

void CWhiteboardClient::Keep(Origin origin, std::span<const uint8_t> bundle) {
    wb::WbBundleView view;
    if (wb::ParseBundle(bundle, view) != wb::BundleCheck::Ok) return;
    if (origin == Origin::Multicast) m_stamp = view.header.sessionStamp;
    const auto now = std::chrono::steady_clock::now();
    Listener listener;
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        for (std::span<const uint8_t> packet : view.packets)
            m_journal.push_back({origin, {packet.begin(), packet.end()}, now});
        listener = m_listener;
        m_changed.notify_all();
    }
    // Outside the lock: the listener may read the journal.
    if (listener)
        for (std::span<const uint8_t> packet : view.packets) listener(origin, packet);
}

void CWhiteboardClient::SetListener(Listener listener) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_listener = std::move(listener);
}

void CWhiteboardClient::OnEventArrived(void*) {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_eventsWaiting = true;
    m_changed.notify_all();
}

void CWhiteboardClient::DrainEvents() {
    for (;;) {
        bool stopping = false;
        {
            std::unique_lock<std::mutex> hold(m_mutex);
            m_changed.wait(hold, [this] { return m_eventsWaiting || m_stopping; });
            m_eventsWaiting = false;
            stopping = m_stopping;
        }
        while (IEventItem* item = m_events->GetPendingEvent()) {
            const auto* bytes = static_cast<const uint8_t*>(item->GetData());
            const uint32_t total = item->GetLength();
            uint32_t code = 0, length = 0;
            std::vector<uint8_t> payload;
            if (bytes && total >= 8) {
                std::memcpy(&code, bytes, 4);
                std::memcpy(&length, bytes + 4, 4);
                if (length <= total - 8) payload.assign(bytes + 8, bytes + 8 + length);
            }
            m_events->RecycleEvent(item);
            HandleEvent(code, payload);
        }
        if (stopping) return;
    }
}

void CWhiteboardClient::HandleEvent(uint32_t code, std::span<const uint8_t> payload) {
    if (code == event_code::kBlockArrived) {
        BlockArrived block;
        if (TakeBlockArrived(payload.data(), static_cast<uint32_t>(payload.size()), block) &&
            block.sender == m_teacher)
            Keep(Origin::Block, block.block);
        return;
    }
    if (code != event_code::kCommandArrived || payload.size() < 4) return;
    uint32_t length = 0;
    std::memcpy(&length, payload.data(), 4);
    const std::span<const uint8_t> bytes = payload.subspan(4);
    wb::ORVSB_CMD command;
    if (length > bytes.size() ||
        wb::ParseCommand(bytes.first(length), command) != wb::CommandCheck::Ok)
        return;
    if (command.code == wb::CMD_NEED_LOST_PACKET) {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_lostRequests.push_back(command.expectedPacketNo);
            m_changed.notify_all();
        }
        Resend(command.expectedPacketNo);
    } else if (command.code == wb::CMD_UNDO) {
        std::lock_guard<std::mutex> hold(m_mutex);
        ++m_undos;
        m_changed.notify_all();
    }
}

std::vector<CWhiteboardClient::Received> CWhiteboardClient::Journal() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_journal;
}

std::vector<uint32_t> CWhiteboardClient::LostPacketRequests() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_lostRequests;
}

size_t CWhiteboardClient::UndoCount() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_undos;
}

bool CWhiteboardClient::WaitFor(const std::function<bool()>& pred,
                                std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(m_mutex);
    return m_changed.wait_for(hold, limit, [&] {
        hold.unlock();
        const bool done = pred();
        hold.lock();
        return done;
    });
}
