#include "View/Whiteboard/TextFontButtons.h"

#include <algorithm>

#include "Platform/Graphics/Text.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr const char* kDropArrow = "dropdown_style1.png";
constexpr CGFloat kCheckBoxExtraWidth = 20;
constexpr CGFloat kCheckBoxExtraHeight = 10;

CGSize SizeOfImage(const UIImage* image) { return image ? image->size() : CGSizeZero; }

}  // namespace

void TextFontDropButton::setUp(fnd::Ref<UIFont> font, CGFloat titleWidth, CGFloat padding) {
    m_padding = padding;
    m_titleHeight = font->lineHeight();
    wbstyle::setStretchedBackgrounds(this, wbstyle::kPlainButton, false);
    setImageForState(UIImage::imageNamed(kDropArrow), UIControlStateNormal);
    setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    setTitleEdgeInsets(UIEdgeInsetsMake(0, 0, 0, 0));
    setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    setTitleColorForState(UIColor::whiteColor(), UIControlStateHighlighted);
    setTitleColorForState(UIColor::whiteColor(), UIControlStateSelected);
    setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
    titleLabel()->setFont(font);
    titleLabel()->setLineBreakMode(NSLineBreakByTruncatingTail);
    const CGSize image = SizeOfImage(imageForState(UIControlStateNormal));
    setFrame(CGRectMake(0, 0, titleWidth + image.width + 4 * padding,
                        std::max(image.height, m_titleHeight) + 2 * padding));
}

CGRect TextFontDropButton::titleRectForContentRect(CGRect) const {
    const CGSize image = SizeOfImage(imageForState(UIControlStateNormal));
    const CGRect b = bounds();
    // The title takes what the arrow and the padding around both leave.
    return CGRectMake(m_padding, (b.size.height - m_titleHeight) / 2,
                      std::max<CGFloat>(0, b.size.width - image.width - 4 * m_padding),
                      m_titleHeight);
}

CGRect TextFontDropButton::imageRectForContentRect(CGRect) const {
    const CGSize image = SizeOfImage(imageForState(UIControlStateNormal));
    const CGRect b = bounds();
    return CGRectMake(b.size.width - m_padding - image.width, (b.size.height - image.height) / 2,
                      image.width, image.height);
}

fnd::Ref<UIButton> makeTextFontCheckBox(const std::string& title, int tag, fnd::Ref<UIFont> font) {
    auto box = UIButton::buttonWithType(UIButtonTypeCustom);
    box->setTag(tag);
    box->setImageForState(UIImage::imageNamed("btn_check_off_holo_light.png"),
                          UIControlStateNormal);
    box->setImageForState(UIImage::imageNamed("btn_check_on_holo_light.png"),
                          UIControlStateSelected);
    box->setImageForState(UIImage::imageNamed("btn_check_on_pressed_holo_light.png"),
                          UIControlStateHighlighted);
    box->setTitleForState(title, UIControlStateNormal);
    box->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    if (font) box->titleLabel()->setFont(font);
    const CGSize image = SizeOfImage(box->imageForState(UIControlStateNormal));
    const CGSize text = gfx::sizeWithFont(title, box->titleLabel()->font());
    box->setFrame(CGRectMake(0, 0, text.width + image.width + kCheckBoxExtraWidth,
                             std::max(image.height, text.height) + kCheckBoxExtraHeight));
    return box;
}

void setTextFontCheckBoxPressedImage(UIButton* box, bool wasSelected) {
    box->setImageForState(UIImage::imageNamed(wasSelected ? "btn_check_off_pressed_holo_light.png"
                                                          : "btn_check_on_pressed_holo_light.png"),
                          UIControlStateHighlighted);
}
