// Language: the language folder inside the bundle and its "strings.xml" table of texts and
// lists of texts. The folder is named by the default string table's "class_room_manual_fold_name"
// text; without such a folder the "values" folder is used with the locale "en".
// One shared instance made under a lock and kept until the process ends; main thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Foundation/Object.h"

class NSBundle;

class Language : public NSObject {
public:
    static Language* shareInstance();

    // Chooses the language folder of `bundle` (none: the main bundle) and reads its table.
    explicit Language(NSBundle* bundle);

    const std::string& languageFileDir() const { return m_languageFileDir; }
    // "en" when the fallback folder is used, else none.
    const std::optional<std::string>& localeIdentifier() const { return m_localeIdentifier; }
    const std::string& languageFilePath() const { return m_languageFilePath; }

    // Reads another table; an empty path or the current one changes nothing.
    void setLanguageFilePath(const std::string& path);
    // Adds the entries of the file at `path` to the table (a later key wins).
    void loadLanguageWithPath(const std::string& path);

    // The entry's text, else the key itself.
    std::string stringWithKey(const std::string& key) const;
    // The entry's list, else a one-element list holding the key.
    std::vector<std::string> stringsWithKey(const std::string& key) const;

private:
    using Entry = std::variant<std::string, std::vector<std::string>>;
    std::map<std::string, Entry> m_strsDic;
    std::string m_languageFilePath;
    std::string m_languageFileDir;
    std::optional<std::string> m_localeIdentifier;
    bool m_initialising = false;  // the first path is always taken
};
