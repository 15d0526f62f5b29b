#include "Library/LibFileCollect/FileCastMainWork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "Library/LibComm/ByteCursor.h"
#include "Library/LibComm/Log.h"
#include "Library/LibFileCollect/FileSender.h"
#include "Library/LibNET/OwnPorts.h"
#include "Library/LibOcNetworkDataModel/EventTables.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"

namespace {
// Event types of the distribution's table.
enum Event {
    kEvStart = 0,
    kEvStop = 1,
    kEvSendFailed = 2,
    kEvNoMember = 3,
    kEvOpenFailed = 4,
    kEvProgress = 5,
    kEvFinished = 6,
    kEvToast = 7,
    kEvEntryResult = 8,
    kEvMemberPercent = 9,
};
constexpr size_t kUuidPercentSize = 20;
constexpr size_t kToastSize = 68;
constexpr size_t kResultHeaderSize = 24;
constexpr size_t kMemberPercentSize = 24;
constexpr int32_t kPercentTaken = 0;
constexpr int32_t kPercentAcknowledged = 100;
constexpr int32_t kPercentDone = 200;
constexpr int32_t kPercentNotDelivered = -1;
constexpr int32_t kPercentOffLine = -1;  // a student's figure: it is no longer shown
constexpr int32_t kItemTaken = 1;
// Entry indexes travel as 16 bits in the sender's reports.
constexpr size_t kMaxItems = 0xFFFF;

class ProcessCastSession final : public ICastSessionControl {
public:
    int StartCastSessionPro(const CASTPROPARAMS* params, const uint32_t* members,
                            uint32_t count) override {
        return ::StartCastSessionPro(params, members, count);
    }
    void StopCastSessionPro() override { ::StopCastSessionPro(); }
    int CastMemberLeavePro(uint32_t memberIp) override { return ::CastMemberLeavePro(memberIp); }
};
}  // namespace

std::unique_ptr<ICastSessionControl> MakeProcessCastSession() {
    return std::make_unique<ProcessCastSession>();
}

FileCastMainWork::FileCastMainWork(const LIB_FILECAST_PARAMS& params,
                                   std::unique_ptr<ICastSessionControl> cast,
                                   CastRepeatGroup repeat)
    : EventNotificationCenter(kFileCastEvents.data(), static_cast<int>(kFileCastEvents.size())),
      m_params(params),
      m_cast(std::move(cast)),
      m_repeat(std::move(repeat)),
      m_alive(std::make_shared<FileCastMainWork*>(this)) {
    const uint32_t count = std::min(params.nMemberCount, filecast::kMaxMembers);
    if (params.pdwMemberIps != nullptr)
        m_members.assign(params.pdwMemberIps, params.pdwMemberIps + count);
    m_params.pdwMemberIps = m_members.data();
    m_params.nMemberCount = static_cast<uint32_t>(m_members.size());
    JNICTJNativeNotify(kEvStart, 0, nullptr);
}

FileCastMainWork::~FileCastMainWork() {
    UninitJNI();
    // Only now: the sender's thread, joined above, copies this in PostMessage.
    m_alive.reset();
}

void FileCastMainWork::Destroy() { UninitJNI(); }

void FileCastMainWork::UninitJNI() {
    if (m_uninitialised) return;
    m_uninitialised = true;
    if (m_running) StopCast();
    // An ended cast's session, still hearing late reports, goes with the distribution.
    if (m_sessionOpen) CloseSession();
    JNICTJNativeNotify(kEvStop, 0, nullptr);
    m_members.clear();
    m_params.pdwMemberIps = nullptr;
    m_params.nMemberCount = 0;
}

int FileCastMainWork::OnMemberLogout(uint32_t address) {
    m_back.erase(address);
    m_away.erase(address);
    if (IsRecipient(address)) m_absent.insert(address);
    LeaveRound(address);
    const int left = m_cast->CastMemberLeavePro(address);
    SettleDelivered(false);
    return left;
}

bool FileCastMainWork::OnMemberBack(uint32_t address) {
    if (!IsRecipient(address)) return false;
    m_absent.erase(address);
    if (m_running) m_back.insert(address);
    if (!m_running || m_round.Members().count(address) == 0) return true;
    // Its new program cannot pick up the old one's place in the cast, nor one found silent.
    const bool away = m_away.erase(address) != 0;
    if (LeaveRound(address) || away) m_cast->CastMemberLeavePro(address);
    SettleDelivered(false);
    if (!m_repeat.steer) return true;
    // Nor does it take the rest of it: it waits where nothing is cast until its repeat, so
    // what it holds is exactly what its outcome says.
    Steer({address}, !m_roundOnRepeat, true);
    return false;
}

bool FileCastMainWork::LeaveRound(uint32_t address) {
    if (!m_round.Leave(address)) return false;
    m_heldPercents.erase(address);
    const auto shown = m_lineEntry.find(address);
    if (shown == m_lineEntry.end()) return true;
    std::lock_guard lock(m_lock);
    // What it took whole stays; a share of what it will not finish goes.
    if (shown->second < m_items.size() && m_items[shown->second].holders.count(address) == 0)
        NotifyMemberPercent(shown->second, address, kPercentOffLine);
    m_lineEntry.erase(shown);
    return true;
}

void FileCastMainWork::Steer(const std::vector<uint32_t>& recipients, bool toRepeat, bool always) {
    if (!m_repeat.steer) return;
    std::vector<uint32_t> moving;
    for (uint32_t address : recipients)
        if (always || (m_onRepeat.count(address) != 0) != toRepeat) moving.push_back(address);
    if (moving.empty()) return;
    for (uint32_t address : moving)
        toRepeat ? static_cast<void>(m_onRepeat.insert(address))
                 : static_cast<void>(m_onRepeat.erase(address));
    m_repeat.steer(moving, toRepeat);
}

bool FileCastMainWork::IsRecipient(uint32_t address) const {
    return std::find(m_members.begin(), m_members.end(), address) != m_members.end();
}

void FileCastMainWork::SetOnToast(std::span<const unsigned short, 32> name, int stopAll) {
    uint8_t bytes[kToastSize];
    CByteWriter writer(bytes);
    writer.WriteU32(stopAll != 0 ? 1u : 0u);
    for (unsigned short unit : name) {
        const uint8_t pair[2] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)};
        writer.WriteBytes(pair, 2);
    }
    JNICTJNativeNotify(kEvToast, sizeof bytes, bytes);
}

void FileCastMainWork::ClearItems() {
    // The running sender counts on its list: a new list ends that cast first.
    if (m_running) StopCast();
    std::lock_guard lock(m_lock);
    m_items.clear();
}

void FileCastMainWork::AddItem(std::span<const uint8_t, 16> uuid, const std::string& name,
                               const std::string& path, uint64_t size, int count) {
    std::lock_guard lock(m_lock);
    if (m_items.size() >= kMaxItems) return;
    tagCASTLISTITEM item;
    std::memcpy(item.abId.data(), uuid.data(), item.abId.size());
    item.strName = name;
    item.strPath = path;
    item.llSize = size;
    item.nFileCount = count;
    item.nState = kReady;
    m_items.push_back(std::move(item));
}

void FileCastMainWork::StartCast() { StartOn(m_members, false); }

void FileCastMainWork::StartCastTo(std::span<const uint32_t> recipients) {
    StartOn(recipients, true);
}

void FileCastMainWork::StartOn(std::span<const uint32_t> recipients, bool repeatGroup) {
    if (m_running) return;
    // Only who is logged in now: the sender would wait its whole join time for the others.
    std::vector<uint32_t> members, absent;
    for (uint32_t address : recipients) {
        if (!IsRecipient(address) ||
            std::find(members.begin(), members.end(), address) != members.end() ||
            std::find(absent.begin(), absent.end(), address) != absent.end())
            continue;
        (m_absent.count(address) != 0 ? absent : members).push_back(address);
    }
    std::vector<size_t> order;
    {
        std::lock_guard lock(m_lock);
        for (size_t i = 0; i < m_items.size(); ++i) order.push_back(i);
    }
    m_back.clear();
    if (members.empty()) {
        m_running = true;  // so the stop below reports the entries
        StopCast();
        JNICTJNativeNotify(kEvNoMember, 0, nullptr);
        return;
    }
    StartRound(members, std::move(order), repeatGroup, absent);
}

void FileCastMainWork::StartRound(const std::vector<uint32_t>& members, std::vector<size_t> order,
                                  bool repeatGroup, const std::vector<uint32_t>& absent) {
    // Only this cast's members listen where it goes; whoever else was steered there follows
    // the distribution's own group, silent meanwhile.
    const bool onRepeat = repeatGroup && m_repeat.steer;
    if (onRepeat) {
        std::vector<uint32_t> others;
        for (uint32_t address : m_onRepeat)
            if (std::find(members.begin(), members.end(), address) == members.end())
                others.push_back(address);
        Steer(others, false);
    }
    Steer(members, onRepeat);
    m_roundOnRepeat = onRepeat;
    CASTPROPARAMS params;
    params.nMode = m_params.nMode;
    std::snprintf(params.szSaveFolder, sizeof params.szSaveFolder, "%s", "<FOLDER_USER>\\");
    params.pfnGetAddFile = &FileCastMainWork::GTGetAddFilePro;
    params.pGetAddFileContext = this;
    ApplyCastGroupBlock(params, onRepeat ? m_repeat.group : m_params.group);
    params.dwLocalIp = m_params.dwLocalIp;
    params.fRedundancy = 1.2f;
    params.nMessageId = static_cast<int32_t>(kReportMessage);
    params.pEventSink = this;
    params.pPathTranslator = this;
    {
        std::lock_guard lock(m_lock);
        m_running = true;
        m_current = -1;
        params.pSinkContext = ++m_roundId;
        for (size_t index : order) m_items[index].nState = kReady;
        m_order = std::move(order);
        m_taken = 0;
        // Until its reports pass an entry's end, a member is written as without it, so the
        // history is true whenever the console ends; an absent recipient stays without it.
        std::vector<uint32_t> without = members;
        without.insert(without.end(), absent.begin(), absent.end());
        for (size_t index : m_order) {
            m_items[index].failed.clear();
            m_items[index].missed.insert(absent.begin(), absent.end());
            PostResult(m_items[index].abId, {}, without);
        }
    }
    // The new session replaces the ended cast's: its late words are no longer heard.
    m_late.Clear();
    m_unsettled.clear();
    m_round.Start(members);
    m_memberPercentMs.clear();
    m_heldPercents.clear();
    m_lineEntry.clear();
    m_away.clear();
    ownports::ForgetRefused();
    m_sessionOpen = true;  // the start ends any session open before
    const int started =
        m_cast->StartCastSessionPro(&params, members.data(), static_cast<uint32_t>(members.size()));
    // The sender's reports reach the main queue only after this returns.
    m_lastPercentMs = NowMs();
    if (started != 0) return;
    // The teacher learns why, a repeat's own ports included (bound only as it starts).
    std::string why = onRepeat ? "The repeat of the file distribution could not start"
                               : "The file distribution's cast could not start";
    const ownports::RefusedBind refused = ownports::LastRefused();
    if (refused.port != 0)
        why += ": port " + std::to_string(refused.port) + ": " + std::strerror(refused.error);
    ORV_LOG(1, 6, "%s", why.c_str());
    if (m_repeat.warn) m_repeat.warn(why);
    // No sender runs: the start ends as a failed send does (entries back to ready with -1,
    // list emptied; the view keeps its entries and resubmits them), told once whether or not
    // the sender queued its own report before answering.
    StopCast();
    JNICTJNativeNotify(kEvSendFailed, 0, nullptr);
}

void FileCastMainWork::StopCast() { EndCast(false); }

void FileCastMainWork::EndCast(bool keepSession) {
    SettleDelivered(true);
    bool wasRunning;
    {
        std::lock_guard lock(m_lock);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].nState == kDelivered) continue;
            m_items[i].nState = kReady;
            PostPercent(i, kPercentNotDelivered);
        }
        m_current = -1;
        wasRunning = m_running;
    }
    // Not under the lock: the sender's thread may be waiting for it in the item source.
    if (wasRunning && !keepSession) CloseSession();
    std::lock_guard lock(m_lock);
    m_items.clear();
    m_order.clear();
    m_running = false;
    m_round.Start({});
    m_back.clear();
}

void FileCastMainWork::EndRound(int event) {
    SettleDelivered(true);
    std::vector<size_t> again;
    std::set<uint32_t> to;
    {
        std::lock_guard lock(m_lock);
        for (size_t index : m_order) {
            tagCASTLISTITEM& item = m_items[index];
            if (item.nState == kDelivered || item.openFailed) continue;
            // Undelivered: every member of this cast missed it but those that took it whole.
            for (uint32_t member : m_round.Members())
                if (item.holders.count(member) == 0) item.missed.insert(member);
        }
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i].openFailed) continue;
            bool wanted = false;
            for (uint32_t back : m_back) {
                if (m_items[i].missed.count(back) == 0) continue;
                to.insert(back);
                wanted = true;
            }
            if (wanted) again.push_back(i);
        }
        for (size_t index : again)
            if (m_items[index].nState != kDelivered) {
                const std::vector<uint32_t> without(m_items[index].missed.begin(),
                                                    m_items[index].missed.end());
                PostResult(m_items[index].abId, {}, without);
            }
    }
    if (again.empty()) {
        EndCast(RememberOwed());
        JNICTJNativeNotify(event, 0, nullptr);
        return;
    }
    {
        // Entries no returned member wants are done with, as at the end of a cast.
        std::lock_guard lock(m_lock);
        for (size_t i = 0; i < m_items.size(); ++i) {
            const bool repeated = std::find(again.begin(), again.end(), i) != again.end();
            if (repeated || m_items[i].nState == kDelivered || m_items[i].openFailed) continue;
            m_items[i].missed.clear();
            PostPercent(i, kPercentNotDelivered);
        }
    }
    m_back.clear();
    StartRound({to.begin(), to.end()}, std::move(again), true);
}

bool FileCastMainWork::RememberOwed() {
    std::lock_guard lock(m_lock);
    m_late.Start(m_roundId);
    for (size_t index : m_order) {
        const tagCASTLISTITEM& item = m_items[index];
        if (item.nState != kDelivered || item.openFailed) continue;
        // One that logged out since runs a new program, and one that could not place the
        // entry has said its last word of it.
        for (uint32_t member : m_round.Members())
            if (item.missed.count(member) != 0 && item.failed.count(member) == 0 &&
                m_absent.count(member) == 0)
                m_late.Owe(member, static_cast<uint16_t>(index), item.abId);
    }
    return !m_late.Empty();
}

void FileCastMainWork::LateEntryDone(unsigned long round, const CastMemberProgress& done) {
    const auto id = m_late.Settle(round, done.memberIp, done.entryIndex);
    if (!id) return;
    {
        std::lock_guard lock(m_lock);
        PostResult(*id, {done.memberIp}, {});
    }
    // Nothing left to hear: the ended cast's session goes.
    if (m_late.Empty()) CloseSession();
}

void FileCastMainWork::CloseSession() {
    m_sessionOpen = false;
    m_late.Clear();
    m_cast->StopCastSessionPro();
}

// One found silent, or heard again since and still short of the entry's end.
bool FileCastMainWork::AwaitsMember(const tagCASTLISTITEM& item) const {
    const auto lacks = [&](uint32_t member) {
        return item.holders.count(member) == 0 && item.failed.count(member) == 0;
    };
    for (uint32_t member : m_away)
        if (lacks(member)) return true;
    for (uint32_t member : m_round.Reached())
        if (lacks(member)) return true;
    return false;
}

void FileCastMainWork::SettleDelivered(bool atEnd) {
    std::lock_guard lock(m_lock);
    for (auto index = m_unsettled.begin(); index != m_unsettled.end();) {
        if (!atEnd && *index < m_items.size() && AwaitsMember(m_items[*index])) {
            ++index;
            continue;
        }
        if (*index < m_items.size()) PostPercent(*index, kPercentDone);
        index = m_unsettled.erase(index);
    }
}

void FileCastMainWork::Delivered(size_t index) {
    tagCASTLISTITEM& item = m_items[index];
    std::vector<uint32_t> reached, missing;
    for (uint32_t member : m_round.Reached())
        (item.failed.count(member) == 0 ? reached : missing).push_back(member);
    for (uint32_t member : m_round.Missing())
        if (item.holders.count(member) == 0) missing.push_back(member);
    for (uint32_t member : reached) {
        item.missed.erase(member);
        item.holders.insert(member);
    }
    item.missed.insert(missing.begin(), missing.end());
    PostResult(item.abId, reached, missing);
}

void FileCastMainWork::PostResult(const std::array<uint8_t, 16>& id,
                                  const std::vector<uint32_t>& reached,
                                  const std::vector<uint32_t>& missed) {
    std::vector<uint8_t> bytes(kResultHeaderSize + 4 * (reached.size() + missed.size()));
    CByteWriter writer(bytes);
    writer.WriteBytes(id.data(), id.size());
    writer.WriteU32(static_cast<uint32_t>(reached.size()));
    writer.WriteU32(static_cast<uint32_t>(missed.size()));
    for (const auto* list : {&reached, &missed})
        for (uint32_t address : *list) writer.WriteU32(address);
    JNICTJNativeNotify(kEvEntryResult, static_cast<int>(bytes.size()), bytes.data());
}

void FileCastMainWork::MemberEntryDone(const CastMemberProgress& done) {
    // Also from one that left since: its program took the whole entry before it went.
    if (m_round.Members().count(done.memberIp) == 0) return;
    {
        std::lock_guard lock(m_lock);
        if (done.entryIndex >= m_items.size()) return;
        tagCASTLISTITEM& item = m_items[done.entryIndex];
        if (item.failed.count(done.memberIp) != 0) return;
        item.holders.insert(done.memberIp);
        item.missed.erase(done.memberIp);
        PostResult(item.abId, {done.memberIp}, {});
    }
    PostMemberPercent(done);
    SettleDelivered(false);
}

// Whatever its reports passed, the member has no copy: it missed the entry, and is offered it
// again like any who missed it.
void FileCastMainWork::MemberEntryFailed(const CastMemberProgress& failed) {
    if (m_round.Members().count(failed.memberIp) == 0) return;
    std::lock_guard lock(m_lock);
    if (failed.entryIndex >= m_items.size()) return;
    tagCASTLISTITEM& item = m_items[failed.entryIndex];
    item.failed.insert(failed.memberIp);
    item.holders.erase(failed.memberIp);
    item.missed.insert(failed.memberIp);
    PostResult(item.abId, {}, {failed.memberIp});
    const auto held = m_heldPercents.find(failed.memberIp);
    if (held != m_heldPercents.end() && held->second.entryIndex == failed.entryIndex)
        m_heldPercents.erase(held);
    NotifyMemberPercent(failed.entryIndex, failed.memberIp, kPercentOffLine);
    SettleDelivered(false);
}

void FileCastMainWork::PostMemberPercent(const CastMemberProgress& progress) {
    if (!m_round.StillIn(progress.memberIp)) return;
    const int64_t now = NowMs();
    auto [last, fresh] = m_memberPercentMs.try_emplace(progress.memberIp, now);
    if (!fresh && progress.percent != 100 && now - last->second < kPercentIntervalMs) {
        // Held back, not dropped: a student whose reports pause would show an old share.
        m_heldPercents[progress.memberIp] = progress;
        if (!m_flushArmed) {
            m_flushArmed = true;
            std::weak_ptr<FileCastMainWork*> alive = m_alive;
            DispatchQueue::main().asyncAfter(kPercentIntervalMs / 1000.0, [alive] {
                if (auto self = alive.lock()) (*self)->FlushMemberPercents();
            });
        }
        return;
    }
    last->second = now;
    m_heldPercents.erase(progress.memberIp);
    std::lock_guard lock(m_lock);
    if (progress.entryIndex >= m_items.size()) return;
    m_lineEntry[progress.memberIp] = progress.entryIndex;
    NotifyMemberPercent(progress.entryIndex, progress.memberIp, progress.percent);
}

void FileCastMainWork::NotifyMemberPercent(size_t index, uint32_t member, int32_t percent) {
    uint8_t bytes[kMemberPercentSize];
    CByteWriter writer(bytes);
    writer.WriteBytes(m_items[index].abId.data(), m_items[index].abId.size());
    writer.WriteU32(member);
    writer.WriteU32(static_cast<uint32_t>(percent));
    JNICTJNativeNotify(kEvMemberPercent, sizeof bytes, bytes);
}

void FileCastMainWork::FlushMemberPercents() {
    m_flushArmed = false;
    const auto held = std::exchange(m_heldPercents, {});
    for (const auto& [member, progress] : held) {
        m_memberPercentMs.erase(member);  // due now
        PostMemberPercent(progress);
    }
}

bool FileCastMainWork::IsRunning() {
    std::lock_guard lock(m_lock);
    return !m_items.empty();
}

int FileCastMainWork::GTGetAddFilePro(std::string& path, uint16_t& itemIndex, void* context) {
    return context != nullptr
               ? static_cast<FileCastMainWork*>(context)->GetAddFilePro(path, itemIndex)
               : 0;
}

int FileCastMainWork::GetAddFilePro(std::string& path, uint16_t& itemIndex) {
    size_t index;
    unsigned long round;
    {
        std::lock_guard lock(m_lock);
        if (m_taken >= m_order.size() || m_order[m_taken] >= m_items.size()) {
            m_current = -1;
            return 0;
        }
        index = m_order[m_taken++];
        m_current = static_cast<int>(index);
        path = m_items[index].strPath;
        round = m_roundId;
    }
    itemIndex = static_cast<uint16_t>(index);
    PostMessage(round, kItemStateMessage, static_cast<uint32_t>(index),
                static_cast<unsigned long>(kItemTaken));
    return 1;
}

void FileCastMainWork::PostMessage(unsigned long context, uint32_t messageId, uint32_t code,
                                   unsigned long argument) {
    std::weak_ptr<FileCastMainWork*> alive = m_alive;
    DispatchQueue::main().async([alive, context, messageId, code, argument] {
        if (auto self = alive.lock())
            (*self)->JNIJTCPostMessageFeedback(context, messageId, code, argument);
    });
}

void FileCastMainWork::TranslateFilePath(const char*, char*) {}

void FileCastMainWork::JNIJTCPostMessageFeedback(unsigned long round, uint32_t messageId,
                                                 uint32_t code, unsigned long argument) {
    if (round != m_roundId || !m_running) {
        // Reports of a stopped cast (a failed start's own included, already told) are stale;
        // an ended cast's session speaks only of a member's late end.
        if (messageId == kReportMessage && code == CAST_MEMBER_ENTRY_DONE)
            LateEntryDone(round, ReadCastMemberProgress(argument));
        return;
    }
    if (messageId == kReportMessage)
        ProcessFileSendNotify(code, argument);
    else if (messageId == kItemStateMessage)
        ProcessUpdateItemState(code, static_cast<int32_t>(argument));
}

void FileCastMainWork::ProcessFileSendNotify(uint32_t code, unsigned long argument) {
    switch (code) {
        case CAST_SEND_FAILED:
            StopCast();
            JNICTJNativeNotify(kEvSendFailed, 0, nullptr);
            return;
        case CAST_NO_MEMBER:
            EndRound(kEvNoMember);
            return;
        case CAST_FINISHED:
            EndRound(kEvFinished);
            return;
        case CAST_MEMBER_JOINED:
            if (m_away.erase(static_cast<uint32_t>(argument)) != 0)
                m_round.Return(static_cast<uint32_t>(argument));
            m_round.Joined(static_cast<uint32_t>(argument));
            return;
        case CAST_MEMBER_PROGRESS:
            PostMemberPercent(ReadCastMemberProgress(argument));
            return;
        case CAST_MEMBER_ENTRY_DONE:
            MemberEntryDone(ReadCastMemberProgress(argument));
            return;
        case CAST_MEMBER_ENTRY_FAILED:
            MemberEntryFailed(ReadCastMemberProgress(argument));
            return;
        case CAST_MEMBER_SILENT:
            // Gone without a word: out of this cast as if it had logged out, unless it is heard
            // again while the cast runs.
            if (LeaveRound(static_cast<uint32_t>(argument)))
                m_away.insert(static_cast<uint32_t>(argument));
            return;
        default:
            break;
    }
    std::lock_guard lock(m_lock);
    switch (code) {
        case CAST_PERCENT: {
            if (argument > 100 || m_current < 0 || static_cast<size_t>(m_current) >= m_items.size())
                return;
            const int64_t now = NowMs();
            if (argument != 100 && now - m_lastPercentMs < kPercentIntervalMs) return;
            m_lastPercentMs = now;
            PostPercent(static_cast<size_t>(m_current), static_cast<int32_t>(argument));
            return;
        }
        case CAST_OPEN_FAILED:
            // The sender names the entry: its current index may have moved on already.
            if (argument < m_items.size()) {
                m_items[argument].openFailed = true;
                PostEntryEvent(kEvOpenFailed, argument, kPercentNotDelivered);
            }
            return;
        case CAST_ITEM_PROGRESS: {
            const size_t index = argument & 0xFFFF;
            const int32_t percent = static_cast<int32_t>((argument >> 16) & 0xFFFF);
            if (index >= m_items.size()) return;
            PostPercent(index, percent);
            if (percent == kPercentAcknowledged) {
                m_items[index].nState = kDelivered;
                Delivered(index);
                // Not final while the cast may still hear one without it: the end decides.
                if (AwaitsMember(m_items[index]))
                    m_unsettled.insert(index);
                else
                    PostPercent(index, kPercentDone);
            }
            return;
        }
        default:
            return;
    }
}

void FileCastMainWork::ProcessUpdateItemState(size_t index, int32_t state) {
    // The item source is the only poster of this message; delivery arrives as item progress.
    if (state == kItemTaken) ProcessUpdateItemPercent(index, kPercentTaken);
}

void FileCastMainWork::ProcessUpdateItemPercent(size_t index, int32_t percent) {
    std::lock_guard lock(m_lock);
    if (index < m_items.size()) PostPercent(index, percent);
}

void FileCastMainWork::PostPercent(size_t index, int32_t percent) {
    PostEntryEvent(kEvProgress, index, percent);
}

void FileCastMainWork::PostEntryEvent(int type, size_t index, int32_t percent) {
    uint8_t bytes[kUuidPercentSize];
    CByteWriter writer(bytes);
    writer.WriteBytes(m_items[index].abId.data(), m_items[index].abId.size());
    writer.WriteU32(static_cast<uint32_t>(percent));
    JNICTJNativeNotify(type, sizeof bytes, bytes);
}

void FileCastMainWork::JNICTJNativeNotify(int type, int length, const uint8_t* bytes) {
    std::lock_guard lock(m_lock);
    NotifyEvent(type, length, bytes);
}

int64_t FileCastMainWork::NowMs() const { return fnd::Clock::current().monoNow() / 1'000'000; }

bool FileCastFactory::CanBind(const FileCastLaunch& launch) {
    LIB_FILECAST_PARAMS params;
    if (ReadCastGroupBlock(launch.record, params.group) &&
        !CFileSender::PortsFree(launch.localAddress, params.group.wControlPort,
                                params.group.wDataPort))
        return false;
    // A repeat binds its own group's ports as it starts, long after this: a port held there
    // would end every repeat, so the distribution is refused for it as for its own.
    tagCASTGROUPBLOCK repeat;
    return !launch.steer || !ReadCastGroupBlock(launch.repeatRecord, repeat) ||
           CFileSender::PortsFree(launch.localAddress, repeat.wControlPort, repeat.wDataPort);
}

std::unique_ptr<IFileCastWork> FileCastFactory::CreateFileSender(const FileCastLaunch& launch) {
    LIB_FILECAST_PARAMS params;
    if (!ReadCastGroupBlock(launch.record, params.group)) return nullptr;
    params.dwLocalIp = launch.localAddress;
    params.nMode = launch.duplicateRule;
    params.pdwMemberIps = launch.recipients.data();
    params.nMemberCount = static_cast<uint32_t>(launch.recipients.size());
    CastRepeatGroup repeat;
    if (launch.steer && ReadCastGroupBlock(launch.repeatRecord, repeat.group))
        repeat.steer = launch.steer;
    repeat.warn = launch.warn;
    return std::make_unique<FileCastMainWork>(params, MakeProcessCastSession(), std::move(repeat));
}
