// UIScreen: the one screen, 1024×768 points at scale 1 unless start-up sets another size.
// Main thread only.
#pragma once

#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"

class UIScreen : public NSObject {
public:
    static UIScreen* mainScreen();
    CGRect bounds() const { return m_bounds; }
    CGFloat scale() const { return 1.0; }
    // Below the 20-point status bar.
    CGRect applicationFrame() const {
        return CGRectMake(0, 20, m_bounds.size.width, m_bounds.size.height - 20);
    }
    // Start-up's --screen WxH.
    void setSize(CGSize size) { m_bounds.size = size; }

private:
    CGRect m_bounds = CGRectMake(0, 0, 1024, 768);
};
