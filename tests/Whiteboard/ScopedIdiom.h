// The device idiom for one scope of a test; the harness's own (a pad) comes back after it.
#pragma once

#include "Platform/Foundation/Device.h"

namespace wbtest {

class ScopedIdiom {
public:
    explicit ScopedIdiom(UIUserInterfaceIdiom idiom)
        : m_saved(UIDevice::currentDevice().userInterfaceIdiom()) {
        UIDevice::currentDevice().setUserInterfaceIdiom(idiom);
    }
    ~ScopedIdiom() { UIDevice::currentDevice().setUserInterfaceIdiom(m_saved); }
    ScopedIdiom(const ScopedIdiom&) = delete;
    ScopedIdiom& operator=(const ScopedIdiom&) = delete;

private:
    UIUserInterfaceIdiom m_saved;
};

}  // namespace wbtest
