// Log: the process-wide logger. A message prints on standard output only when its module's
// flag is on and the global level admits it; flags and level may be switched while other
// threads log.
// A module number outside the table is refused, not taken for a switched-off one: switching
// it fails, and its first message says so once on standard error.
// Any thread may log.
#pragma once

#include <atomic>
#include <cstdint>

class Log {
public:
    // Modules 0-13: the network library (0), the teacher finder and screen media (3), file
    // collection (6), the views (7, 8, 10), the teacher core, its documents and the cloud box
    // (9), the whiteboard engine (12, 13).
    static constexpr unsigned kModuleCount = 14;
    static constexpr bool isKnownModule(unsigned module) { return module < kModuleCount; }

    static void setLogLevel(unsigned level);
    // False (and a line on standard error) for an unknown module.
    static bool setModuleEnabled(unsigned module, bool enabled);
    static bool ifPrint(unsigned level, unsigned module);
    static void printLog(unsigned level, unsigned module, const char* file, const char* function,
                         unsigned line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
    static void printDebugInfo(unsigned level, unsigned module, const char* file,
                               const char* function, unsigned line);
    // Unfiltered: the logger's own sink, never a library's way around the filter.
    static void printStr(const char* text);

    // Switched by any thread while others log: atomics, read relaxed.
    static std::atomic<uint32_t> s_modeEnable[kModuleCount];
    static std::atomic<uint32_t> s_logLevel;
};

// The view code's entry: the same test, a line without the file piece.
class OCLog {
public:
    static void PrintLogWithLevelModeFileFunctionLineFormat(unsigned level, unsigned mode,
                                                            const char* file, const char* function,
                                                            unsigned line, const char* format, ...)
        __attribute__((format(printf, 6, 7)));
};

#define ORV_LOG(level, module, ...) \
    Log::printLog((level), (module), __FILE__, __func__, __LINE__, __VA_ARGS__)
