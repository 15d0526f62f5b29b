// The whiteboard server's class modes, late-comers and the routing of what students send.
// Main thread, except SendIndividualDrawPackets (an individual sender's detail thread too).
#include <algorithm>
#include <cstring>

#include "Library/LibBaseTrans/BlockReceiver.h"
#include "Library/LibBaseTrans/BlockSender.h"
#include "Library/LibBaseTrans/EventCodes.h"
#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibComm/Log.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"

namespace {

constexpr unsigned kLogModule = 12;  // whiteboard engine
constexpr int kEventRecvCmd = 3;

enum WhiteboardState : uint32_t {
    kFreeDraw = 2,
    kFreeDrawDetail = 3,
    kDemo = 4,
    kFreeDrawEnded = 8,
    kEndedDetail = 9,
    kComment = 10,
};

}  // namespace

void WBServerMainWork::SetState(uint32_t state, uint32_t address) {
    if (!m_transaction) return;
    WhiteboardMember member;
    const bool known = address != 0 && m_callback && m_callback->FindMemberByIp(address, member);
    m_transaction->SetState(state, address, known ? member.userName.data() : nullptr);
}

void WBServerMainWork::SetStusCodraw(const uint32_t* addresses, int count, bool codraw) {
    if (!addresses || count <= 0) return;
    ORV_LOG(2, kLogModule, "SetStusCodraw bCodraw=%d", codraw ? 1 : 0);
    if (!m_transaction || !m_callback) return;
    for (int i = 0; i < count; ++i) {
        WhiteboardMember member;
        const bool found = m_callback->FindMemberByIp(addresses[i], member);
        ORV_LOG(2, kLogModule, "SetStusCodraw pMemberInfo==NULL ? %d", found ? 0 : 1);
        if (found) m_transaction->SetMembersCodraw(&member.view, 1, codraw ? 1 : 0);
    }
}

void WBServerMainWork::StopCodraw() {
    if (!m_transaction || m_members.empty()) return;
    std::vector<MemberView> views;
    for (const WhiteboardMember& m : m_members) views.push_back(m.view);
    m_transaction->SetMembersCodraw(views.data(), static_cast<int>(views.size()), 0);
}

void WBServerMainWork::StartFreeDraw() {
    if (!m_started || m_members.empty()) return;
    for (const WhiteboardMember& m : m_members) {
        const uint32_t address = m.view.Address();
        if (m_senders.count(address)) continue;
        auto sender =
            std::make_unique<CIndividualDrawPacketSender>(address, State(), SessionStamp());
        sender->SetCallBack(this);
        m_senders[address] = std::move(sender);
    }
    SetState(kFreeDraw, 0);
}

void WBServerMainWork::StopFreeDraw() {
    const std::vector<uint8_t> undo = wb::MakeUndoCommand();
    for (const WhiteboardMember& m : m_members)
        SendReliableCommand(undo.data(), static_cast<uint32_t>(undo.size()), m.view.Address());
    SetState(kFreeDrawEnded, 0);
}

void WBServerMainWork::CloseDetailState() {
    const uint32_t state = State();
    if (state == kFreeDrawDetail) SetState(kFreeDraw, 0);
    if (state == kEndedDetail || state == kComment) SetState(kFreeDrawEnded, 0);
}

void WBServerMainWork::SetStuDetail(uint32_t address, bool open) {
    ORV_LOG(2, kLogModule, "SetStuDetail 0");
    auto it = m_senders.find(address);
    if (it == m_senders.end()) {
        if (!open) {
            CloseDetailState();
            m_detailAddress = 0;
        }
        ORV_LOG(2, kLogModule, "SetStuDetail 1");
        return;
    }
    if (open) {
        m_detailAddress = address;
        WhiteboardMember member;
        if (!m_callback || !m_callback->FindMemberByIp(address, member)) {
            ORV_LOG(2, kLogModule, "SetStuDetail 2");
            return;
        }
        it->second->StartDetail();
        const uint32_t state = State();
        const uint32_t next = state == kFreeDraw        ? kFreeDrawDetail
                              : state == kFreeDrawEnded ? kEndedDetail
                                                        : state;
        SetState(next, address);
    } else {
        CloseDetailState();
        m_detailAddress = 0;
        it->second->StopDetail();
    }
    ORV_LOG(2, kLogModule, "SetStuDetail 3");
}

void WBServerMainWork::StartDemo(uint32_t address) {
    WhiteboardMember member;
    if (m_callback && m_callback->FindMemberByIp(address, member)) SetState(kDemo, address);
}

void WBServerMainWork::StopDemo(uint32_t address) {
    WhiteboardMember member;
    if (m_callback && m_callback->FindMemberByIp(address, member))
        SetState(kFreeDrawDetail, address);
}

void WBServerMainWork::StartComment(uint32_t address) {
    ORV_LOG(2, kLogModule, "StartComment 1 dwCommentIp=%d", static_cast<int>(address));
    SetState(kComment, address);
    ORV_LOG(2, kLogModule, "StartComment 2 dwCommentIp=%d", static_cast<int>(address));
    m_graphIds.CommentCounters().Reset();
}

void WBServerMainWork::StopComment(uint32_t address) {
    WhiteboardMember member;
    const bool known = m_callback && m_callback->FindMemberByIp(address, member);
    SetState(kFreeDrawEnded, address);
    ORV_LOG(2, kLogModule, known ? "Stop Comment1" : "Stop Comment2");
    ORV_LOG(2, kLogModule, "Stop Comment3");
}

int WBServerMainWork::AddMember(uint32_t address) {
    if (!m_started) return 0;
    if (auto it = m_handlers.find(address); it != m_handlers.end()) {
        it->second->ResetStuPacketHandle();
        return 1;
    }
    WhiteboardMember member;
    if (!m_callback || !m_callback->FindMemberByIp(address, member)) return 0;
    m_members.push_back(member);
    m_handlers[address] =
        std::make_unique<CStuPacketHandler>(address, this, &m_graphIds.ClassCounters());
    if (m_transaction) {
        auto sender =
            std::make_unique<CIndividualDrawPacketSender>(address, State(), SessionStamp());
        sender->SetCallBack(this);
        m_senders[address] = std::move(sender);
        m_transaction->AddMember(member.view, nullptr);
        const uint32_t state = State();
        if (state == kFreeDraw || state == kFreeDrawDetail || state == kDemo)
            m_transaction->SetMembersCodraw(&member.view, 1, 1);
    }
    m_callback->WhiteBoardNotify(IWhiteBoardServerCallback::kNotifyLateComer,
                                 m_param.network.data(), &address);
    return 1;
}

void WBServerMainWork::RemoveMember(const MemberView& member) {
    if (m_transaction) m_transaction->RemoveMember(member);
    const auto it = std::find_if(m_members.begin(), m_members.end(),
                                 [&](const WhiteboardMember& m) { return m.view == member; });
    if (it == m_members.end()) return;
    const uint32_t address = member.Address();
    m_members.erase(it);
    if (auto handler = m_handlers.find(address); handler != m_handlers.end()) {
        handler->second->ResetStuPacketHandle();
        m_handlers.erase(handler);
    }
    if (auto sender = m_senders.find(address); sender != m_senders.end()) {
        if (m_detailAddress == address) {
            CloseDetailState();
            m_detailAddress = 0;
        }
        sender->second->CloseSendThread();
        m_senders.erase(sender);
    }
}

void WBServerMainWork::CloseIndividualSenders() {
    for (auto& [address, sender] : m_senders) sender->CloseSendThread();
    m_senders.clear();
    m_detailAddress = 0;
}

void WBServerMainWork::ProcessEvent(uint32_t code, std::span<const uint8_t> payload) {
    if (code == event_code::kBlockArrived) {
        BlockArrived arrived;  // owns the block from here, whatever happens to it
        if (!TakeBlockArrived(payload.data(), static_cast<uint32_t>(payload.size()), arrived))
            return;
        // The block's source word is the peer's claim; only the address its datagrams came
        // from is trusted, and the two must agree.
        if (arrived.sender == 0 || arrived.source != arrived.sender) {
            ++m_drops.forgedSource;
            return;
        }
        RouteBlock(arrived.sender, arrived.block);
        return;
    }
    if (code == event_code::kCommandArrived && payload.size() >= 4) {
        uint32_t length = 0;
        std::memcpy(&length, payload.data(), 4);
        const std::span<const uint8_t> command = payload.subspan(4);
        if (length > command.size() || length < wb::kNeedFeedbackCommandSize) return;
        wb::ORVSB_CMD parsed;
        if (wb::ParseCommand(command.first(length), parsed) != wb::CommandCheck::Ok ||
            parsed.code != wb::CMD_NEED_FEEDBACK)
            return;
        NotifyEvent(kEventRecvCmd, static_cast<int>(wb::kNeedFeedbackCommandSize), command.data());
    }
}

void WBServerMainWork::RouteBlock(uint32_t source, std::span<const uint8_t> block) {
    wb::WbBundleView view;
    const wb::BundleCheck check = wb::ParseBundle(block, view);
    for (const uint32_t left : view.dropped) m_drops.malformedPacket += left;
    if (check != wb::BundleCheck::Ok || view.packets.empty()) {
        ++m_drops.badBundle;
        return;
    }
    if (view.header.sessionStamp != SessionStamp()) {
        ++m_drops.otherSession;
        return;
    }
    // The handler is chosen by who sent the block, never by what its packets claim, and
    // every packet must name that sender: no student writes into another's stream.
    const bool codraw = view.header.route == wb::kRouteCoDraw;
    CStuPacketHandler* handler = nullptr;
    CIndividualDrawPacketSender* sender = nullptr;
    if (codraw) {
        if (auto it = m_handlers.find(source); it != m_handlers.end()) handler = it->second.get();
    } else if (auto it = m_senders.find(source); it != m_senders.end()) {
        sender = it->second.get();
    }
    for (std::span<const uint8_t> packet : view.packets) {
        if (wb::GetWord(packet, wb::kOffIpAddress) != source) {
            ++m_drops.foreignPacket;
            continue;
        }
        if (!handler && !sender) {
            ++m_drops.noHandler;
            continue;
        }
        if (codraw && wb::GetWord(packet, wb::kOffFinish) != 0)
            ORV_LOG(2, kLogModule,
                    "$$$$$$$$$$$$$$ WBServerMainWork::PutPacketToTheRespondStudent g_nFinishNo = "
                    "%d  $PPRSpPacket->nPacketNo=%d",
                    static_cast<int>(m_graphIds.ClassCounters().nFinishNo),
                    static_cast<int>(wb::GetWord(packet, wb::kOffPacketNo)));
        const auto length = static_cast<uint32_t>(packet.size());
        if (handler)
            handler->AddPacket(packet, length);
        else
            sender->AddPacketToSender(packet, length);
    }
}

void WBServerMainWork::SendIndividualDrawPackets(std::span<const uint8_t> bundle, uint32_t length,
                                                 uint32_t studentAddress) {
    if (length > bundle.size()) return;
    const uint32_t state = State();
    if (state == kFreeDraw || state == kFreeDrawDetail || state == kFreeDrawEnded ||
        state == kEndedDetail)
        SendPacket(bundle.first(length), studentAddress);
    else if (state == kDemo || state == kComment)
        m_sendQueue.SendBundle(bundle.first(length));
}

void WBServerMainWork::PutFrameToDetailCanvas(uint32_t nDataType, std::span<const uint8_t> packet,
                                              uint32_t length, uint32_t studentAddress) {
    ORV_LOG(2, kLogModule, "PutFrameToDetailCanvas  nDataType=%d", static_cast<int>(nDataType));
    if (length > packet.size()) return;
    PutFrameNotify(nDataType, packet.first(length), studentAddress);
}

bool WBServerMainWork::SendPacket(std::span<const uint8_t> data, uint32_t address) {
    ICommunicationLayer* layer = m_layer;
    if (!layer || data.empty()) return false;
    auto* transaction = new CBlockSenderTransaction(layer);
    bool started = false;
    if (transaction->AddToTransactionManager())
        started = transaction->StartSendBlock(m_localAddress, address, 0, data.data(),
                                              static_cast<uint32_t>(data.size())) == 1;
    transaction->Release();
    return started;
}
