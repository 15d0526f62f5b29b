// Helpers of the file-collection screen tests: the core's collection events built from their
// record bytes and posted as the event centre posts them, history records written as the list
// writes them, and the list area over the live class with the file-collection list shown.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Notification.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/FileCollect/FileCollectRecvedView.h"
#include "View/FileCollect/FileCollectRequestView.h"
#include "View/FileCollect/FileCollectView.h"
#include "tests/Thumb/ThumbTestSupport.h"

namespace file_collect_test {

namespace fs = std::filesystem;

inline fs::path documents() { return fnd::AppPaths::documents(); }

// One collection record, little-endian as the core writes it.
class Record {
public:
    explicit Record(size_t size) : m_bytes(size, 0) {}
    Record& u32(size_t at, uint32_t v) { return put(at, &v, 4); }
    Record& i64(size_t at, int64_t v) { return put(at, &v, 8); }
    Record& bytes(size_t at, const uint8_t* b, size_t n) { return put(at, b, n); }
    // ASCII text as UTF-16 units, zero-terminated within `units`.
    Record& text(size_t at, const std::string& s, size_t units) {
        for (size_t i = 0; i < s.size() && i + 1 < units; ++i) {
            const uint16_t unit = static_cast<uint8_t>(s[i]);
            put(at + 2 * i, &unit, 2);
        }
        return *this;
    }
    template <class T>
    fnd::Ref<T> as() const {
        auto e = fnd::make<T>();
        e->initWithBufferSize(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()));
        return e;
    }

private:
    Record& put(size_t at, const void* v, size_t n) {
        std::memcpy(m_bytes.data() + at, v, n);
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};

// A student as the events name it.
struct Student {
    uint32_t ip = 0;
    const uint8_t* mac = nullptr;
    std::string key() const { return FileCollectHistory::macKey(mac); }
};

template <class T>
void post(const char* name, const fnd::Ref<T>& e, const char* className) {
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        name, nullptr, {{className, fnd::Value(e)}});
}

inline void postRequest(const Student& s, uint8_t guidByte, uint32_t files, int64_t bytes,
                        const std::string& name, const std::string& fileNames) {
    uint8_t guid[16];
    std::memset(guid, guidByte, sizeof guid);
    post("fileCollectMemberRequesting",
         Record(FileCollectRequest::kSize)
             .bytes(0, guid, 16)
             .u32(16, s.ip)
             .i64(20, bytes)
             .u32(28, files)
             .text(32, name, 32)
             .text(96, fileNames, 260)
             .bytes(616, s.mac, 6)
             .as<FileCollectRequest>(),
         "FileCollectRequest");
}

inline void postCancel(const Student& s, uint8_t guidByte) {
    uint8_t guid[16];
    std::memset(guid, guidByte, sizeof guid);
    post("fileCollectMemberCanceled",
         Record(FileCollectCancel::kSize)
             .bytes(0, guid, 16)
             .u32(16, s.ip)
             .bytes(20, s.mac, 6)
             .as<FileCollectCancel>(),
         "FileCollectCancel");
}

inline void postFinished(const Student& s, uint32_t completed) {
    post("fileCollectMemberFinished",
         Record(FileCollectComplete::kSize)
             .u32(0, s.ip)
             .u32(4, completed)
             .bytes(72, s.mac, 6)
             .as<FileCollectComplete>(),
         "FileCollectComplete");
}

inline void postSubmitting(const Student& s) {
    post("fileCollectMemberSubmitting",
         Record(FileCollectSubmitting::kSize)
             .u32(0, s.ip)
             .bytes(4, s.mac, 6)
             .as<FileCollectSubmitting>(),
         "FileCollectSubmitting");
}

inline void postCurrentFile(const Student& s, const std::string& path) {
    const uint32_t units = static_cast<uint32_t>(path.size() + 1);
    post("fileCollectMemberCurrentFile",
         Record(FileCollectCurrentFile::kNameOffset + 2 * units)
             .u32(0, s.ip)
             .u32(4, units)
             .bytes(8, s.mac, 6)
             .text(FileCollectCurrentFile::kNameOffset, path, units)
             .as<FileCollectCurrentFile>(),
         "FileCollectCurrentFile");
}

inline void postProgress(const Student& s, uint32_t percent) {
    post("fileCollectMemberProgress",
         Record(FileCollectProgress::kSize)
             .u32(0, s.ip)
             .u32(4, percent)
             .bytes(8, s.mac, 6)
             .as<FileCollectProgress>(),
         "FileCollectProgress");
}

// A file of that content, folders made on the way.
inline void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class FileCollectUITest : public thumb_test::ListAreaTest {
protected:
    // The class with `students` logged in and the list area on the file collection.
    void showCollection(size_t students) {
        startClass(students);
        ASSERT_TRUE(logInStudents(students));
        listArea(ThumbListCtrlView::kFileCollect);
        view = dynamic_cast<FileCollectView*>(m_listArea->fileCollectView());
        ASSERT_NE(view, nullptr);
    }
    Student student(size_t k) { return {member(k)->ipAddress(), member(k)->macAddress()}; }
    FileCollectHistory history() const { return FileCollectHistory(documents().string()); }
    // The member's row once the list has laid out what changed.
    FileCollectThumbView* rowOf(size_t k) {
        runUntilIdle();
        return cellOf<FileCollectThumbView>(member(k));
    }
    // Lets the history writes of the global queue land: that many records, each written whole
    // (the date goes last).
    bool waitForRecords(const Student& s, size_t count) {
        return waitUntil([&] {
            const auto names = history().tableNames(s.key());
            if (!names || names->size() != count) return false;
            return std::all_of(names->begin(), names->end(), [&](const std::string& name) {
                const auto record = history().read(s.key(), name);
                return record && record->date != "0";
            });
        });
    }

    FileCollectView* view = nullptr;
};

}  // namespace file_collect_test
