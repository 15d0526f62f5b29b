#include "View/Whiteboard/TextFontSetView.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "Library/LibOcCustom/FolderNamePopup.h"
#include "Library/LibOcCustom/Utf8ByteLimit.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Text/KeyboardManager.h"
#include "View/Whiteboard/WBButtonStyle.h"

namespace {

constexpr CGFloat kBoxSideMargin = 10;  // the entry box's and the button row's, left and right
constexpr CGFloat kPadGap = 10;         // between the row's controls, and a drop button's padding
constexpr CGFloat kPhoneDropPadding = 4;
constexpr CGFloat kPadBoxMargin = 10, kPhoneBoxMargin = 5;
constexpr CGFloat kPadBoxHeight = 40, kPhoneBoxHeight = 30;
constexpr CGFloat kBodyExtraHeight = 70;  // below and above the button row
constexpr CGFloat kSmallFontSize = 14;
constexpr CGFloat kPadLift = -180, kPhoneLift = -120;
constexpr CGFloat kListWidth = 200, kPadListHeight = 200;
constexpr CGFloat kListTop = 20;

CGFloat WidestTitle(const std::vector<std::string>& titles, const UIFont* font) {
    CGFloat widest = 0;
    for (const std::string& t : titles) widest = std::max(widest, gfx::sizeWithFont(t, font).width);
    return widest;
}

// `asked` shrunk to `room`, centred on `centre`, and moved inside `room` where it would pass it.
CGRect FitInside(CGRect room, CGPoint centre, CGSize asked) {
    const CGSize size{std::max<CGFloat>(0, std::min(asked.width, room.size.width)),
                      std::max<CGFloat>(0, std::min(asked.height, room.size.height))};
    const auto along = [](CGFloat middle, CGFloat length, CGFloat low, CGFloat roomLength) {
        return std::clamp(middle - length / 2, low,
                          low + std::max<CGFloat>(0, roomLength - length));
    };
    return {{along(centre.x, size.width, room.origin.x, room.size.width),
             along(centre.y, size.height, room.origin.y, room.size.height)},
            size};
}

}  // namespace

TextFontSetView::~TextFontSetView() { NSNotificationCenter::defaultCenter().removeObserver(this); }

UIView* TextFontSetView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_style.fontName = UIFont::systemFontOfSize(m_style.fontSize)->fontName();
    m_fontSizeList = {"12", "16", "20", "24", "30"};
    m_style.fontSize = std::stoi(m_fontSizeList[size_t(m_nDefaultSizeLine)]);
    for (const std::string& family : UIFont::familyNames()) {
        for (const std::string& name : UIFont::fontNamesForFamilyName(family))
            m_fontNameList.push_back(name);
    }
    std::sort(m_fontNameList.begin(), m_fontNameList.end());
    buildLists();
    buildBody();

    m_popView = fnd::make<CPopupView>();
    m_popView->initWithFrame(CGRectZero);
    m_popView->setItems({NSLocalizedString("btn_cancel"), NSLocalizedString("btn_ok")});
    // The popup's title and button bars come on top of the body.
    const CGSize body = m_contentView->frame().size;
    m_popView->setFrame(CGRectMake(
        0, 0, body.width, body.height + m_popView->titleHeight() + m_popView->itemHeight()));
    m_popView->layoutIfNeeded();  // the body takes the size of the popup's content area
    m_popView->setView(m_contentView.get());
    m_popView->addSubview(m_fontsizeView.get());
    m_popView->addSubview(m_fontNameView.get());
    m_popView->setBDismissWhenTouch(true);
    m_popView->layer()->setBackgroundColor(UIColor::whiteColor().get());
    m_popView->setDelegate(this);

    m_topView = fnd::make<TopView>();
    m_topView->init();
    m_topView->setDismissByTouch(true);

    // The box starts out with the panel's attributes for what is typed first.
    m_textView->setText("Hello");
    applyAttributes();
    m_textView->setText("");
    observe();
    return this;
}

void TextFontSetView::buildBody() {
    const bool pad = wbstyle::isPad();
    const CGFloat gap = pad ? kPadGap : 0;
    m_contentView = fnd::make<UIView>();
    m_contentView->initWithFrame(CGRectZero);
    m_contentView->setTag(kBody);
    m_contentView->setBackgroundColor(UIColor::whiteColor());

    m_textView = fnd::make<UITextView>();
    m_textView->initWithFrame(CGRectZero);
    m_textView->layer()->setBorderWidth(2);
    m_textView->layer()->setBorderColor(UIColor::orangeColor().get());
    m_textView->setBackgroundColor(UIColor::whiteColor());
    m_textView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_contentView->addSubview(m_textView.get());

    auto row = fnd::make<UIView>();
    row->initWithFrame(CGRectZero);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_contentView->addSubview(row.get());
    buildButtonRow(row.get(), gap);

    // The row's margins on both sides, whatever the gap between its controls.
    const CGFloat width = std::trunc(CGRectGetMaxX(m_underlineBox->frame()) + 2 * kBoxSideMargin);
    m_contentView->setFrame(
        CGRectMake(0, 0, width, m_fontButton->frame().size.height + kBodyExtraHeight));

    const uik::ViewsDictionary views{{"textView", m_textView.get()}, {"buttonView", row.get()}};
    const int margin = int(pad ? kPadBoxMargin : kPhoneBoxMargin);
    const int boxHeight = int(pad ? kPadBoxHeight : kPhoneBoxHeight);
    const auto constrain = [this, &views](const std::string& format) {
        m_contentView->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {},
                                                                               views));
    };
    constrain("H:|-10-[textView]-10-|");
    constrain(fnd::stringWithFormat("V:|-%d-[textView(==%d)]-%d-[buttonView]-%d-|", margin,
                                    boxHeight, margin, margin));
    constrain("H:|-10-[buttonView]-10-|");

    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->setDelegate(this);
    m_contentView->addGestureRecognizer(tap.get());
}

void TextFontSetView::buildButtonRow(UIView* row, CGFloat gap) {
    const bool pad = wbstyle::isPad();
    const CGFloat padding = pad ? kPadGap : kPhoneDropPadding;
    const auto makeDrop = [&](int tag, const std::vector<std::string>& titles,
                              const std::string& title) {
        auto button = fnd::make<TextFontDropButton>();
        button->initWithFrame(CGRectZero);
        fnd::Ref<UIFont> font = pad ? fnd::Ref<UIFont>(button->titleLabel()->font())
                                    : UIFont::systemFontOfSize(kSmallFontSize);
        // Wide enough for every choice of its list, so a chosen name is never cut.
        button->setUp(font, WidestTitle(titles, font.get()), padding);
        button->setTag(tag);
        button->setTitleForState(title, UIControlStateNormal);
        button->addTargetActionForControlEvents(this, &TextFontSetView::dropButtonClicked,
                                                UIControlEventTouchUpInside);
        button->addTargetActionForControlEvents(this, &TextFontSetView::dropButtonReleasedOutside,
                                                UIControlEventTouchUpOutside);
        return button;
    };
    m_fontButton = makeDrop(kFontButton, m_fontNameList, m_style.fontName);
    m_sizeButton = makeDrop(kSizeButton, m_fontSizeList, std::to_string(m_style.fontSize));

    const fnd::Ref<UIFont> boxFont = pad ? UIFont::systemFontOfSize(kSmallFontSize) : nullptr;
    m_boldBox = makeTextFontCheckBox(NSLocalizedString("shareboard_bold"), kBoldBox, boxFont);
    m_italicBox = makeTextFontCheckBox(NSLocalizedString("shareboard_italic"), kItalicBox, boxFont);
    m_underlineBox =
        makeTextFontCheckBox(NSLocalizedString("shareboard_underline"), kUnderlineBox, boxFont);

    const std::initializer_list<UIButton*> controls = {m_fontButton.get(), m_sizeButton.get(),
                                                       m_boldBox.get(), m_italicBox.get(),
                                                       m_underlineBox.get()};
    CGFloat x = 0, tallest = 0;
    for (UIButton* b : controls) tallest = std::max(tallest, b->frame().size.height);
    // On one line, each centred on the tallest.
    for (UIButton* b : controls) {
        if (b != m_fontButton.get()) x += gap;
        const CGSize s = b->frame().size;
        b->setFrame(CGRectMake(x, std::trunc((tallest - s.height) / 2), s.width, s.height));
        x += s.width;
        row->addSubview(b);
    }
    for (UIButton* box : {m_boldBox.get(), m_italicBox.get(), m_underlineBox.get()}) {
        box->addTargetActionForControlEvents(this, &TextFontSetView::checkBoxClicked,
                                             UIControlEventTouchUpInside);
    }
}

void TextFontSetView::observe() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserverSelectorNameObject(this, &TextFontSetView::textDidChange,
                                         UITextViewTextDidChangeNotification, m_textView.get());
    center.addObserverSelectorNameObject(this, &TextFontSetView::editingBegan,
                                         UITextViewTextDidBeginEditingNotification,
                                         m_textView.get());
    center.addObserverSelectorNameObject(this, &TextFontSetView::editingEnded,
                                         UITextViewTextDidEndEditingNotification, m_textView.get());
    center.addObserverSelectorNameObject(this, &TextFontSetView::keyboardWillShow,
                                         UIKeyboardWillShowNotification);
    center.addObserverSelectorNameObject(this, &TextFontSetView::keyboardWillHide,
                                         UIKeyboardWillHideNotification);
}

UIButton* TextFontSetView::controlWithTag(int tag) const {
    return dynamic_cast<UIButton*>(m_contentView->viewWithTag(tag));
}

bool TextFontSetView::isShown() const { return !m_popView->isHidden(); }

void TextFontSetView::showFontSetView(UIView* area, CGPoint near) {
    m_area = area;
    m_near = near;
    m_popView->setPlacement(area ? placementBy(&TextFontSetView::placePopup) : nullptr);
    m_topView->setPlacement(area ? placementBy(&TextFontSetView::placeList) : nullptr);
    updateTitle();
    m_popView->show();
    m_textView->becomeFirstResponder();
}

// The layer may outlive the panel: it asks the panel only while the panel lives.
TopView::Placement TextFontSetView::placementBy(Place place) {
    return [self = fnd::Weak<TextFontSetView>(this), place](const UIView* layer, CGSize asked,
                                                            CGPoint offset) {
        const fnd::Ref<TextFontSetView> panel = self.lock();
        return panel ? (panel.get()->*place)(layer, asked, offset) : CGRectZero;
    };
}

void TextFontSetView::followArea() {
    if (isShown()) m_popView->moveView(m_popupOffset);
}

CGRect TextFontSetView::roomIn(const UIView* layer) const {
    const fnd::Ref<UIView> area = m_area.lock();
    const CGRect shown =
        area ? CGRectIntersection(area->convertRectToView(area->bounds(), layer), layer->bounds())
             : CGRectNull;
    const CGRect r = CGRectIsNull(shown) ? layer->bounds() : shown;
    const CGFloat m = TopView::kMargin;
    return CGRectMake(r.origin.x + m, r.origin.y + m, std::max<CGFloat>(0, r.size.width - 2 * m),
                      std::max<CGFloat>(0, r.size.height - 2 * m));
}

CGRect TextFontSetView::placePopup(const UIView* layer, CGSize asked, CGPoint offset) const {
    const fnd::Ref<UIView> area = m_area.lock();
    const CGRect room = roomIn(layer);
    const CGPoint near = area ? area->convertPointToView(m_near, layer)
                              : CGPointMake(CGRectGetMidX(room), CGRectGetMidY(room));
    return FitInside(room, CGPointMake(near.x + offset.x, near.y + offset.y), asked);
}

// Over the popup's middle, as without an area: the popup's place has the offset already.
CGRect TextFontSetView::placeList(const UIView* layer, CGSize asked, CGPoint) const {
    const CGRect popup = m_popView->convertRectToView(m_popView->bounds(), layer);
    return FitInside(roomIn(layer), CGPointMake(CGRectGetMidX(popup), CGRectGetMidY(popup)), asked);
}

void TextFontSetView::setText(const std::string& text) {
    m_textView->setText(text);
    applyAttributes();
}

void TextFontSetView::setFontColor(fnd::Ref<UIColor> color) {
    m_style.color = color ? std::move(color) : UIColor::blackColor();
    m_textView->setTextColor(m_style.color);
}

void TextFontSetView::resetFontSetView() { m_textView->setText(""); }

void TextFontSetView::cPopupViewClickedItemAtIndex(CPopupView*, NSInteger index) {
    fnd::Ref<TextFontSetView> keep(this);
    if (TextFontSetViewDelegate* d = m_delegate.get(); index == 1 && d) {
        fnd::Ref<NSObject> keepDelegate = m_delegate.lockObject();
        fnd::Ref<NSAttributedString> text = m_textView->attributedText();
        d->textFontSetViewSetText(this, text.get());
    }
    resetFontSetView();
    m_popView->dismiss();
}

void TextFontSetView::applyAttributes() {
    // Replacing the text would end the input method's composition; its commit comes back here.
    if (m_textView->markedTextRange()) return;
    const NSRange selected = m_textView->selectedRange();
    if (fnd::Ref<UIFont> font = m_style.font()) m_textView->setFont(font);
    m_textView->setAttributedText(m_style.attributedString(m_textView->text()).get());
    m_textView->setSelectedRange(selected);
    m_textView->setNeedsDisplay();
}

void TextFontSetView::updateTitle() {
    m_popView->setTitle(
        fnd::stringWithFormat("%@ - %d / %d", NSLocalizedString("shareboard_edittext"),
                              int(fnd::utf16Length(m_textView->text())), int(kMaxTextUnits)));
}

void TextFontSetView::textDidChange(NSNotification*) {
    if (!m_textView->markedTextRange()) {
        const std::string text = m_textView->text();
        if (fnd::utf16Length(text) > kMaxTextUnits) {
            m_textView->setText(oc::trimToUtf8BytesAndUtf16Units(
                text, std::numeric_limits<size_t>::max(), kMaxTextUnits));
        }
    }
    updateTitle();
    applyAttributes();
}

void TextFontSetView::editingBegan(NSNotification*) {
    // Lifted only as far as an on-screen keyboard would cover the box (at most the platform's
    // lift), and not at all with a desktop's keys: a panel that jumps as the box loses the
    // focus takes a press meant for OK, Cancel or Bold somewhere else.
    m_popView->moveView(CGPointZero);
    const CGFloat most = -(wbstyle::isPad() ? kPadLift : kPhoneLift);
    m_popupOffset = CGPointMake(0, -std::min(most, oc::keyboardRise(m_textView.get())));
    m_popView->moveView(m_popupOffset);
}

void TextFontSetView::editingEnded(NSNotification*) {
    m_popupOffset = CGPointZero;
    m_popView->moveView(m_popupOffset);
}

void TextFontSetView::keyboardWillShow(NSNotification* notice) {
    const auto end = notice->userInfo().find(UIKeyboardFrameEndUserInfoKey);
    if (end != notice->userInfo().end()) m_keyboardHeight = int(end->second.toRect().size.height);
}

void TextFontSetView::keyboardWillHide(NSNotification*) {
    m_keyboardHeight = 0;
    if (wbstyle::isPad()) return;
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGRect frame =
        CGRectMake((screen.width - kListWidth) / 2, kListTop, kListWidth, screen.height - kListTop);
    m_fontsizeView->setFrame(frame);
    m_fontNameView->setFrame(frame);
}

void TextFontSetView::checkBoxClicked(NSObject* sender) {
    auto* box = dynamic_cast<UIButton*>(sender);
    if (!box) return;
    const bool was = box->isSelected();
    setTextFontCheckBoxPressedImage(box, was);
    if (box->tag() == kBoldBox) m_style.bold = !m_style.bold;
    if (box->tag() == kItalicBox) m_style.italic = !m_style.italic;
    if (box->tag() == kUnderlineBox) m_style.underline = !m_style.underline;
    applyAttributes();
    box->setSelected(!was);
}

void TextFontSetView::dropButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    UITableView* list = button->tag() == kSizeButton ? m_fontsizeView.get() : m_fontNameView.get();
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGFloat height =
        wbstyle::isPad() ? kPadListHeight : screen.height - m_keyboardHeight - kListTop;
    list->setFrame(CGRectMake(0, 0, listWidth(list), height));
    m_topView->setSubView(list);
    list->setHidden(false);
    m_topView->show();
    m_topView->moveView(m_popupOffset);
}

void TextFontSetView::dropButtonReleasedOutside() { m_fontsizeView->setHidden(true); }

void TextFontSetView::hideLists() {
    m_fontsizeView->setHidden(true);
    m_fontNameView->setHidden(true);
}
