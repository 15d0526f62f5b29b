#include "Library/LibFileCollect/FileSenderEngine.h"

#include <algorithm>
#include <cstring>

#include "Library/LibComm/Log.h"

using namespace filecast;

namespace {
constexpr unsigned kLogModule = 6;

unsigned long ProgressArgument(uint16_t entryIndex, uint32_t percent) {
    return static_cast<unsigned long>(entryIndex) | static_cast<unsigned long>(percent) << 16;
}
}  // namespace

bool CFileSenderEngine::Start(const CASTPROPARAMS& params, const uint32_t* members, uint32_t count,
                              uint32_t sessionId, double nowMs) {
    CastBlockSizes sizes;
    if (!ComputeCastBlockSizes(params, sizes) || count > kMaxMembers ||
        (count != 0 && members == nullptr)) {
        return false;
    }
    m_params = params;
    m_sizes = sizes;
    m_sessionId = sessionId;
    if (!m_block.Allocate(sizes.Largest())) return false;
    std::string folder(params.szSaveFolder, strnlen(params.szSaveFolder, kSaveFolderBytes));
    auto source = [fn = params.pfnGetAddFile, ctx = params.pGetAddFileContext](std::string& path,
                                                                               uint16_t& index) {
        return fn != nullptr && fn(path, index, ctx) == 1;
    };
    m_builder = std::make_unique<CCastBlockBuilder>(
        source, [this](uint16_t entry) { m_world.Post(CAST_OPEN_FAILED, entry); }, sessionId,
        params.nMode, folder, sizes, static_cast<uint32_t>(params.nBlocksInFlight));
    m_startMs = nowMs;
    m_endOfList = false;
    m_listExhausted = false;
    m_ahead = false;
    m_timeoutFired = false;
    m_ended = false;
    m_lastBlockSent = 0;
    CAutoLock hold(m_lock);
    m_members.clear();
    for (uint32_t i = 0; i < count; ++i) m_members[members[i]].heardMs = nowMs;
    m_furthest = 0;
    m_inFlight = 0;
    m_acknowledged = 0;
    m_entryEnds.clear();
    m_endsDelivered = 0;
    m_silent.clear();
    m_sentMarks.clear();
    m_entryStarts.clear();
    m_nextStartsEntry = true;
    return true;
}

bool CFileSenderEngine::CanSend() {
    if (m_ended || m_endOfList) return false;
    CAutoLock hold(m_lock);
    return m_inFlight < static_cast<uint32_t>(m_params.nBlocksInFlight);
}

bool CFileSenderEngine::Pump(double nowMs) {
    if (m_ended) return false;
    // The next block is read as soon as the buffer is free, even while the window is closed,
    // so the file's I/O overlaps the wait for the members' reports.
    if (!m_ahead && !m_listExhausted) {
        if (m_builder->Next(m_block.Bytes(), m_built)) {
            m_ahead = true;
            m_world.Post(CAST_ITEM_PROGRESS, ProgressArgument(m_built.entryIndex, m_built.percent));
        } else {
            m_listExhausted = true;
        }
    }
    if (CanSend()) {
        int result = 1;
        if (m_ahead) {
            const CastBuiltBlock& built = m_built;
            m_ahead = false;
            {
                CAutoLock hold(m_lock);
                ++m_inFlight;
                m_lastBlockSent = built.blockNo;
                if (m_nextStartsEntry) m_entryStarts[built.blockNo] = built.entryIndex;
                m_nextStartsEntry = built.lastOfEntry;
                if (built.lastOfEntry) {
                    m_entryEnds.push_back({built.blockNo, built.entryIndex, built.entryFailed});
                }
                m_sentMarks.push_back(
                    {built.blockNo, built.entryIndex,
                     static_cast<uint8_t>(built.lastOfEntry ? 100 : built.percent)});
            }
            result =
                m_world.SendBlock(std::span<const uint8_t>(m_block.Bytes().first(built.length)));
        } else {
            m_endOfList = true;
            result = m_world.SendFlushGroup();
        }
        if (result != 1) {
            if (result < 0) m_world.Post(CAST_SEND_FAILED, 0);
            End();
            return false;
        }
    }
    Posts posts;
    {
        CAutoLock hold(m_lock);
        if (m_inFlight == 0 && m_endOfList && !AwaitsLateMember(nowMs)) {
            posts.emplace_back(CAST_FINISHED, 0);
            End();
        } else if (!m_timeoutFired && nowMs - m_startMs > m_params.nJoinTimeoutMs) {
            m_timeoutFired = true;
            const size_t before = m_members.size();
            std::erase_if(m_members, [](const auto& item) { return !item.second.joined; });
            if (m_members.empty()) {
                posts.emplace_back(CAST_NO_MEMBER, 0);
                End();
            } else if (m_members.size() != before) {
                RemarkFurthest();
                CheckWindow(posts);
            }
        }
        if (!m_ended) DropSilent(nowMs, posts);
    }
    Flush(posts);
    return !m_ended;
}

void CFileSenderEngine::OnControlDatagram(std::span<const uint8_t> datagram, uint32_t sourceIp,
                                          double nowMs) {
    tagREPORTBASE report;
    Drop why = Drop::kCount;
    if (!ReadReport(datagram, report)) {
        why = Drop::kShort;
    } else if (report.dwSessionId != 0 && report.dwSessionId != m_sessionId) {
        why = Drop::kForeignSession;
    } else if (report.dwType != kReportJoined && report.dwType != kReportProgress &&
               !IsFailureReport(report.dwType)) {
        why = Drop::kType;
    }
    Posts posts;
    if (why == Drop::kCount) {
        CAutoLock hold(m_lock);
        auto member = m_members.find(report.dwMemberIp);
        const auto away = m_silent.find(report.dwMemberIp);
        if (member == m_members.end() && away != m_silent.end() && sourceIp == report.dwMemberIp) {
            // Heard again: it was away, not gone, and holds the window again from where it is.
            member = m_members.insert(m_silent.extract(away)).position;
        }
        if (member == m_members.end()) {
            why = Drop::kNotMember;
        } else if (sourceIp != report.dwMemberIp) {
            why = Drop::kForgedSource;  // only a member speaks for itself
        } else {
            member->second.heardMs = nowMs;
            if (!member->second.joined) {
                member->second.joined = true;
                posts.emplace_back(CAST_MEMBER_JOINED, report.dwMemberIp);
            }
            // A member cannot have processed a block that was never sent.
            const uint32_t block = std::min(report.dwBlockNo, m_lastBlockSent);
            if (IsFailureReport(report.dwType)) {
                MemberFailed(report.dwMemberIp, member->second, report.dwBlockNo, posts);
            } else if (report.dwType == kReportProgress && block > member->second.highest) {
                // Each member's own outcome as soon as it is known, before the slowest's.
                const auto passed = std::upper_bound(
                    m_entryEnds.begin(), m_entryEnds.end(), member->second.highest,
                    [](uint32_t highest, const EntryEnd& end) { return highest < end.blockNo; });
                for (auto end = passed; end != m_entryEnds.end() && end->blockNo <= block; ++end)
                    if (!end->failed && member->second.failed.count(end->entryIndex) == 0)
                        posts.emplace_back(
                            CAST_MEMBER_ENTRY_DONE,
                            CastMemberProgressArgument({report.dwMemberIp, end->entryIndex, 100}));
                member->second.highest = block;
                MarkPassed(report.dwMemberIp, member->second, block, nowMs);
                PostMemberProgress(report.dwMemberIp, member->second, block, posts);
                CheckWindow(posts);
            }
        }
    }
    if (why != Drop::kCount) {
        if (m_drops[static_cast<size_t>(why)]++ == 0) {
            ORV_LOG(2, kLogModule, "file cast: report dropped, reason %d\n", static_cast<int>(why));
        }
        return;
    }
    m_world.SendEcho(datagram, report.dwMemberIp);
    Flush(posts);
}

bool CFileSenderEngine::MemberLeave(uint32_t memberIp) {
    if (memberIp == 0 || m_ended) return false;
    Posts posts;
    {
        CAutoLock hold(m_lock);
        m_silent.erase(memberIp);
        if (m_members.erase(memberIp) == 0) return false;
        RemarkFurthest();
        if (m_members.empty()) {
            // Nobody is left to report: the window would never open again.
            posts.emplace_back(CAST_NO_MEMBER, 0);
            End();
        } else {
            CheckWindow(posts);
        }
    }
    Flush(posts);
    return true;
}

void CFileSenderEngine::CheckSilence(double nowMs) {
    if (m_ended) return;
    Posts posts;
    {
        CAutoLock hold(m_lock);
        DropSilent(nowMs, posts);
    }
    Flush(posts);
}

void CFileSenderEngine::CheckWindow(Posts& posts) {
    if (m_members.empty()) return;
    uint32_t lowest = UINT32_MAX;
    for (const auto& [ip, member] : m_members) lowest = std::min(lowest, member.highest);
    if (lowest <= m_acknowledged) return;
    const uint32_t advance = lowest - m_acknowledged;
    m_acknowledged += advance;
    m_inFlight -= std::min(advance, m_inFlight);
    for (; m_endsDelivered < m_entryEnds.size() &&
           m_entryEnds[m_endsDelivered].blockNo <= m_acknowledged;
         ++m_endsDelivered) {
        // An entry with a file that could not be sent whole is never reported delivered.
        if (!m_entryEnds[m_endsDelivered].failed) {
            posts.emplace_back(CAST_ITEM_PROGRESS,
                               ProgressArgument(m_entryEnds[m_endsDelivered].entryIndex, 100));
        }
    }
    while (!m_sentMarks.empty() && m_sentMarks.front().blockNo <= m_acknowledged)
        m_sentMarks.pop_front();
}

void CFileSenderEngine::MarkPassed(uint32_t memberIp, Member& member, uint32_t block,
                                   double nowMs) {
    if (block > m_furthest) {
        m_furthest = block;
        for (auto& [ip, other] : m_members)
            if (ip != memberIp && other.highest < block && other.passedMs < 0)
                other.passedMs = nowMs;
    }
    member.passedMs = block < m_furthest ? nowMs : -1;
}

void CFileSenderEngine::RemarkFurthest() {
    m_furthest = 0;
    for (const auto& [ip, member] : m_members) m_furthest = std::max(m_furthest, member.highest);
    for (auto& [ip, member] : m_members)
        if (member.highest == m_furthest) member.passedMs = -1;
}

// Only one the others went past can be silent, so the furthest always stays: the cast goes on.
void CFileSenderEngine::DropSilent(double nowMs, Posts& posts) {
    const size_t before = m_members.size();
    for (auto item = m_members.begin(); item != m_members.end();) {
        const Member& member = item->second;
        if (member.passedMs < 0 ||
            nowMs - std::max(member.passedMs, member.heardMs) <= kSilentGraceMs) {
            ++item;
            continue;
        }
        posts.emplace_back(CAST_MEMBER_SILENT, item->first);
        auto node = m_members.extract(item++);
        if (node.mapped().joined) node.mapped().lateUntilMs = nowMs + kLateReportGraceMs;
        node.mapped().joined = false;  // its next report tells it joined again
        m_silent.insert(std::move(node));
    }
    if (m_members.size() == before) return;
    RemarkFurthest();
    CheckWindow(posts);
}

// Within its grace only: one heard again that never catches up (its failure reports repeat
// while it moves no further) must not hold the end for good.
bool CFileSenderEngine::AwaitsLateMember(double nowMs) const {
    for (const auto& [ip, member] : m_members)
        if (member.highest < m_lastBlockSent && member.lateUntilMs > nowMs) return true;
    for (const auto& [ip, member] : m_silent)
        if (member.lateUntilMs > nowMs) return true;
    return false;
}

// The entry the block belongs to is not at the member, whatever its progress says; told once.
void CFileSenderEngine::MemberFailed(uint32_t memberIp, Member& member, uint32_t blockNo,
                                     Posts& posts) {
    if (blockNo == 0 || blockNo > m_lastBlockSent) return;
    auto start = m_entryStarts.upper_bound(blockNo);
    if (start == m_entryStarts.begin()) return;
    const uint16_t entry = std::prev(start)->second;
    if (member.failed.insert(entry).second)
        posts.emplace_back(CAST_MEMBER_ENTRY_FAILED,
                           CastMemberProgressArgument({memberIp, entry, 0}));
}

void CFileSenderEngine::PostMemberProgress(uint32_t memberIp, const Member& member,
                                           uint32_t blockNo, Posts& posts) {
    // The marks run in block order; the member's block is the last one not beyond it.
    const auto after =
        std::upper_bound(m_sentMarks.begin(), m_sentMarks.end(), blockNo,
                         [](uint32_t block, const SentMark& mark) { return block < mark.blockNo; });
    if (after == m_sentMarks.begin()) return;
    const SentMark& mark = *std::prev(after);
    if (member.failed.count(mark.entryIndex) != 0) return;  // no share of what it cannot keep
    posts.emplace_back(CAST_MEMBER_PROGRESS,
                       CastMemberProgressArgument({memberIp, mark.entryIndex, mark.percent}));
}

void CFileSenderEngine::Flush(const Posts& posts) {
    for (const auto& [code, argument] : posts) m_world.Post(code, argument);
}

uint32_t CFileSenderEngine::Acknowledged() {
    CAutoLock hold(m_lock);
    return m_acknowledged;
}

uint32_t CFileSenderEngine::InFlight() {
    CAutoLock hold(m_lock);
    return m_inFlight;
}

size_t CFileSenderEngine::MemberCount() {
    CAutoLock hold(m_lock);
    return m_members.size();
}
