// The controller the handwriting view shows in the width popup: its view is a 200 × 240
// width panel whose taps reach `lineWidthBlock` while the controller lives. Main thread only.
#pragma once

#include <functional>

#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/UILineWidth.h"

class UILineWidthCtrl : public UIViewController {
public:
    void viewDidLoad() override;
    UILineWidth* lineWidth() const { return m_lineWidth.get(); }
    void setLineWidthBlock(std::function<void(int32_t)> block) {
        lineWidthBlock = std::move(block);
    }

private:
    fnd::Ref<UILineWidth> m_lineWidth;
    std::function<void(int32_t)> lineWidthBlock;
};
