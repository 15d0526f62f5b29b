// The controller the handwriting view shows in the colour popup: its view is a colour panel
// (480 × 535 on a tablet, 230 × 270 otherwise) whose taps reach the controller's callbacks
// while it lives. Main thread only.
#pragma once

#include <functional>

#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/UIColorMore.h"

class UIColorMoreCtrl : public UIViewController {
public:
    void viewDidLoad() override;
    UIColorMore* viewColorMore() const { return m_viewColorMore.get(); }
    void setColorClickBlock(std::function<void(UIColor*)> block) {
        colorClickBlock = std::move(block);
    }
    void setColorMoreClickBlock(std::function<void()> block) {
        colorMoreClickBlock = std::move(block);
    }

private:
    fnd::Ref<UIColorMore> m_viewColorMore;
    std::function<void(UIColor*)> colorClickBlock;
    std::function<void()> colorMoreClickBlock;
};
