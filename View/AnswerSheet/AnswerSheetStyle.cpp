#include "View/AnswerSheet/AnswerSheetStyle.h"

#include <initializer_list>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/StringSize.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Graphics/Font.h"

namespace answersheet {

// Inside answersheet: the names cannot meet a neighbour's in a batched compile.
namespace {
constexpr CGFloat kStandardCap = 20, kCheckedCap = 30, kStyle1Cap = 12;
constexpr CGFloat kButtonFontSize = 18, kMeasureFontSize = 16;
}  // namespace

bool isPad() { return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad; }

fnd::Ref<UIColor> rgb(int r, int g, int b) {
    return UIColor::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1);
}

fnd::Ref<UIImage> stretchable(const std::string& name, CGFloat inset) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsetsResizingMode({inset, inset, inset, inset},
                                                                  UIImageResizingModeStretch)
                 : nullptr;
}

namespace {
// One stretched background per state: the normal, the highlighted and the selected one.
struct StateBackground {
    const char* name;
    CGFloat cap;
    UIControlState state;
};
void setBackgrounds(UIButton* button, std::initializer_list<StateBackground> backgrounds) {
    button->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    for (const StateBackground& b : backgrounds)
        button->setBackgroundImageForState(stretchable(b.name, b.cap), b.state);
}
}  // namespace

fnd::Ref<BaseButton> standardButton(NSInteger tag) {
    auto button = BaseButton::button();
    button->setTag(tag);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kButtonFontSize));
    setBackgrounds(button.get(),
                   {{"button_standard_normal.9.png", kStandardCap, UIControlStateNormal},
                    {"button_standard_pressed.9.png", kStandardCap, UIControlStateHighlighted},
                    {"button_style1_checked.png", kCheckedCap, UIControlStateSelected}});
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    return button;
}

void setStyle1Backgrounds(UIButton* button) {
    setBackgrounds(button, {{"button_style1_normal.png", kStyle1Cap, UIControlStateNormal},
                            {"button_style1_pressed.png", kStyle1Cap, UIControlStateHighlighted},
                            {"button_style1_checked.png", kStyle1Cap, UIControlStateSelected}});
}

fnd::Ref<BaseButton> symbolButton(const char* normal, const char* selected) {
    auto button = BaseButton::button();
    button->setImageForState(UIImage::imageNamed(normal), UIControlStateNormal);
    button->setImageForState(UIImage::imageNamed(selected), UIControlStateSelected);
    setStyle1Backgrounds(button.get());
    return button;
}

std::string choiceLetter(int32_t i) {
    switch (i) {  // literal keys, so the resource check finds each one
        case 0:
            return oc::localizedText("A");
        case 1:
            return oc::localizedText("B");
        case 2:
            return oc::localizedText("C");
        case 3:
            return oc::localizedText("D");
        case 4:
            return oc::localizedText("E");
        case 5:
            return oc::localizedText("F");
        case 6:
            return oc::localizedText("G");
        default:
            return oc::localizedText("H");
    }
}

void setStyle2Backgrounds(UIButton* button) {
    setBackgrounds(
        button, {{"button_answersheet_style2_normal.png", kStyle1Cap, UIControlStateNormal},
                 {"button_answersheet_style2_pressed.png", kStyle1Cap, UIControlStateHighlighted},
                 {"button_answersheet_style2_checked.png", kStyle1Cap, UIControlStateSelected}});
}

fnd::Ref<BaseLabel> label(const std::string& text, CGFloat fontSize, fnd::Ref<UIColor> colour) {
    auto made = fnd::make<BaseLabel>();
    made->initWithFrame(CGRectZero);
    made->setText(text);
    made->setFont(UIFont::systemFontOfSize(fontSize));
    made->setTextColor(std::move(colour));
    made->setTranslatesAutoresizingMaskIntoConstraints(false);
    return made;
}

void centre(UIView* host, UIView* view, NSLayoutAttribute attribute) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            view, attribute, NSLayoutRelationEqual, host, attribute, 1, 0)
            .get());
}

fnd::Ref<UIImageView> foldBackground(UIView* host, bool pinned) {
    auto myImageView = fnd::make<UIImageView>();
    myImageView->initWithFrame(pinned ? host->bounds() : CGRectZero);
    myImageView->setImage(stretchable("answer_sheet_fold_bg.png", kStyle1Cap));
    myImageView->setUserInteractionEnabled(true);
    myImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(myImageView.get());
    host->sendSubviewToBack(myImageView.get());
    if (pinned)
        constrain(host, {"H:|-0-[myImageView]-0-|", "V:|-0-[myImageView]-0-|"},
                  UIK_VIEWS(myImageView));
    return myImageView;
}

void frameAsEditor(UIView* editor) {
    editor->setBackgroundColor(UIColor::whiteColor());
    editor->layer()->setBorderColor(UIColor::lightGrayColor().get());
    editor->layer()->setBorderWidth(1);
    editor->layer()->setCornerRadius(2);
    editor->setClipsToBounds(true);
}

fnd::Ref<UIColor> correctAnswerColour() { return rgb(152, 177, 80); }

NSIndexPath rowPath(int32_t row) { return NSIndexPath::indexPathForRowInSection(row, 0); }

CGFloat textWidth(const std::string& text) {
    return StringSize::sizeForStringWithFontFontSize(
               text, UIFont::systemFontOfSize(kMeasureFontSize), kMeasureFontSize)
        .width;
}

std::vector<fnd::Ref<NSLayoutConstraint>> constrain(UIView* host,
                                                    const std::vector<std::string>& formats,
                                                    const uik::ViewsDictionary& views,
                                                    const uik::MetricsDictionary& metrics) {
    std::vector<fnd::Ref<NSLayoutConstraint>> all;
    for (const auto& format : formats) {
        auto made = NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, metrics, views);
        all.insert(all.end(), made.begin(), made.end());
    }
    host->addConstraints(all);
    return all;
}

fnd::Ref<UIButton> titledStyle1Button(const std::string& title, NSInteger tag) {
    auto b = UIButton::buttonWithType(UIButtonTypeCustom);
    b->setTag(tag);
    b->setTitleForState(title, UIControlStateNormal);
    b->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
    b->setBackgroundImageForState(stretchable("button_style1_normal.png", 12),
                                  UIControlStateNormal);
    b->setBackgroundImageForState(stretchable("button_style1_pressed.png", 12),
                                  UIControlStateHighlighted);
    return b;
}

void addToKeyRoot(UIView* view) {
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* root = window ? uik::rootViewController(window) : nullptr;
    if (root) root->view()->addSubview(view);
}

}  // namespace answersheet
