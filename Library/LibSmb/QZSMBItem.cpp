#include "Library/LibSmb/QZSMBItem.h"

#include "Library/LibSmb/SmbUrl.h"
#include "Platform/Foundation/String.h"

fnd::Ref<QZSMBItem> QZSMBItem::itemWithTypePathStat(int64_t type, std::string path,
                                                    std::optional<QZSMBItemStat> stat) {
    auto item = fnd::make<QZSMBItem>();
    item->m_type = type;
    item->m_path = std::move(path);
    item->m_stat = stat;
    return item;
}

void QZSMBItem::copyFromItem(const QZSMBItem& other) {
    m_type = other.m_type;
    m_path = other.m_path;
    m_stat = other.m_stat;
}

std::string QZSMBItem::name() const { return smb::decodePathComponent(smb::lastComponent(m_path)); }

std::string QZSMBItem::description() const {
    return fnd::stringWithFormat("<%@ type:%lld path:%@ size:%lld>", className(),
                                 static_cast<long long>(m_type), m_path,
                                 static_cast<long long>(m_stat ? m_stat->size : -1));
}

fnd::Ref<QZSMBDirectory> QZSMBDirectory::directoryWithTypePathStat(
    int64_t type, std::string path, std::optional<QZSMBItemStat> stat) {
    auto dir = fnd::make<QZSMBDirectory>();
    dir->m_type = type;
    dir->m_path = std::move(path);
    dir->m_stat = stat;
    return dir;
}

std::optional<QZSMBAuth> QZSMBAuth::authWithWorkgroupUsernamePassword(
    std::optional<std::string> workgroup, std::optional<std::string> username,
    std::optional<std::string> password) {
    if (!username || username->empty()) return std::nullopt;
    return QZSMBAuth{std::move(workgroup), std::move(username), std::move(password)};
}
