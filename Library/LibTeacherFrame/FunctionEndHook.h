// FunctionEndHook: runs its work when one class function ends, however it ends (the teacher's
// stop, its last student gone, another function in its place, the network's stop). Registered
// with ClassFunctions for function changes by its owner, which outlives the registration.
// Main queue, as ClassFunctions tells its listeners.
#pragma once

#include <functional>
#include <utility>

#include "Library/LibFrameServices/FunctionServices.h"

class FunctionEndHook final : public ITeacherFrameNotify {
public:
    FunctionEndHook(int function, std::function<void()> work)
        : m_function(function), m_work(std::move(work)) {}

    void OnFunctionChanged(int function, uint64_t, int started) override {
        if (function == m_function && started == 0) m_work();
    }

private:
    const int m_function;
    const std::function<void()> m_work;
};
