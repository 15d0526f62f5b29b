#include "Platform/UIKit/Gallery/GalleryPages.h"

#include <string>
#include <utility>

namespace uikgallery {
namespace {

fnd::Ref<UIImage> swatch(CGSize size, fnd::Ref<UIColor> colour, CGFloat radius) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColorWithColor(colour.get());
    UIBezierPath::bezierPathWithRoundedRectCornerRadius(CGRectMake(0, 0, size.width, size.height),
                                                        radius)
        ->fill();
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

fnd::Ref<UILabel> label(CGRect frame, const std::string& text, CGFloat size = 17) {
    auto l = fnd::make<UILabel>();
    l->initWithFrame(frame);
    l->setText(text);
    l->setFont(UIFont::systemFontOfSize(size));
    return l;
}

void buttonsPage(UIView* page) {
    page->addSubview(label(CGRectMake(40, 30, 600, 30), "Buttons", 24).get());
    const char* titles[] = {"System", "Highlighted", "Disabled"};
    for (int i = 0; i < 3; ++i) {
        auto b = UIButton::buttonWithType(UIButtonTypeSystem);
        b->setFrame(CGRectMake(40 + i * 160, 80, 140, 44));
        b->setTitleForState(titles[i], UIControlStateNormal);
        if (i == 1) b->setHighlighted(true);
        if (i == 2) b->setEnabled(false);
        page->addSubview(b.get());
    }
    auto custom = UIButton::buttonWithType(UIButtonTypeCustom);
    custom->setFrame(CGRectMake(40, 150, 200, 50));
    custom->setBackgroundImageForState(
        swatch({30, 30}, uik::systemBlue(), 8)->resizableImageWithCapInsets({10, 10, 10, 10}),
        UIControlStateNormal);
    custom->setImageForState(swatch({20, 20}, UIColor::whiteColor(), 10), UIControlStateNormal);
    custom->setTitleForState("  Image + title", UIControlStateNormal);
    page->addSubview(custom.get());
    auto add = UIButton::buttonWithType(UIButtonTypeContactAdd);
    add->setCenter({290, 175});
    page->addSubview(add.get());
    auto selected = UIButton::buttonWithType(UIButtonTypeCustom);
    selected->setFrame(CGRectMake(340, 150, 160, 50));
    selected->setBackgroundColor(UIColor::darkGrayColor());
    selected->layer()->setCornerRadius(25);
    selected->setTitleForState("Normal", UIControlStateNormal);
    selected->setTitleForState("Selected", UIControlStateSelected);
    selected->setTitleColorForState(UIColor::yellowColor(), UIControlStateSelected);
    selected->setSelected(true);
    page->addSubview(selected.get());

    // The console's own artwork, from the bundle (CLASSROOM_BUNDLE, or "bundle" beside the
    // program): a stretched button body and a row of icons in their states.
    page->addSubview(label(CGRectMake(40, 240, 600, 30), "Artwork", 20).get());
    auto artwork = UIButton::buttonWithType(UIButtonTypeCustom);
    artwork->setFrame(CGRectMake(40, 280, 200, 44));
    for (auto [name, state] : {std::pair{"button_main_normal", UIControlStateNormal},
                               std::pair{"button_main_pressed", UIControlStateHighlighted}}) {
        if (auto image = UIImage::imageNamed(name))
            artwork->setBackgroundImageForState(
                image->resizableImageWithCapInsets({12, 12, 12, 12}), state);
    }
    artwork->setTitleForState("Broadcast", UIControlStateNormal);
    // The body is light art: a grey title, as the console's panel buttons have.
    artwork->setTitleColorForState(UIColor::grayColor(), UIControlStateNormal);
    page->addSubview(artwork.get());
    const char* icons[] = {"menu_broadcast_normal",
                           "menu_broadcast_selected",
                           "option_silence_pressed",
                           "menu_options_disable",
                           "wb_pencil",
                           "thumb_handRaise",
                           "btn_check_on_holo_light",
                           "btn_radio_off_holo_light",
                           "obj_12",
                           "appIcon"};
    CGFloat x = 260;
    for (const char* name : icons) {
        auto v = fnd::make<UIImageView>();
        v->initWithFrame(CGRectMake(x, 272, 60, 60));
        v->setContentMode(UIViewContentModeCenter);
        v->setImage(UIImage::imageNamed(name));
        page->addSubview(v.get());
        x += 66;
    }
}

void labelsPage(UIView* page) {
    page->addSubview(label(CGRectMake(40, 30, 600, 30), "Labels", 24).get());
    const char* text =
        "The quick brown fox jumps over the lazy dog, twice over, to fill more than one line.";
    struct Row {
        NSTextAlignment align;
        NSInteger lines;
        NSLineBreakMode mode;
        const char* name;
    } rows[] = {{NSTextAlignmentLeft, 1, NSLineBreakByTruncatingTail, "1 line, tail"},
                {NSTextAlignmentCenter, 1, NSLineBreakByTruncatingMiddle, "1 line, middle"},
                {NSTextAlignmentRight, 2, NSLineBreakByWordWrapping, "2 lines, right"},
                {NSTextAlignmentLeft, 0, NSLineBreakByWordWrapping, "unlimited"}};
    CGFloat y = 80;
    for (const Row& r : rows) {
        page->addSubview(label(CGRectMake(40, y, 160, 70), r.name, 13).get());
        auto l = label(CGRectMake(210, y, 300, 70), text);
        l->setTextAlignment(r.align);
        l->setNumberOfLines(r.lines);
        l->setLineBreakMode(r.mode);
        l->layer()->setBorderWidth(1);
        l->layer()->setBorderColor(UIColor::lightGrayColor().get());
        page->addSubview(l.get());
        y += 90;
    }
    auto fonts = fnd::make<NSAttributedString>();
    fonts->initWithString("Serif bold, mono, underlined");
    fonts->addAttributeValueRange(NSFontAttributeName,
                                  fnd::Value(UIFont::fontWithNameSize("DejaVuSerif-Bold", 20)),
                                  NSMakeRange(0, 10));
    fonts->addAttributeValueRange(
        NSFontAttributeName, fnd::Value(UIFont::fontWithNameSize("Menlo", 18)), NSMakeRange(12, 4));
    fonts->addAttributeValueRange(NSUnderlineStyleAttributeName, 1, NSMakeRange(18, 10));
    fonts->addAttributeValueRange(NSForegroundColorAttributeName, fnd::Value(UIColor::redColor()),
                                  NSMakeRange(18, 10));
    auto attributed = label(CGRectMake(560, 80, 420, 40), "");
    attributed->setAttributedText(fonts);
    page->addSubview(attributed.get());
}

void imagesAndLayersPage(UIView* page) {
    page->addSubview(label(CGRectMake(40, 30, 600, 30), "Image views and layers", 24).get());
    auto picture = swatch({60, 40}, UIColor::orangeColor(), 6);
    const UIViewContentMode modes[] = {
        UIViewContentModeScaleToFill,     UIViewContentModeScaleAspectFit,
        UIViewContentModeScaleAspectFill, UIViewContentModeCenter,
        UIViewContentModeTopLeft,         UIViewContentModeBottomRight};
    for (int i = 0; i < 6; ++i) {
        auto v = fnd::make<UIImageView>();
        v->initWithFrame(CGRectMake(40 + i * 150, 80, 120, 120));
        v->setImage(picture);
        v->setContentMode(modes[i]);
        v->setClipsToBounds(true);
        v->setBackgroundColor(UIColor::colorWithWhiteAlpha(0.9, 1));
        page->addSubview(v.get());
    }
    auto card = fnd::make<UIView>();
    card->initWithFrame(CGRectMake(40, 240, 200, 200));
    card->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.95, 0.95, 1, 1));
    card->layer()->setCornerRadius(20);
    card->layer()->setBorderWidth(2);
    card->layer()->setBorderColor(uik::systemBlue().get());
    auto ring = CAShapeLayer::layer();
    ring->setFrame(CGRectMake(0, 0, 200, 200));
    CGPath arc;
    arc.arc({100, 100}, 60, -1.5707963, 4.712389, true);
    ring->setPath(arc);
    ring->setFillColor(nullptr);
    ring->setStrokeColor(UIColor::greenColor().get());
    ring->setLineWidth(12);
    ring->setLineCap(kCALineCapRound);
    ring->setStrokeEnd(0.7);
    card->layer()->addSublayer(ring.get());
    page->addSubview(card.get());
    auto faded = fnd::make<UIView>();
    faded->initWithFrame(CGRectMake(280, 240, 200, 200));
    faded->setBackgroundColor(UIColor::redColor());
    faded->setAlpha(0.4);
    page->addSubview(faded.get());
}

fnd::Ref<UITextField> field(UIView* page, CGRect frame, UITextBorderStyle style) {
    auto f = fnd::make<UITextField>();
    f->initWithFrame(frame);
    f->setBorderStyle(style);
    page->addSubview(f.get());
    return f;
}

void textPage(UIView* page) {
    page->addSubview(label(CGRectMake(40, 30, 600, 30), "Text fields and text views", 24).get());
    const char* names[] = {"Placeholder",  "Text",      "Secure",
                           "Clear button", "Composing", "Left view"};
    for (int i = 0; i < 6; ++i)
        page->addSubview(label(CGRectMake(40, 80 + i * 60, 130, 40), names[i], 13).get());
    field(page, CGRectMake(180, 80, 300, 40), UITextBorderStyleRoundedRect)
        ->setPlaceholder("Class name");
    field(page, CGRectMake(180, 140, 300, 40), UITextBorderStyleRoundedRect)
        ->setText("Room 204, period 3");
    auto secure = field(page, CGRectMake(180, 200, 300, 40), UITextBorderStyleBezel);
    secure->setSecureTextEntry(true);
    secure->setText("not shown");
    auto clear = field(page, CGRectMake(180, 260, 300, 40), UITextBorderStyleLine);
    clear->setClearButtonMode(UITextFieldViewModeAlways);
    clear->setText("Tap the cross to clear");
    auto composing = field(page, CGRectMake(180, 320, 300, 40), UITextBorderStyleRoundedRect);
    composing->setText("ni");
    composing->setSelectedRange({0, 2});
    composing->setMarkedTextSelectedRange("nihao", {5, 0});
    auto withIcon = field(page, CGRectMake(180, 380, 300, 40), UITextBorderStyleRoundedRect);
    withIcon->setLeftView(fnd::make<UIImageView>());
    withIcon->leftView()->initWithFrame(CGRectMake(0, 0, 34, 24));
    static_cast<UIImageView*>(withIcon->leftView())
        ->setImage(swatch({18, 18}, uik::systemBlue(), 9));
    static_cast<UIImageView*>(withIcon->leftView())->setContentMode(UIViewContentModeCenter);
    withIcon->setLeftViewMode(UITextFieldViewModeAlways);
    withIcon->setPlaceholder("Search students");

    auto body = fnd::make<NSAttributedString>();
    body->initWithString(
        "Today's plan\nRead chapter four, then answer the questions on the board. "
        "Hand in the worksheet before the bell.\n\nHomework: exercises 3 to 7.");
    body->addAttributeValueRange(NSFontAttributeName, fnd::Value(UIFont::boldSystemFontOfSize(20)),
                                 NSMakeRange(0, 12));
    body->addAttributeValueRange(NSForegroundColorAttributeName, fnd::Value(UIColor::redColor()),
                                 NSMakeRange(112, 9));
    auto notes = fnd::make<UITextView>();
    notes->initWithFrame(CGRectMake(540, 80, 420, 200));
    notes->setFont(UIFont::systemFontOfSize(17));
    notes->setAttributedText(body.get());
    notes->layer()->setBorderWidth(1);
    notes->layer()->setBorderColor(UIColor::lightGrayColor().get());
    page->addSubview(notes.get());
}

void switchesAndIndicatorsPage(UIView* page) {
    page->addSubview(
        label(CGRectMake(40, 30, 600, 30), "Switches, segments, progress, wheel", 24).get());
    auto off = fnd::make<UISwitch>();
    off->initWithFrame(CGRectMake(40, 90, 0, 0));
    page->addSubview(off.get());
    auto on = fnd::make<UISwitch>();
    on->initWithFrame(CGRectMake(110, 90, 0, 0));
    on->setOn(true);
    page->addSubview(on.get());
    auto segments = fnd::make<UISegmentedControl>();
    segments->initWithItems({"All", "Online", "Hands up"});
    segments->setFrame(CGRectMake(40, 150, 300, 29));
    segments->setSelectedSegmentIndex(1);
    page->addSubview(segments.get());
    auto progress = fnd::make<UIProgressView>();
    progress->initWithProgressViewStyle(UIProgressViewStyleDefault);
    progress->setFrame(CGRectMake(40, 210, 300, 2));
    progress->setProgress(0.6f);
    page->addSubview(progress.get());
    auto spinner = fnd::make<UIActivityIndicatorView>();
    spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleGray);
    spinner->setFrame(CGRectMake(40, 240, 20, 20));
    spinner->startAnimating();
    page->addSubview(spinner.get());
    auto wheel = fnd::make<uik::ColorWheelView>();
    wheel->initWithFrame(CGRectMake(400, 90, 246, 200));
    wheel->setColor(UIColor::colorWithRedGreenBlueAlpha(0.2, 0.6, 0.9, 1));
    page->addSubview(wheel.get());
}

}  // namespace

const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"gallery-buttons", buttonsPage},
        {"gallery-labels", labelsPage},
        {"gallery-images-layers", imagesAndLayersPage},
        {"gallery-text", textPage},
        {"gallery-switches-indicators", switchesAndIndicatorsPage}};
    return all;
}

}  // namespace uikgallery
