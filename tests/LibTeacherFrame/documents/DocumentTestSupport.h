// Helpers of the document tests: a scratch folder per test, whole-file reads and writes, and
// the comparison against committed golden files (CLASSROOM_WRITE_GOLDEN=1 rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace doctest {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "documents-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, {text.begin(), text.end()});
}

inline std::string GoldenPath(const std::string& name) {
    return std::string(CLASSROOM_SOURCE_DIR) + "/tests/LibTeacherFrame/documents/golden/" + name;
}

// Compares a produced file with its golden copy byte for byte.
inline void ExpectGolden(const std::string& producedPath, const std::string& goldenName) {
    const auto produced = ReadBytes(producedPath);
    const char* rewrite = std::getenv("CLASSROOM_WRITE_GOLDEN");
    if (rewrite && std::string(rewrite) == "1") WriteBytes(GoldenPath(goldenName), produced);
    const auto golden = ReadBytes(GoldenPath(goldenName));
    ASSERT_FALSE(golden.empty()) << "missing golden file " << goldenName;
    EXPECT_EQ(produced, golden) << goldenName << " differs from " << producedPath;
}

inline std::vector<uint8_t> LittleEndian32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

}  // namespace doctest
