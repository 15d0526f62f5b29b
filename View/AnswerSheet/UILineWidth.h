// The pen-width panel of the handwriting tools: four picture buttons for the widths 2, 4, 6
// and 8, one of them selected. A tap selects its button and reports its index (1-4); the
// selection is the panel's only state. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Platform/UIKit/UIKit.h"

class UILineWidth : public UIView {
public:
    static constexpr int32_t kButtons = 4;
    static constexpr NSInteger kFirstTag = 101;

    // Points for an index 1-4; 0 for any other.
    static int32_t lineWidthWithIndex(int32_t index);

    UIView* initWithFrame(CGRect frame) override;
    // As a tap on that button; other values do nothing.
    void setCurrentWidthIndex(int32_t index);
    void setLineWidthBlock(std::function<void(int32_t)> block) {
        lineWidthBlock = std::move(block);
    }
    const std::function<void(int32_t)>& getLineWidthBlock() const { return lineWidthBlock; }
    UIButton* button(int32_t index) const;

private:
    void evTouchUpInside(NSObject* sender);

    std::array<fnd::Ref<UIButton>, kButtons> m_buttons;
    std::function<void(int32_t)> lineWidthBlock;
};
