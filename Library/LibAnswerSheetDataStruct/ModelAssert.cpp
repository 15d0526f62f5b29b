#include "Library/LibAnswerSheetDataStruct/ModelAssert.h"

#include <atomic>

#include "Library/LibComm/Log.h"

namespace {
std::atomic<uint64_t> g_failures{0};
constexpr unsigned kLogLevel = 0;
constexpr unsigned kLogModule = 9;  // the answer-sheet model's log switch
}  // namespace

void ModelAssert::Fail(const char* expression, const char* function) {
    g_failures.fetch_add(1, std::memory_order_relaxed);
    Log::printLog(kLogLevel, kLogModule, __FILE__, function, __LINE__,
                  "assertion failed: %s in %s\n", expression, function);
}

uint64_t ModelAssert::FailureCount() { return g_failures.load(std::memory_order_relaxed); }
