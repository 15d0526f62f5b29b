#include "View/Cloud/DialogButtonBar.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kBarLineRGB = 0xDDDDDD;
constexpr uint32_t kBarCancelRGB = 0x999999;
constexpr uint32_t kBarConfirmRGB = 0x2689E4;

fnd::Ref<UIView> barLine() {
    auto line = fnd::make<UIView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(CommonUtilsUI::colorWithRGB(kBarLineRGB));
    return line;
}

fnd::Ref<UIButton> barButton(const std::string& key, uint32_t rgb, CGFloat fontSize) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    button->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(rgb), UIControlStateNormal);
    return button;
}

}  // namespace

DialogButtons addDialogButtonBar(UIView* card, CGFloat heightShare, CGFloat fontSize) {
    auto bar = fnd::make<UIView>();
    bar->initWithFrame(CGRectZero);
    card->addSubview(bar.get());
    UIView* b = bar.get();
    uik::makeConstraints(b, [card, heightShare](uik::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(card);
        make.height().equalTo(card->heightAnchor()).multipliedBy(heightShare);
    });
    auto across = barLine();
    card->addSubview(across.get());
    uik::makeConstraints(across.get(), [card, b](uik::ConstraintMaker& make) {
        make.left().right().equalTo(card);
        make.bottom().equalTo(b->topAnchor());
        make.height().equalTo(1);
    });
    DialogButtons buttons{barButton("cancel", kBarCancelRGB, fontSize),
                          barButton("confirm", kBarConfirmRGB, fontSize)};
    buttons.confirm->setTitleColorForState(UIColor::grayColor(), UIControlStateDisabled);
    auto middle = barLine();
    for (UIView* part :
         std::initializer_list<UIView*>{buttons.cancel.get(), buttons.confirm.get(), middle.get()})
        b->addSubview(part);
    uik::makeConstraints(buttons.cancel.get(), [b](uik::ConstraintMaker& make) {
        make.top().left().bottom().equalTo(b);
        make.right().equalTo(b->centerXAnchor());
    });
    uik::makeConstraints(buttons.confirm.get(), [b](uik::ConstraintMaker& make) {
        make.top().right().bottom().equalTo(b);
        make.left().equalTo(b->centerXAnchor());
    });
    uik::makeConstraints(middle.get(), [b](uik::ConstraintMaker& make) {
        make.top().bottom().centerX().equalTo(b);
        make.width().equalTo(1);
    });
    return buttons;
}
