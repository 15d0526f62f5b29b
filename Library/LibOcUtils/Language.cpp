#include "Library/LibOcUtils/Language.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <mutex>

#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"
#include "Platform/Foundation/XmlText.h"

namespace {
constexpr unsigned kLogLevel = 3;
constexpr unsigned kLogModule = 10;
// The language file is a small table shipped with the build; a larger file is not ours.
constexpr size_t kMaxLanguageFileBytes = 4 * 1024 * 1024;
// A table nests three elements deep (resources, string-array, item).
constexpr int kMaxLanguageNesting = 8;

// The element's text when it has one and it is valid UTF-8.
std::optional<std::string> textOf(const TiXmlElement* e) {
    const char* text = e->GetText();
    if (!text || !fnd::isValidUTF8(text)) return std::nullopt;
    return std::string(text);
}

// The value of the element's first attribute, whatever its name.
std::optional<std::string> keyOf(const TiXmlElement* e) {
    const TiXmlAttribute* first = e->FirstAttribute();
    if (!first || !first->Value() || !fnd::isValidUTF8(first->Value())) return std::nullopt;
    return std::string(first->Value());
}
}  // namespace

Language* Language::shareInstance() {
    static std::mutex lock;
    std::lock_guard guard(lock);
    static Language* instance = [] {
        auto* made = new Language(NSBundle::mainBundle());
        made->retain();  // kept until the process ends
        return made;
    }();
    return instance;
}

Language::Language(NSBundle* bundle) {
    if (!bundle) bundle = NSBundle::mainBundle();
    const std::string base = bundle->bundlePath();
    const std::string name =
        bundle->localizedStringForKeyValueTable("class_room_manual_fold_name", "", "");
    m_languageFileDir = fnd::stringWithFormat("%@/%@", base, name);
    if (!NSFileManager::defaultManager().fileExistsAtPath(m_languageFileDir)) {
        m_languageFileDir = fnd::stringWithFormat("%@/values", base);
        m_localeIdentifier = "en";
    }
    m_initialising = true;
    setLanguageFilePath(fnd::stringWithFormat("%@/strings.xml", m_languageFileDir));
    m_initialising = false;
}

void Language::setLanguageFilePath(const std::string& path) {
    if (!m_initialising && (path.empty() || path == m_languageFilePath)) return;
    m_languageFilePath = path;
    m_strsDic.clear();
    loadLanguageWithPath(path);
}

void Language::loadLanguageWithPath(const std::string& path) {
    TiXmlDocument document;
    bool parsed = false;
    struct stat info {};
    const bool readable = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                          static_cast<uint64_t>(info.st_size) <= kMaxLanguageFileBytes;
    if (const auto bytes = readable ? fnd::Data::dataWithContentsOfFile(path) : std::nullopt) {
        parsed = fnd::parseXmlText(document, bytes->toString(), kMaxLanguageNesting);
    }
    const TiXmlElement* root = parsed ? document.RootElement() : nullptr;
    if (!root) {
        ORV_LOG(kLogLevel, kLogModule, "language file read failed!");
        return;
    }
    // Entries without a key or text, or with invalid UTF-8, are skipped.
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string tag = e->ValueStr();
        if (tag != "string" && tag != "string-array") continue;
        const auto key = keyOf(e);
        if (!key) continue;
        if (tag == "string") {
            const auto text = textOf(e);
            if (!text) continue;
            ORV_LOG(kLogLevel, kLogModule, "string@@[%s][%s]", key->c_str(), text->c_str());
            m_strsDic[*key] = *text;
            continue;
        }
        ORV_LOG(kLogLevel, kLogModule, "strings@@[%s]", key->c_str());
        std::vector<std::string> items;
        for (const TiXmlElement* i = e->FirstChildElement(); i; i = i->NextSiblingElement()) {
            const auto text = textOf(i);
            if (!text) continue;
            ORV_LOG(kLogLevel, kLogModule, "     [%s]", text->c_str());
            items.push_back(*text);
        }
        m_strsDic[*key] = std::move(items);
    }
}

std::string Language::stringWithKey(const std::string& key) const {
    const auto it = m_strsDic.find(key);
    if (it == m_strsDic.end()) return key;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : key;
}

std::vector<std::string> Language::stringsWithKey(const std::string& key) const {
    const auto it = m_strsDic.find(key);
    if (it == m_strsDic.end()) return {key};
    const auto* items = std::get_if<std::vector<std::string>>(&it->second);
    return items ? *items : std::vector<std::string>{key};
}
