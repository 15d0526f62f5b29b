#include "View/AnswerSheet/UIColorMore.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"
#include "View/Whiteboard/WBColorSelectView.h"

namespace {

constexpr int kSwatchGap = 6, kSwatchColumns = 6;
constexpr int kColourMoreMargin = 12, kColourMoreHeight = 48;

void MarkSwatch(UIButton* b, bool marked) {
    b->layer()->setBorderWidth(marked ? 2 : 1);
    b->layer()->setBorderColor(marked ? UIColor::orangeColor().get() : UIColor::blackColor().get());
}

}  // namespace

UIView* UIColorMore::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    const CGFloat side = static_cast<int>((frame.size.width - 42) / kSwatchColumns);
    for (int i = 0; i < WBColorSelectView::kPaletteSize; ++i) {
        _arrColors.push_back(WBColorSelectView::paletteColour(i));
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame({{kSwatchGap + (i % kSwatchColumns) * (side + kSwatchGap),
                      kSwatchGap + (i / kSwatchColumns) * (side + kSwatchGap)},
                     {side, side}});
        b->setBackgroundColor(_arrColors.back());
        b->setTag(i);
        MarkSwatch(b.get(), false);
        b->addTargetActionForControlEvents(this, &UIColorMore::evTouchUpInside,
                                           UIControlEventTouchUpInside);
        addSubview(b.get());
        _arrClrBtns.push_back(b);
    }
    _btnMore = answersheet::titledStyle1Button(oc::localizedText("shareboard_morecolor"), kMoreTag);
    _btnMore->setTranslatesAutoresizingMaskIntoConstraints(false);
    _btnMore->addTargetActionForControlEvents(this, &UIColorMore::evTouchUpInside,
                                              UIControlEventTouchUpInside);
    addSubview(_btnMore.get());
    UIView* more = _btnMore.get();
    answersheet::constrain(this, {"H:|-m-[more]-m-|", "V:[more(==h)]|"}, UIK_VIEWS(more),
                           {{"m", kColourMoreMargin}, {"h", kColourMoreHeight}});
    setCurrColor(kBlack);
    return this;
}

void UIColorMore::setCurrColor(int32_t index) {
    if (index == _iCurrColor || index < 0 || index >= static_cast<int32_t>(_arrClrBtns.size()))
        return;
    if (_iCurrColor >= 0) MarkSwatch(_arrClrBtns[static_cast<size_t>(_iCurrColor)].get(), false);
    MarkSwatch(_arrClrBtns[static_cast<size_t>(index)].get(), true);
    _iCurrColor = index;
}

void UIColorMore::onBtnColorClick(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(_arrColors.size())) return;
    setCurrColor(index);
    if (colorClickBlock) colorClickBlock(_arrColors[static_cast<size_t>(index)].get());
}

void UIColorMore::onBtnMoreClick() {
    if (colorMoreClickBlock) colorMoreClickBlock();
}

void UIColorMore::evTouchUpInside(NSObject* sender) {
    auto* b = dynamic_cast<UIButton*>(sender);
    if (!b) return;
    if (b->tag() == kMoreTag)
        onBtnMoreClick();
    else
        onBtnColorClick(static_cast<int32_t>(b->tag()));
}
