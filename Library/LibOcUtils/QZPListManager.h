// QZPListManager: named property lists kept as "<name>.plist" in the library folder, with a
// read-only fallback to the bundle's list of the same name. A name is one path component;
// others are refused. Writes go through a temporary file and a rename, and report their
// outcome. Main thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QZPListManager {
public:
    // Reads the bundle's list when `isBundle`, else the library's.
    QZPListManager(const std::string& fileName, bool isBundle);
    // Makes an empty library file when there is none, then reads it.
    static QZPListManager initWithFileNameAutoCreate(const std::string& fileName);

    // Writes listData as an XML list to the library file, also for a list read from the
    // bundle. False when there is nothing to write, it cannot be serialised or the write fails.
    bool save() const;

    static bool isExistWithFileNameInLibrary(const std::string& name);
    static bool isExistWithFileNameInBundle(const std::string& name);
    // An array or a dictionary only; an existing file is replaced only by a complete new one.
    static bool saveDataWithFileName(const fnd::Value& object, const std::string& name);
    static bool saveStringWithFileName(const std::string& text, const std::string& name);
    // True when the file is gone afterwards (also when there was none).
    static bool deletePlistFile(const std::string& name);
    // The library's list, else the bundle's, else none. Only arrays and dictionaries count.
    static std::optional<fnd::Value> loadDataWithFileName(const std::string& name);
    // The library file as UTF-8 text, or none.
    static std::optional<std::string> loadStringWithFileName(const std::string& name);

    // The library file's path, none for a name that is not one path component.
    static std::optional<std::string> libraryPath(const std::string& name);

    const std::string& fileName() const { return _fileName; }
    void setFileName(const std::string& name) { _fileName = name; }
    const std::optional<fnd::Value>& listData() const { return _listData; }
    void setListData(std::optional<fnd::Value> data) { _listData = std::move(data); }
    bool isBundle() const { return _isBundle; }
    void setIsBundle(bool isBundle) { _isBundle = isBundle; }

private:
    QZPListManager() = default;
    std::string _fileName;
    std::optional<fnd::Value> _listData;
    bool _isBundle = false;
};
