// The logger's filter and its line format, read back from captured standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>

#include "Library/LibComm/Log.h"
#include "tests/support/SourceScan.h"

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

TEST_F(LogTest, EveryModuleTheLibrariesUsePrintsAndOthersAreRefused) {
    Log::setLogLevel(3);
    struct Case {
        unsigned module;
        bool known;
    } const cases[] = {
        {0, true},  {3, true},  {6, true},  {7, true},   {8, true},   {9, true},
        {10, true}, {12, true}, {13, true}, {14, false}, {99, false}, {0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.known, Log::setModuleEnabled(c.module, true)) << c.module;
        const std::string printed = Captured([&] {
            Log::printLog(2, c.module, "w.cpp", "f", 1, "core");
            OCLog::PrintLogWithLevelModeFileFunctionLineFormat(3, c.module, "v.mm", "f", 1, "view");
        });
        const std::string refusals = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.known, printed.find("core") != std::string::npos) << c.module;
        EXPECT_EQ(c.known, printed.find("view") != std::string::npos) << c.module;
        EXPECT_EQ(!c.known,
                  refusals.find("module " + std::to_string(c.module)) != std::string::npos)
            << c.module << ": " << refusals;
    }
}

// Calls visit(path, text) for every .cpp and .h file below the source tree's `folders`.
template <class Visit>
void ForEachSourceFile(std::initializer_list<const char*> folders, Visit visit) {
    const std::filesystem::path source(CLASSROOM_SOURCE_DIR);
    for (const char* folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            visit(entry.path(), text);
        }
    }
}

// Every module number written at a log call site of the libraries, views and application.
TEST(LogModules, EveryCallSiteUsesAKnownModule) {
    const std::regex site(
        R"((?:kLogModule|kMediaLogModule|ORV_LOG\(\s*\w+|FileFunctionLineFormat\(\s*\w+|printLog\(\s*\w+)\s*[=,]\s*(\d+)\b)");
    size_t sites = 0;
    ForEachSourceFile({"Library", "View", "App"}, [&](const std::filesystem::path& path,
                                                      const std::string& text) {
        source_scan::forEachMatchAt(
            text,
            {"kLogModule", "kMediaLogModule", "ORV_LOG", "FileFunctionLineFormat", "printLog"},
            site, [&](const std::smatch& match) {
                ++sites;
                const unsigned long module = std::stoul(match[1].str());
                EXPECT_TRUE(Log::isKnownModule(static_cast<unsigned>(module)))
                    << path << ": module " << module;
            });
    });
    EXPECT_GT(sites, 20u) << "the call sites were not found";
}

// The diagnostics log is read by whoever supports the console: every call site that writes
// it (the logger's macros and the platform's diag) writes plain English, so no byte of its
// call is outside ASCII.
TEST(LogModules, EveryLogCallSiteWritesAsciiText) {
    size_t sites = 0;
    ForEachSourceFile({"Library", "Platform", "View", "App"}, [&](const std::filesystem::path& path,
                                                                  const std::string& text) {
        for (const std::string_view opener : {"_LOG(", "diag("}) {
            for (size_t at = text.find(opener); at != std::string::npos;
                 at = text.find(opener, at + 1)) {
                ++sites;
                const std::string call = text.substr(at, text.find(';', at) - at);
                const bool ascii = std::all_of(call.begin(), call.end(), [](char c) {
                    return static_cast<unsigned char>(c) < 0x80;
                });
                EXPECT_TRUE(ascii) << path << ": " << call;
            }
        }
    });
    EXPECT_GT(sites, 100u) << "the call sites were not found";
}

// The console's standard output is the teacher's report: below the application, text reaches
// it only through the logger's filter. The gallery programs and the test kits print the files
// they write.
TEST(LogModules, NothingBelowTheApplicationWritesStandardOutputAroundTheLogger) {
    const std::regex raw(
        R"((?:\b(?:std::)?(?:printf|puts|putchar|vprintf)\s*\(|\bcout\b|\bstdout\b|\bSTDOUT_FILENO\b|\bLog::(?:printStr|printLine)\s*\(|\bwrite\s*\(\s*1\s*,))");
    const std::filesystem::path logger =
        std::filesystem::path(CLASSROOM_SOURCE_DIR) / "Library/LibComm/Log.cpp";
    size_t loggerWrites = 0;
    ForEachSourceFile({"Library", "Platform", "View"}, [&](const std::filesystem::path& path,
                                                           const std::string& text) {
        const std::string name = path.string();
        if (name.find("/Gallery/") != std::string::npos ||
            name.find("/testing/") != std::string::npos)
            return;
        source_scan::forEachMatchAt(
            text,
            {"printf", "puts", "putchar", "cout", "stdout", "STDOUT_FILENO", "Log::", "write"}, raw,
            [&](const std::smatch& match) {
                if (path == logger) {
                    ++loggerWrites;
                    return;
                }
                ADD_FAILURE() << path << ": " << match.str()
                              << " (log it with ORV_LOG and a level and module)";
            });
    });
    EXPECT_GT(loggerWrites, 2u) << "the pattern no longer finds the logger's own writes";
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

}  // namespace
