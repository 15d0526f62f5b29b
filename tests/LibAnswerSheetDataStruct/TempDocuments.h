// Fixture of the tests that touch files: a fresh documents folder (with its image folder) for
// each test, removed afterwards, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "Library/LibAnswerSheetDataStruct/HelpFunction.h"

namespace astest {

class TempDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ::testing::TempDir() + "answersheet_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        CHelpFunction::SetDocumentsFolder(folder_);
        std::filesystem::create_directories(CHelpFunction::getAnswerSheetTmpPath());
    }
    void TearDown() override {
        CHelpFunction::SetDocumentsFolder("");
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::string WriteFile(const std::string& name, std::span<const uint8_t> bytes) const {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Files in the image folder.
    static size_t ImageFileCount() {
        size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(CHelpFunction::getAnswerSheetTmpPath())) {
            n += entry.is_regular_file();
        }
        return n;
    }

    std::string folder_;
};

}  // namespace astest
