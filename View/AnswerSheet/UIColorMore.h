// The pen-colour panel of the handwriting tools: the whiteboard's 36 colours as squares in six
// rows of six, the marked one with an orange border, and a more-colours button under them. A
// colour tap marks and reports the colour; the more-colours tap is reported bare. Main thread
// only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/UIKit/UIKit.h"

class UIColorMore : public UIView {
public:
    static constexpr NSInteger kMoreTag = 100;
    static constexpr int32_t kBlack = 35;

    UIView* initWithFrame(CGRect frame) override;
    void setCurrColor(int32_t index);
    void onBtnColorClick(int32_t index);
    void onBtnMoreClick();
    void setColorClickBlock(std::function<void(UIColor*)> block) {
        colorClickBlock = std::move(block);
    }
    void setColorMoreClickBlock(std::function<void()> block) {
        colorMoreClickBlock = std::move(block);
    }

    int32_t currentColour() const { return _iCurrColor; }
    const std::vector<fnd::Ref<UIButton>>& colourButtons() const { return _arrClrBtns; }
    UIButton* moreButton() const { return _btnMore.get(); }

private:
    void evTouchUpInside(NSObject* sender);

    std::vector<fnd::Ref<UIColor>> _arrColors;
    std::vector<fnd::Ref<UIButton>> _arrClrBtns;
    fnd::Ref<UIButton> _btnMore;
    int32_t _iCurrColor = -1;
    std::function<void(UIColor*)> colorClickBlock;
    std::function<void()> colorMoreClickBlock;
};
