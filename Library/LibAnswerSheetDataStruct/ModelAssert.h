// Non-fatal checks of the answer-sheet model's preconditions (a wrong-kind cast, a null
// answer, an invalid index, an unknown kind code). A failed check logs the operation and the
// expression, counts itself and lets the caller go on with a safe result. Any thread.
#pragma once

#include <cstdint>

// Expression text of the checks that catch a call made on the wrong kind of object.
inline constexpr const char* kOrvFalse = "Orv_FALSE";

class ModelAssert {
public:
    static void Fail(const char* expression, const char* function);
    // Number of failed checks since the process started; tests watch it move.
    static uint64_t FailureCount();
};
