#include "Library/LibComm/Log.h"

#include <sys/time.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// One message's text; longer texts are cut to fit with their terminator.
constexpr size_t kMessageBytes = 128 * 1024;

// Formats into a zeroed heap buffer: 128 KiB would crowd the stack of a small worker thread.
std::unique_ptr<char[]> FormatMessage(const char* format, va_list arguments) {
    std::unique_ptr<char[]> text(new char[kMessageBytes]());
    std::vsnprintf(text.get(), kMessageBytes, format, arguments);
    return text;
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Unknown modules already reported, so a stray caller's report comes once, not per line; a
// small fixed table (numbers 64 apart share a report) any thread may test and set.
constexpr unsigned kReportedUnknownSlots = 64;
std::atomic<bool> g_reportedUnknown[kReportedUnknownSlots];

void ReportUnknownModule(unsigned module) {
    if (g_reportedUnknown[module % kReportedUnknownSlots].exchange(true)) return;
    std::fprintf(stderr, "log: module %u is unknown (modules are 0-%u)\n", module,
                 Log::kModuleCount - 1);
}

}  // namespace

std::atomic<uint32_t> Log::s_modeEnable[Log::kModuleCount] = {};
std::atomic<uint32_t> Log::s_logLevel = 0;

void Log::setLogLevel(unsigned level) { s_logLevel.store(level, std::memory_order_relaxed); }

bool Log::setModuleEnabled(unsigned module, bool enabled) {
    if (!isKnownModule(module)) {
        std::fprintf(stderr, "log: cannot switch module %u: modules are 0-%u\n", module,
                     kModuleCount - 1);
        return false;
    }
    s_modeEnable[module].store(enabled ? 1 : 0, std::memory_order_relaxed);
    return true;
}

bool Log::ifPrint(unsigned level, unsigned module) {
    if (!isKnownModule(module)) {
        ReportUnknownModule(module);
        return false;
    }
    return s_modeEnable[module].load(std::memory_order_relaxed) != 0 &&
           s_logLevel.load(std::memory_order_relaxed) >= level;
}

void Log::printLog(unsigned level, unsigned module, const char* file, const char* function,
                   unsigned line, const char* format, ...) {
    if (!ifPrint(level, module)) return;
    printDebugInfo(level, module, file, function, line);
    va_list arguments;
    va_start(arguments, format);
    const std::unique_ptr<char[]> text = FormatMessage(format, arguments);
    va_end(arguments);
    std::printf("%s", text.get());
    std::fflush(stdout);
}

void Log::printDebugInfo(unsigned, unsigned, const char* file, const char* function,
                         unsigned line) {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::printf("\n%d:%d", static_cast<int32_t>(static_cast<uint32_t>(now.tv_sec)),
                static_cast<int>(now.tv_usec));
    if (function != nullptr) std::printf("[%d][%s] ", static_cast<int>(line), function);
    if (file != nullptr) std::printf("[%s]", BaseName(file));
}

void Log::printStr(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void OCLog::PrintLogWithLevelModeFileFunctionLineFormat(unsigned level, unsigned mode, const char*,
                                                        const char* function, unsigned line,
                                                        const char* format, ...) {
    if (!Log::ifPrint(level, mode)) return;
    Log::printDebugInfo(level, mode, nullptr, function, line);
    va_list arguments;
    va_start(arguments, format);
    const std::unique_ptr<char[]> text = FormatMessage(format, arguments);
    va_end(arguments);
    Log::printStr(text.get());
}
