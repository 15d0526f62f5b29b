#include "Library/LibCloud/CommonUtils.h"

#include <cmath>

#include "Library/LibCloud/CloudMulticast.h"
#include "Library/LibOcUtils/Utilities.h"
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

// The count in the unit the size text chooses (KB, MB or GB from 1024 of the unit below).
double scaled(int64_t bytes) {
    double v = static_cast<double>(bytes) / 1024.0;
    for (int up = 0; up < 2 && v >= 1024; ++up) v /= 1024;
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

// The console's one size text, so the box's lists write sizes as its file lists do.
std::string CommonUtils::getSizeStrWithByte(int64_t bytes) {
    return Utilities::formatFileSize(bytes);
}

double CommonUtils::unitConversionWithByte(int64_t bytes) {
    return bytes < 1024 ? static_cast<double>(bytes) : scaled(bytes);
}

std::string CommonUtils::maxTwoBitAfterPoint(double value) {
    return Utilities::formatFileSize(std::llround(value * 1024));
}
