#include "Library/LibCloud/CommonUtils.h"

#include <cmath>
#include <cstdio>

#include "Library/LibCloud/CloudMulticast.h"
#include "Platform/Foundation/UserDefaults.h"

namespace {

constexpr const char* kIpAddrKey = "IpAddr";
constexpr const char* kDemoServerKey = "DemoServer";
constexpr const char* kWhiteListKey = "whiteList";
constexpr const char* kBlackListKey = "blackList";
constexpr const char* kListArchiveKey = "list";

// A list archives as one keyed record holding the array of entries.
class WebsiteListArchive : public NSObject, public NSCoding {
public:
    std::vector<fnd::Ref<ListData>> items;

    void encodeWithCoder(NSCoder& coder) const override {
        fnd::Array array;
        for (const auto& item : items) array.push_back(fnd::Value(fnd::Ref<NSObject>(item)));
        coder.encodeValueForKey(array, kListArchiveKey);
    }
    NSObject* initWithCoder(const NSCoder& coder) override {
        fnd::Value value = coder.decodeValueForKey(kListArchiveKey);
        if (!value.isArray()) return nullptr;
        for (const fnd::Value& v : value.toArray()) {
            if (ListData* item = v.object<ListData>()) items.push_back(fnd::Ref<ListData>(item));
        }
        return this;
    }
    static void registerClass() {
        ListData::registerArchiveClass();
        static const NSClass* registered = fnd::registerClass<WebsiteListArchive>("WebsiteList");
        (void)registered;
    }
};

// Size text of a value already scaled to its unit, rounded to hundredths first so that one rule
// decides every size of a list: no decimals when both are zero, one when only the second is,
// else two ("2.2 MB", "2.5 MB", "5.51 MB"; never "2.50 MB" beside "2.2 MB").
std::string formatSize(double v, const char* unit) {
    const long long hundredths = std::llround(v * 100);
    const long long whole = hundredths / 100, part = hundredths % 100;
    char text[64];
    if (part == 0) {
        snprintf(text, sizeof text, "%lld %s", whole, unit);
    } else if (part % 10 == 0) {
        snprintf(text, sizeof text, "%lld.%lld %s", whole, part / 10, unit);
    } else {
        snprintf(text, sizeof text, "%lld.%02lld %s", whole, part, unit);
    }
    return text;
}

double scaled(int64_t bytes, const char** unit) {
    double v = static_cast<double>(bytes) / 1024.0;
    *unit = "KB";
    if (v >= 1024) {
        v /= 1024;
        *unit = "MB";
        if (v >= 1024) {
            v /= 1024;
            *unit = "GB";
        }
    }
    return v;
}

}  // namespace

void CommonUtils::saveIpAddr(const OptText& address) {
    if (!address || address->empty() || getIpAddr() == address) return;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObjectForKey(*address, kIpAddrKey);
    defaults.synchronize();
}

OptText CommonUtils::getIpAddr() {
    return NSUserDefaults::standardUserDefaults().stringForKey(kIpAddrKey);
}

std::string CommonUtils::getDemoServer() {
    const OptText set = NSUserDefaults::standardUserDefaults().stringForKey(kDemoServerKey);
    return set && !set->empty() ? *set : std::string(kDefaultDemoServer);
}

bool CommonUtils::saveBoxInfoPassword(const OptText& hwid, const OptText& password) {
    if (!hwid || hwid->empty() || !password || password->empty()) return false;
    CloudProcess* boxes = CloudMulticast::getProcessObject();
    return boxes && boxes->SaveBoxPassword(*hwid, *password);
}

std::optional<std::map<std::string, std::string>> CommonUtils::getBoxInfo() {
    CloudProcess* boxes = CloudMulticast::getProcessObject();
    if (!boxes) return std::nullopt;
    auto passwords = boxes->GetBoxPasswords();
    if (passwords.empty()) return std::nullopt;
    return passwords;
}

void CommonUtils::saveWebsiteForKeyDataList(const std::string& key,
                                            const std::vector<fnd::Ref<ListData>>& list) {
    WebsiteListArchive::registerClass();
    auto archive = fnd::make<WebsiteListArchive>();
    archive->items = list;
    NSUserDefaults& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setObjectForKey(NSKeyedArchiver::archivedDataWithRootObject(archive.get()), key);
    defaults.synchronize();
}

std::vector<fnd::Ref<ListData>> CommonUtils::websitesForKey(const std::string& key) {
    WebsiteListArchive::registerClass();
    auto data = NSUserDefaults::standardUserDefaults().dataForKey(key);
    if (!data) return {};
    auto archive = fnd::cast<WebsiteListArchive>(NSKeyedUnarchiver::unarchiveObjectWithData(*data));
    return archive ? archive->items : std::vector<fnd::Ref<ListData>>{};
}

void CommonUtils::saveWebsiteForKeyNameUrl(const std::string& key, const OptText& name,
                                           const OptText& url) {
    if (!url || url->empty()) return;
    std::vector<fnd::Ref<ListData>> list = websitesForKey(key);
    for (const auto& item : list) {
        if (item->url == url) return;
    }
    auto entry = fnd::make<ListData>();
    entry->name = name;
    entry->url = url;
    list.push_back(entry);
    saveWebsiteForKeyDataList(key, list);
}

void CommonUtils::saveWhiteList(const std::vector<fnd::Ref<ListData>>& list) {
    saveWebsiteForKeyDataList(kWhiteListKey, list);
}
void CommonUtils::saveBlackList(const std::vector<fnd::Ref<ListData>>& list) {
    saveWebsiteForKeyDataList(kBlackListKey, list);
}
void CommonUtils::saveWhiteListUrl(const OptText& name, const OptText& url) {
    saveWebsiteForKeyNameUrl(kWhiteListKey, name, url);
}
void CommonUtils::saveBlackListUrl(const OptText& name, const OptText& url) {
    saveWebsiteForKeyNameUrl(kBlackListKey, name, url);
}

std::string CommonUtils::getSizeStrWithByte(int64_t bytes) {
    if (bytes <= 1023) return std::to_string(bytes) + " B";
    const char* unit = nullptr;
    const double v = scaled(bytes, &unit);
    return formatSize(v, unit);
}

double CommonUtils::unitConversionWithByte(int64_t bytes) {
    if (bytes < 1024) return static_cast<double>(bytes);
    const char* unit = nullptr;
    return scaled(bytes, &unit);
}

std::string CommonUtils::maxTwoBitAfterPoint(double value) { return formatSize(value, "KB"); }
