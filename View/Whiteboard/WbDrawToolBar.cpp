#include "View/Whiteboard/WbDrawToolBar.h"

#include <algorithm>
#include <cmath>

#include "Library/LibOcCustom/StringSize.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/ImageIO.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kPhoneIconSide = 25;
constexpr CGSize kSeparatorSize = {1, 30};
constexpr CGFloat kBarGrey = 247 / 255.0;

fnd::Ref<UIImage> ScaleToSize(const UIImage* image, CGSize size) {
    if (!image) return nullptr;
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    gfx::drawInRect(image, CGRectMake(0, 0, size.width, size.height));
    fnd::Ref<UIImage> out = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return out;
}

}  // namespace

UIView* wbDrawToolBar::initWithFrameToolbarType(CGRect frame, int type) {
    UIView::initWithFrame(frame);
    mToolBarType = type;
    const bool pad = wbstyle::isPad();
    mnMargin = pad ? 2 : 0;
    // Horizontal bars keep their buttons close, so the whole bar fits the console's list area.
    mnButtonInset = !pad ? 1 : type == kVertical ? 8 : 4;
    initToolBarButtons();
    setBackgroundColor(UIColor::colorWithWhiteAlpha(kBarGrey, 1));
    return this;
}

void wbDrawToolBar::initToolBarButtons() {
    if (mToolBarType == kSharedBoard) {
        createToolBarButtonImageWidthTag("whiteboard_gallery", "wb_btn_gallery.png", kGallery);
        createToolBarButtonImageWidthTag("btn_new", "wb_new.png", kNew);
        createToolBarButtonImageWidthTag("btn_save_as", "wb_save.png", kSaveAs);
        addSeparator();
    }
    if (mToolBarType == kCommentBoard) {
        createToolBarButtonImageWidthTag("whiteboard_stop", "wb_btn_comment.png", kStopComment);
    }
    createToolBarButtonImageWidthTag("whiteboard_draw", "wb_btn_draw.png", kDraw);
    createToolBarButtonImageWidthTag("whiteboard_Shape", "wb_btn_shape.png", kShape);
    m_widthButton = fnd::make<WBWidthButton>();
    m_widthButton->initWithFrame(CGRectZero);
    addDrawnButton(m_widthButton, "whiteboard_Thickness", kWidth);
    m_colorButton = fnd::make<WBColorButton>();
    m_colorButton->initWithFrame(CGRectZero);
    addDrawnButton(m_colorButton, "shareboard_color", kColor);
    createToolBarButtonImageWidthTag("whiteboard_Erase", "wb_btn_eraser.png", kErase);
    createToolBarButtonImageWidthTag("whiteboard_Insert", "wb_btn_insert.png", kInsert);
    createToolBarButtonImageWidthTag("whiteboard_More", "wb_btn_more.png", kMore);
    if (mToolBarType == kSharedBoard) {
        createToolBarButtonImageWidthTag("whiteboard_collaboration", "wb_share.png",
                                         kCollaboration);
    }
}

void wbDrawToolBar::createToolBarButtonImageWidthTag(const std::string& titleKey,
                                                     const std::string& icon, int tag) {
    auto button = fnd::make<WBIconTitleButton>();
    button->initWithFrame(CGRectZero);
    fnd::Ref<UIImage> image = UIImage::imageNamed(icon);
    if (!wbstyle::isPad()) image = ScaleToSize(image.get(), {kPhoneIconSide, kPhoneIconSide});
    button->setImageForState(image, UIControlStateNormal);
    addDrawnButton(button, titleKey, tag);
}

void wbDrawToolBar::addDrawnButton(fnd::Ref<UIButton> button, const std::string& titleKey,
                                   int tag) {
    button->setTitleForState(NSLocalizedString(titleKey), UIControlStateNormal);
    button->setTag(tag);
    appendButton(std::move(button), tag);
}

void wbDrawToolBar::appendButton(fnd::Ref<UIButton> button, int tag) {
    UIImage* image = button->imageForState(UIControlStateNormal);
    auto state = fnd::make<wbToolBarButtonState>();
    state->buttonTag = tag;
    state->buttonSize = setCustomButton(button.get(), image ? image->size() : CGSizeZero);
    state->toolBarButton = button;
    addSubview(button.get());
    mArrayButtonState.push_back(state);
}

void wbDrawToolBar::addSeparator() {
    auto line = fnd::make<UIImageView>();
    line->initWithFrame(CGRectMake(0, 0, kSeparatorSize.width, kSeparatorSize.height));
    line->setBackgroundColor(UIColor::grayColor());
    auto state = fnd::make<wbToolBarButtonState>();
    state->buttonTag = kSeparator;
    state->buttonSize = kSeparatorSize;
    state->toolBarButton = line;
    addSubview(line.get());
    mArrayButtonState.push_back(state);
}

CGSize wbDrawToolBar::setCustomButton(UIButton* button, CGSize image) {
    const CGFloat i = mnButtonInset;
    const CGFloat halfInset = std::floor(i / 2);
    const CGFloat fontSize = wbstyle::isPad() ? 16 : 12;
    const fnd::Ref<UIFont> font = UIFont::systemFontOfSize(fontSize);
    const CGSize title = StringSize::sizeForStringWithFontFontSize(
        button->titleForState(UIControlStateNormal), font, fontSize);
    wbstyle::setStretchedBackgrounds(button, wbstyle::kToolButton, true);
    if (auto* placed = dynamic_cast<WBIconTitleButton*>(button)) {
        placed->setMeasuredTitleSize(title);
    }
    button->titleLabel()->setFont(font);
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    button->setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, 0, 0, 0));
    CGFloat w = 0;
    const CGFloat titleTop = image.height + i + halfInset;
    if (mToolBarType != kVertical) {
        w = std::trunc(std::max(image.width, title.width) + 2 * i);
        button->setImageEdgeInsets(UIEdgeInsetsMake(i, std::floor(w / 2) - image.width / 2, 0, 0));
        button->setTitleEdgeInsets(
            UIEdgeInsetsMake(titleTop, (w - title.width) / 2 - image.width, 0, 0));
    } else {
        w = kVerticalWidth;
        button->setImageEdgeInsets(UIEdgeInsetsMake(i, kVerticalWidth / 2 - image.width / 2, 0, 0));
        if (title.width > kVerticalWidth) {
            button->setTitleEdgeInsets(UIEdgeInsetsMake(titleTop, i - image.width, 0, i));
        } else {
            button->setTitleEdgeInsets(
                UIEdgeInsetsMake(titleTop, (kVerticalWidth - title.width) / 2 - image.width, 0, 0));
        }
        button->titleLabel()->setLineBreakMode(NSLineBreakByTruncatingTail);
        button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    }
    const CGFloat h = std::trunc(title.height + image.height + 2 * i + halfInset);
    button->addTargetActionForControlEvents(this, &wbDrawToolBar::toolBarButtonClicked,
                                            UIControlEventTouchUpInside);
    return CGSizeMake(w, h);
}

int wbDrawToolBar::getToolBarWidth() const {
    if (mToolBarType == kVertical) return kVerticalWidth;
    int width = mnMargin;
    for (const auto& s : mArrayButtonState) width = int(width + s->buttonSize.width + mnMargin);
    return width;
}

int wbDrawToolBar::getToolBarHeight() const {
    if (mToolBarType == kVertical) {
        int height = mnMargin;
        for (const auto& s : mArrayButtonState)
            height = int(height + s->buttonSize.height + mnMargin);
        return height;
    }
    if (mArrayButtonState.empty()) return 2 * mnMargin;
    return int(mArrayButtonState.front()->buttonSize.height + 2 * mnMargin);
}

void wbDrawToolBar::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize bar = bounds().size;
    const CGFloat m = mnMargin;
    CGFloat along = m;
    for (size_t k = 0; k < mArrayButtonState.size(); ++k) {
        const wbToolBarButtonState& s = *mArrayButtonState[k];
        const CGSize size = s.buttonSize;
        CGRect frame;
        if (mToolBarType == kVertical) {
            frame = CGRectMake(std::trunc((kVerticalWidth - size.width) / 2), along, size.width,
                               size.height);
            along += size.height + m;
        } else {
            frame = CGRectMake(along, std::trunc((bar.height - size.height) / 2), size.width,
                               size.height);
            along += size.width + m;
        }
        s.toolBarButton->setFrame(frame);
    }
}

void wbDrawToolBar::setCorrespondingItemChecked(int tag) {
    for (const auto& s : mArrayButtonState) {
        s->bCorrespondingItemChecked = s->buttonTag == tag;
        if (s->buttonTag != tag) s->bCorrespondingPopmenuShow = false;
    }
    updateButtonsState();
}

void wbDrawToolBar::setButtonPopMenuShowWidthTag(bool show, int tag) {
    if (tag == kGallery || tag == kNew || tag == kSaveAs || tag == kStopComment) return;
    for (const auto& s : mArrayButtonState) {
        if (s->buttonTag == tag) {
            s->bCorrespondingPopmenuShow = show;
            break;
        }
    }
    updateButtonsState();
}

void wbDrawToolBar::resetButtonPopMenuShow() {
    for (const auto& s : mArrayButtonState) s->bCorrespondingPopmenuShow = false;
    updateButtonsState();
}

void wbDrawToolBar::updateButtonsState() {
    for (const auto& s : mArrayButtonState) {
        auto* button = dynamic_cast<UIButton*>(s->toolBarButton.get());
        if (!button || s->buttonTag == kSeparator) continue;
        button->setSelected(s->bCorrespondingItemChecked || s->bCorrespondingPopmenuShow);
    }
}

void wbDrawToolBar::toolBarButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (button && toolBarDelegate) toolBarDelegate->toolbarButtonSelected(button);
}
