// UIDevice: what the device says about itself. In Foundation so headless code may ask.
// Thread-safe.
#pragma once

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/UUID.h"

#include <mutex>
#include <string>

enum UIUserInterfaceIdiom : int { UIUserInterfaceIdiomPhone = 0, UIUserInterfaceIdiomPad = 1 };

class UIDevice : public NSObject {
public:
    static UIDevice& currentDevice();
    UIUserInterfaceIdiom userInterfaceIdiom() const;
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom);  // start-up: --idiom phone
    std::string systemName() const { return "iOS"; }
    // Fixed on purpose, so the newest code paths are taken.
    std::string systemVersion() const { return "13.0"; }
    std::string name() const;  // the host name
    std::string model() const { return "iPad"; }
    // Made once and kept in <Library>/device.plist.
    fnd::Ref<NSUUID> identifierForVendor() const;

private:
    UIDevice() = default;
    mutable std::mutex m_mutex;  // guards the idiom and the identifier file
    UIUserInterfaceIdiom m_idiom = UIUserInterfaceIdiomPad;
};
