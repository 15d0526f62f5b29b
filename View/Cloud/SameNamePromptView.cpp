#include "View/Cloud/SameNamePromptView.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIScreen.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

fnd::Ref<UILabel> SameNamePromptView::label(const std::string& text) {
    auto made = fnd::make<UILabel>();
    made->initWithFrame(CGRectZero);
    made->setText(text);
    made->setTextAlignment(NSTextAlignmentCenter);
    m_box->addSubview(made.get());
    return made;
}

fnd::Ref<UIButton> SameNamePromptView::button(const std::string& key) {
    auto made = UIButton::buttonWithType(UIButtonTypeCustom);
    made->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    made->setTitleColorForState(CommonUtilsUI::colorWithRGB(kButtonRGB), UIControlStateNormal);
    m_box->addSubview(made.get());
    return made;
}

fnd::Ref<UIView> SameNamePromptView::line() {
    auto made = fnd::make<UIView>();
    made->initWithFrame(CGRectZero);
    made->setBackgroundColor(CommonUtilsUI::colorWithRGB(kLineRGB));
    m_box->addSubview(made.get());
    return made;
}

SameNamePromptView* SameNamePromptView::initWithNames(const std::vector<std::string>& names) {
    initWithFrame(CGRectZero);
    m_names = names;
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kOverlayAlpha));
    m_box = fnd::make<UIView>();
    m_box->initWithFrame(CGRectZero);
    m_box->setBackgroundColor(UIColor::whiteColor());
    m_box->layer()->setCornerRadius(kBoxCorner);
    addSubview(m_box.get());
    UIView* box = m_box.get();

    fnd::Ref<UILabel> title = label(CommonUtils::cirraneText("uploadFile"));
    title->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    uik::makeConstraints(title.get(), [box](uik::ConstraintMaker& make) {
        make.top().left().right().equalTo(box);
        make.height().equalTo(kTitleHeight);
    });
    fnd::Ref<UILabel> hint = label(CommonUtils::cirraneText("sameFileHint"));
    hint->setNumberOfLines(0);
    // The box's height follows its texts at the width it gets on the screen.
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGSize fit = CGSizeMake(screen.size.width * kBoxWidthShare, screen.size.height);
    const CGFloat hintHeight = hint->sizeThatFits(fit).height;
    uik::makeConstraints(hint.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(title->bottomAnchor());
        make.left().right().equalTo(box);
        make.height().equalTo(hintHeight);
    });
    std::string joined;
    for (const std::string& name : names) joined += name + "\r\n";
    m_namesLabel = label(joined);
    m_namesLabel->setTextColor(UIColor::grayColor());
    m_namesLabel->setNumberOfLines(0);
    const CGFloat namesHeight =
        std::min(m_namesLabel->sizeThatFits(fit).height, screen.size.height * kNamesScreenShare);
    uik::makeConstraints(m_namesLabel.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(hint->bottomAnchor()).offset(kNamesGap);
        make.left().right().equalTo(box);
        make.height().equalTo(namesHeight);
    });
    const CGFloat boxHeight = kTitleHeight + hintHeight + kNamesGap + namesHeight + kButtonHeight;
    uik::makeConstraints(box, [this, boxHeight](uik::ConstraintMaker& make) {
        make.center().equalTo(this);
        make.width().equalTo(widthAnchor()).multipliedBy(kBoxWidthShare);
        make.height().equalTo(boxHeight);
    });

    m_cancelButton = button("cancel");
    m_replaceButton = button("replace");
    UIView* listed = m_namesLabel.get();
    uik::makeConstraints(m_cancelButton.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(listed->bottomAnchor());
        make.left().bottom().equalTo(box);
        make.right().equalTo(box->centerXAnchor());
        make.height().equalTo(kButtonHeight);
    });
    uik::makeConstraints(m_replaceButton.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(listed->bottomAnchor());
        make.right().bottom().equalTo(box);
        make.left().equalTo(box->centerXAnchor());
    });
    fnd::Ref<UIView> across = line();
    uik::makeConstraints(across.get(), [&](uik::ConstraintMaker& make) {
        make.left().right().equalTo(box);
        make.top().equalTo(m_cancelButton->topAnchor());
        make.height().equalTo(1);
    });
    fnd::Ref<UIView> between = line();
    uik::makeConstraints(between.get(), [&](uik::ConstraintMaker& make) {
        make.top().equalTo(m_cancelButton->topAnchor());
        make.bottom().equalTo(box);
        make.centerX().equalTo(box);
        make.width().equalTo(1);
    });
    return this;
}
