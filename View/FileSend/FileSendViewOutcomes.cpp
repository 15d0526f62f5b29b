// The page's view of who has each entry: a cast's outcome written to the entry's record, each
// student's percent while the entry is sent, the "sent to 3 of 4" text, and sending an entry
// again to those who missed it.
#include <algorithm>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcNetworkDataModel/ParamFields.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/Foundation/UUID.h"
#include "View/FileSend/FileSendView.h"

namespace {
// Names a missed text spells out before it counts the rest.
constexpr size_t kNamesShown = 3;

std::array<uint8_t, 6> macOf(const MemberInfo& member) {
    std::array<uint8_t, 6> mac{};
    std::copy_n(member.macAddress(), mac.size(), mac.begin());
    return mac;
}
}  // namespace

std::string FileSendView::outcomeText(const FileCastRecord& record) {
    // Only a sent entry has an outcome to tell; one being sent names everyone until each
    // takes it.
    if (record.state != kFileCastSubmitted || record.missed.empty() || record.recipients == 0)
        return {};
    const int64_t missed = static_cast<int64_t>(record.missed.size());
    std::string names;
    for (size_t i = 0; i < std::min(kNamesShown, record.missed.size()); ++i)
        names += (i == 0 ? "" : ", ") + textmarks::Isolated(record.missed[i].name);
    if (record.missed.size() > kNamesShown)
        names = oc::localizedFormat("frm_filecast_names_and_more", names,
                                    missed - static_cast<int64_t>(kNamesShown));
    return oc::localizedFormat("frm_filecast_sent_to_some",
                               std::max<int64_t>(0, record.recipients - missed), record.recipients,
                               names);
}

std::vector<std::string> FileSendView::missedOf(const FileSendViewItem& item) {
    std::vector<std::string> macs;
    if (item.customData.size() <= kDataMissed) return macs;
    const std::string text = item.customData[kDataMissed].toString();
    for (size_t from = 0; from < text.size();) {
        size_t end = text.find(',', from);
        if (end == std::string::npos) end = text.size();
        if (end > from) macs.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return macs;
}

std::vector<CastRecipient> FileSendView::recipientsOf(
    const std::vector<uint32_t>& addresses) const {
    std::vector<CastRecipient> recipients;
    auto classroom = m_classroom.lock();
    for (uint32_t address : addresses) {
        // Not in the class (any more): named by its address.
        const auto* b = reinterpret_cast<const uint8_t*>(&address);
        CastRecipient recipient{"000000000000",
                                fnd::stringWithFormat("%d.%d.%d.%d", b[0], b[1], b[2], b[3])};
        if (classroom)
            for (const auto& member : classroom->members())
                if (member->ipAddress() == address)
                    recipient = {MacText(macOf(*member)), member->defaultName()};
        recipients.push_back(std::move(recipient));
    }
    return recipients;
}

std::string FileSendView::memberProgressText(const std::string& uuid) const {
    const auto percents = m_memberPercents.find(uuid);
    if (percents == m_memberPercents.end()) return {};
    std::vector<std::pair<int64_t, std::string>> rows;
    for (const auto& [address, percent] : percents->second)
        rows.emplace_back(percent, recipientsOf({address}).front().name);
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const auto& [percent, name] : rows)
        text +=
            (text.empty() ? "" : " · ") +
            oc::localizedFormat("frm_filecast_member_percent", textmarks::Isolated(name), percent);
    return text;
}

void FileSendView::fileCastEntryResult(NSNotification* n) {
    const auto it = n->userInfo().find("CastEntryResult");
    const auto* result = it == n->userInfo().end() ? nullptr : it->second.object<CastEntryResult>();
    if (!result || !result->uuid()) return;
    const std::string uuid = result->uuid()->UUIDString();
    const auto reached = recipientsOf(result->reached());
    const auto missed = recipientsOf(result->missed());
    writeThenShow(uuid, [uuid, reached, missed](const FileCastHistory& records) {
        records.applyOutcome(uuid, reached, missed);
    });
}

void FileSendView::fileCastMemberPercent(NSNotification* n) {
    const auto it = n->userInfo().find("CastMemberPercent");
    const auto* p = it == n->userInfo().end() ? nullptr : it->second.object<CastMemberPercent>();
    if (!p || !p->uuid()) return;
    FileSendViewItem* entry = findEntry(p->uuid()->UUIDString());
    if (!entry || stateOf(*entry) == kFileCastOpenFailed) return;
    auto& percents = m_memberPercents[uuidOf(*entry)];
    // Below zero: the student left the cast without it, or could not place it.
    if (p->percent() < 0)
        percents.erase(p->memberIp());
    else
        percents[p->memberIp()] = std::min<int64_t>(p->percent(), 100);
    if (stateOf(*entry) == kFileCastSubmitted && !castRunning()) return;
    entry->desc = memberProgressText(uuidOf(*entry));
    m_scrollView->loadView();
}

std::optional<SubmitItem> FileSendView::submitItemOf(const FileSendViewItem& item) {
    if (item.customData.size() <= kDataCount) return std::nullopt;
    auto uuid = NSUUID::initWithUUIDString(uuidOf(item));
    if (!uuid) return std::nullopt;
    SubmitItem s;
    s.uuid = uuid->bytes();
    s.name = item.name;
    s.path = item.customData[kDataPath].toString();
    s.size = static_cast<uint64_t>(std::max<int64_t>(0, item.customData[kDataSize].toInt()));
    s.count = static_cast<int>(item.customData[kDataCount].toInt());
    return s;
}

void FileSendView::onItemResend(FileSendViewItem* item) {
    auto classroom = m_classroom.lock();
    if (!classroom || !item || castRunning()) return;
    const auto submit = submitItemOf(*item);
    const auto macs = missedOf(*item);
    Classroom::Members connected;
    for (const auto& member : classroom->members())
        if (member->bLoggedIn() &&
            std::find(macs.begin(), macs.end(), MacText(macOf(*member))) != macs.end())
            connected.push_back(member);
    if (!submit || connected.empty()) {
        EventMessageView::shareInstance()->showMessageWithType(
            oc::localizedText("frm_filecast_missed_offline"), EventMessageCornerToast);
        return;
    }
    classroom->startSubmitTo({*submit}, connected);
    updateBtnState();
}
