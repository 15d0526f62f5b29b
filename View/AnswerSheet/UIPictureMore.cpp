#include "View/AnswerSheet/UIPictureMore.h"

#include <cstdio>

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace {
constexpr int kPicturePanelMargin = 12, kPicturePanelBar = 48;
constexpr NSInteger kBrowseTag = -1;
}  // namespace

UIView* UIPictureMore::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    for (int i = 1; i <= kPictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "obj_%02d.png", i);
        _arrImgs.push_back(UIImage::imageNamed(name));
    }
    _labelTag =
        answersheet::label(oc::localizedText("shareboard_insertpic"), 17, UIColor::blackColor());
    _labelTag->setTextAlignment(NSTextAlignmentCenter);
    _labelTag->setNumberOfLines(1);
    _scrollView = fnd::make<UIScrollView>();
    _scrollView->initWithFrame(CGRectZero);
    _scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (size_t i = 0; i < _arrImgs.size(); ++i) {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setImageForState(_arrImgs[i], UIControlStateNormal);
        b->setBackgroundImageForState(UIImage::imageNamed("as_bk_hot.png"),
                                      UIControlStateHighlighted);
        b->setAdjustsImageWhenHighlighted(false);
        b->setTag(static_cast<NSInteger>(i));
        b->addTargetActionForControlEvents(this, &UIPictureMore::evTouchUpInside,
                                           UIControlEventTouchUpInside);
        _scrollView->addSubview(b.get());
        _arrImgBtns.push_back(b);
    }
    _btnMore = answersheet::titledStyle1Button(oc::localizedText("shareboard_browse"), kBrowseTag);
    _btnMore->setTranslatesAutoresizingMaskIntoConstraints(false);
    _btnMore->addTargetActionForControlEvents(this, &UIPictureMore::evTouchUpInside,
                                              UIControlEventTouchUpInside);
    UIView* label = _labelTag.get();
    UIView* scroll = _scrollView.get();
    UIView* more = _btnMore.get();
    for (UIView* v : {label, scroll, more}) addSubview(v);
    answersheet::constrain(this,
                           {"H:|-m-[label]-m-|", "V:|[label(==h)]", "H:|-m-[more]-m-|",
                            "V:[more(==h)]|", "H:|-m-[scroll]-m-|", "V:|[label]-[scroll]-[more]|"},
                           UIK_VIEWS(label, scroll, more),
                           {{"m", kPicturePanelMargin}, {"h", kPicturePanelBar}});
    return this;
}

void UIPictureMore::layoutSubviews() {
    UIView::layoutSubviews();
    layoutScrollView();
}

// Rows of as many 220-point pictures as the width holds, 16 apart; the content grows only
// when the rows pass the scroll area's height.
void UIPictureMore::layoutScrollView() {
    const CGSize area = _scrollView->bounds().size;
    CGFloat x = 0, y = 0;
    for (const auto& b : _arrImgBtns) {
        if (x + kSide > area.width) {
            x = 0;
            y += kPitch;
        }
        b->setFrame({{x, y}, {kSide, kSide}});
        x += kPitch;
    }
    const CGFloat bottom = y + kSide;
    if (bottom > area.height) _scrollView->setContentSize({area.width, bottom + 16});
}

void UIPictureMore::evTouchUpInside(NSObject* sender) {
    auto* b = dynamic_cast<UIButton*>(sender);
    if (!b) return;
    if (b->tag() == kBrowseTag) {
        if (pictureClickBlockMore) pictureClickBlockMore();
        return;
    }
    const auto index = static_cast<size_t>(b->tag());
    if (index < _arrImgs.size() && pictureClickBlockSelected)
        pictureClickBlockSelected(_arrImgs[index].get());
}
