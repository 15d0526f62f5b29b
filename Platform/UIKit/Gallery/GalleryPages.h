// The platform gallery's pages: every control of the view core, one page each, built into a
// window-sized view. Shared by the gallery program and the test that compares each page with
// its reference picture. Main thread.
#pragma once

#include <vector>

#include "Platform/UIKit/UIKit.h"

namespace uikgallery {

struct Page {
    const char* name;
    void (*build)(UIView* page);
};

// In the gallery's order.
const std::vector<Page>& pages();

}  // namespace uikgallery
