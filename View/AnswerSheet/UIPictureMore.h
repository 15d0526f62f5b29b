// The picture panel of the handwriting tools: twenty built-in pictures as 220-point buttons in
// a scrolling grid under a title, and a browse button that leads to the photo library. Every
// tap is reported; nothing is remembered. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "Platform/UIKit/UIKit.h"

class UIPictureMore : public UIView {
public:
    static constexpr int kPictures = 20;
    static constexpr CGFloat kSide = 220, kPitch = 236;

    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;
    void setPictureClickBlockSelected(std::function<void(UIImage*)> block) {
        pictureClickBlockSelected = std::move(block);
    }
    void setPictureClickBlockMore(std::function<void()> block) {
        pictureClickBlockMore = std::move(block);
    }

    UILabel* titleLabel() const { return _labelTag.get(); }
    UIScrollView* scrollView() const { return _scrollView.get(); }
    UIButton* browseButton() const { return _btnMore.get(); }
    const std::vector<fnd::Ref<UIButton>>& pictureButtons() const { return _arrImgBtns; }
    const std::vector<fnd::Ref<UIImage>>& pictures() const { return _arrImgs; }

private:
    void layoutScrollView();
    void evTouchUpInside(NSObject* sender);

    fnd::Ref<UILabel> _labelTag;
    fnd::Ref<UIScrollView> _scrollView;
    fnd::Ref<UIButton> _btnMore;
    std::vector<fnd::Ref<UIImage>> _arrImgs;
    std::vector<fnd::Ref<UIButton>> _arrImgBtns;
    std::function<void(UIImage*)> pictureClickBlockSelected;
    std::function<void()> pictureClickBlockMore;
};
