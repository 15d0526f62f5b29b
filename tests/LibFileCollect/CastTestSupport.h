// Helpers of the file cast tests: a temporary folder tree, an item source over a list of
// paths, and sinks that record what a cast session posts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Library/LibFileCollect/FileCastBlocks.h"
#include "Library/LibFileCollect/FileCastParams.h"

namespace casttest {

namespace fs = std::filesystem;

class TempTree {
public:
    TempTree() {
        std::string pattern = (fs::temp_directory_path() / "filecast-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }
    ~TempTree() {
        std::error_code ignored;
        fs::permissions(m_root, fs::perms::owner_all, ignored);
        fs::remove_all(m_root, ignored);
    }
    const fs::path& Root() const { return m_root; }
    fs::path Path(const std::string& relative) const { return m_root / relative; }
    fs::path File(const std::string& relative, const std::string& content) const {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    fs::path Folder(const std::string& relative) const {
        const fs::path path = m_root / relative;
        fs::create_directories(path);
        return path;
    }

private:
    fs::path m_root;
};

inline std::string Pattern(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

inline std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Items handed out in order; index = position in the list.
struct ItemList {
    std::vector<std::string> paths;
    size_t next = 0;
    static int Get(std::string& path, uint16_t& index, void* context) {
        auto* self = static_cast<ItemList*>(context);
        if (self->next >= self->paths.size()) return 0;
        index = static_cast<uint16_t>(self->next);
        path = self->paths[self->next++];
        return 1;
    }
};

struct Posted {
    uint32_t code;
    unsigned long argument;
};

// Records every post; frees entry results after copying them.
class RecordingSink : public IPostMessage {
public:
    void PostMessage(unsigned long, uint32_t, uint32_t code, unsigned long argument) override {
        std::lock_guard<std::mutex> hold(mutex);
        if (code == CAST_ITEM_RESULT) {
            auto* bytes = reinterpret_cast<uint8_t*>(argument);
            tagCASTITEMRESULT result;
            ReadItemResult(std::span<const uint8_t>(bytes, filecast::kItemResultSize), result);
            results.push_back(result);
            delete[] bytes;
            argument = 0;
        }
        posts.push_back({code, argument});
        changed.notify_all();
    }
    // Bounded wait until pred (called under the sink's lock) holds.
    bool WaitFor(const std::function<bool(const std::vector<Posted>&)>& pred,
                 std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, limit, [&] { return pred(posts); });
    }
    size_t Count(uint32_t code) {
        std::lock_guard<std::mutex> hold(mutex);
        size_t n = 0;
        for (const auto& p : posts) n += p.code == code;
        return n;
    }
    bool Has(uint32_t code, unsigned long argument) {
        std::lock_guard<std::mutex> hold(mutex);
        for (const auto& p : posts) {
            if (p.code == code && p.argument == argument) return true;
        }
        return false;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Posted> posts;
    std::vector<tagCASTITEMRESULT> results;
};

// Folder translator: every template maps to one local folder.
class FixedFolder : public IFilePathTranslator {
public:
    explicit FixedFolder(std::string folder) : m_folder(std::move(folder)) {}
    void TranslateFilePath(const char*, char* output) override {
        snprintf(output, kOutputBytes, "%s", m_folder.c_str());
    }

private:
    std::string m_folder;
};

inline unsigned long Progress(uint16_t entry, uint32_t percent) {
    return entry | static_cast<unsigned long>(percent) << 16;
}

}  // namespace casttest
