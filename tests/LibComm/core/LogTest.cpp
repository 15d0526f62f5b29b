// The logger's filter and its line format, read back from captured standard output.
#include <gtest/gtest.h>

// GCC 12 at -O1 with the sanitizers warns falsely inside std::regex's std::function members.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <string>

#include "Library/LibComm/Log.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { ResetLogger(); }
    void TearDown() override { ResetLogger(); }
    static void ResetLogger() {
        Log::setLogLevel(0);
        for (unsigned module = 0; module < Log::kModuleCount; ++module) {
            Log::setModuleEnabled(module, false);
        }
    }
    template <typename Emit>
    static std::string Captured(Emit emit) {
        ::testing::internal::CaptureStdout();
        emit();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(LogTest, StartUpStatePrintsNothing) {
    const std::string out = Captured([] {
        for (unsigned module = 0; module < 16; ++module) {
            Log::printLog(0, module, "a.cpp", "f", 1, "text");
            OCLog::PrintLogWithLevelModeFileFunctionLineFormat(0, module, "a.m", "f", 1, "text");
        }
    });
    EXPECT_EQ("", out);
}

TEST_F(LogTest, FilterFollowsModuleFlagAndLevel) {
    Log::setModuleEnabled(9, true);
    Log::setLogLevel(2);
    struct Case {
        unsigned level, module;
        bool printed;
    } const cases[] = {
        {2, 9, true},   {1, 9, true},   {3, 9, false},           {2, 3, false},
        {2, 11, false}, {2, 12, false}, {0, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.printed, Log::ifPrint(c.level, c.module)) << c.level << "/" << c.module;
        const std::string out =
            Captured([&] { Log::printLog(c.level, c.module, "x.cpp", "f", 1, "m"); });
        EXPECT_EQ(c.printed, !out.empty()) << c.level << "/" << c.module;
    }
}

TEST_F(LogTest, LineHoldsTimeLineFunctionFileBaseNameAndText) {
    Log::setModuleEnabled(0, true);
    struct Case {
        const char* file;
        const char* function;
        const char* expectedTail;
    } const cases[] = {
        {"/src/Library/LibNET/UdpSocket.cpp", "Open",
         R"(\[42\]\[Open\] \[UdpSocket\.cpp\]bind 7 failed)"},
        {"plain.cpp", "Open", R"(\[42\]\[Open\] \[plain\.cpp\]bind 7 failed)"},
        {"dir/", "Open", R"(\[42\]\[Open\] \[\]bind 7 failed)"},
        {"/a/b.cpp", nullptr, R"(\[b\.cpp\]bind 7 failed)"},
        {nullptr, nullptr, R"(bind 7 failed)"},
    };
    for (const Case& c : cases) {
        const std::string out =
            Captured([&] { Log::printLog(0, 0, c.file, c.function, 42, "bind %d failed", 7); });
        EXPECT_TRUE(
            std::regex_match(out, std::regex(std::string(R"(\n-?\d+:\d+)") + c.expectedTail)))
            << out;
    }
}

TEST_F(LogTest, ViewLinesHaveNoFilePiece) {
    Log::setModuleEnabled(8, true);
    Log::setLogLevel(3);
    const std::string out = Captured([] {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, 8, "/v/View.mm", "viewDidLoad", 9,
                                                           "%s=%d", "cells", 12);
    });
    EXPECT_TRUE(std::regex_match(out, std::regex(R"(\n-?\d+:\d+\[9\]\[viewDidLoad\] cells=12)")))
        << out;
}

TEST_F(LogTest, OverlongTextIsCutToTheMessageBuffer) {
    Log::setModuleEnabled(1, true);
    const std::string longText(200000, 'x');
    constexpr size_t kKeptChars = 128 * 1024 - 1;  // the buffer keeps its terminator
    const std::string core =
        Captured([&] { Log::printLog(0, 1, nullptr, nullptr, 0, "%s", longText.c_str()); });
    const std::string view = Captured([&] {
        OCLog::PrintLogWithLevelModeFileFunctionLineFormat(0, 1, nullptr, nullptr, 0, "%s",
                                                           longText.c_str());
    });
    for (const std::string& out : {core, view}) {
        const size_t head = out.find('x');
        ASSERT_NE(std::string::npos, head);
        EXPECT_EQ(kKeptChars, out.size() - head);
    }
}

TEST_F(LogTest, PrintStrWritesTextUnchanged) {
    EXPECT_EQ("a%d\n", Captured([] { Log::printStr("a%d\n"); }));
}

TEST_F(LogTest, PrintLineEndsEveryTextWithExactlyOneLineEnd) {
    struct Case {
        const char* text;
        const char* printed;
    } const cases[] = {
        {"\n threadPro end", " threadPro end\n"},
        {"JoinMulticastGroup success.\n", "JoinMulticastGroup success.\n"},
        {"\nCloud Multicast InitialThreadProc\n", "Cloud Multicast InitialThreadProc\n"},
        {"\n\nmid\nline\n\n", "mid\nline\n"},
        {"internal error. ", "internal error. \n"},
        {"", "\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.printed, Captured([&] { Log::printLine("%s", c.text); })) << c.text;
    }
    // Printed whatever the filter says, and formatted like printf.
    EXPECT_EQ(" SendFightChannel:10.0.0.7\n",
              Captured([] { Log::printLine(" SendFightChannel:%s", "10.0.0.7"); }));
}

}  // namespace
