#include "View/Options/SetUserDefinedMessageViewController.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "View/Options/ColorPickerViewController.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;
constexpr CGFloat kRowWidth = 600, kRowHeight = 44, kLabelWidth = 240, kSide = 15;

double channel(uint32_t argb, int shift) { return ((argb >> shift) & 0xFF) / 255.0; }
}  // namespace

SetUserDefinedMessageViewController::SetUserDefinedMessageViewController() {
    setEdgesForExtendedLayout(UIRectEdgeNone);
}

SetUserDefinedMessageViewController::~SetUserDefinedMessageViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

fnd::Ref<UIColor> SetUserDefinedMessageViewController::colorOf(uint32_t argb) {
    return UIColor::colorWithRedGreenBlueAlpha(channel(argb, 16), channel(argb, 8),
                                               channel(argb, 0), 1);
}

uint32_t SetUserDefinedMessageViewController::argbOf(UIColor* colour) {
    CGFloat r = 0, g = 0, b = 0, a = 0;
    if (colour) colour->getRedGreenBlueAlpha(&r, &g, &b, &a);
    // Each product truncated toward zero.
    return 0xFF000000u + (static_cast<uint32_t>(r * 255) << 16) +
           (static_cast<uint32_t>(g * 255) << 8) + static_cast<uint32_t>(b * 255);
}

// One row of the editor's table: a label on the left, the accessory (field or swatch) after it.
fnd::Ref<UITableViewCell> SetUserDefinedMessageViewController::makeRow(fnd::Ref<UILabel>& label,
                                                                       fnd::Ref<UIView> accessory) {
    auto cell = fnd::make<UITableViewCell>();
    cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, {});
    cell->setFrame({{0, 0}, {kRowWidth, kRowHeight}});
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    cell->layoutIfNeeded();  // the content view takes the row's width before the parts go in
    label = fnd::make<UILabel>();
    label->initWithFrame({{kSide, 0}, {kLabelWidth, kRowHeight}});
    cell->contentView()->addSubview(label.get());
    const CGSize size = accessory->frame().size;
    accessory->setFrame({{kSide * 2 + kLabelWidth, (kRowHeight - size.height) / 2}, size});
    cell->contentView()->addSubview(accessory.get());
    return cell;
}

void SetUserDefinedMessageViewController::loadView() {
    UITableViewController::loadView();
    m_textFieldMessage = fnd::make<UITextField>();
    m_textFieldMessage->initWithFrame(
        {{0, 0}, {kRowWidth - kLabelWidth - 3 * kSide, kRowHeight - 8}});
    m_textFieldMessage->setBorderStyle(UITextBorderStyleRoundedRect);
    m_textFieldMessage->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    m_messageRow = makeRow(m_lblUserDefined, m_textFieldMessage);
    m_viewTextColor = fnd::make<UIView>();
    m_viewTextColor->initWithFrame({{0, 0}, kSwatchSize});
    m_textColorRow = makeRow(m_lblTextColor, m_viewTextColor);
    m_viewBackgroundColor = fnd::make<UIView>();
    m_viewBackgroundColor->initWithFrame({{0, 0}, kSwatchSize});
    m_backgroundColorRow = makeRow(m_lblBackgroundColor, m_viewBackgroundColor);
    for (UIView* swatch : {m_viewTextColor.get(), m_viewBackgroundColor.get()}) {
        swatch->layer()->setBorderWidth(1);
        swatch->layer()->setBorderColor(UIColor::grayColor().get());
    }
}

void SetUserDefinedMessageViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    NSNotificationCenter::defaultCenter().addObserverSelectorNameObject(
        this, &SetUserDefinedMessageViewController::textFieldChanged,
        UITextFieldTextDidChangeNotification, m_textFieldMessage.get());
    m_textFieldMessage->setText(m_message);
    m_viewTextColor->setBackgroundColor(colorOf(m_textColor));
    m_viewBackgroundColor->setBackgroundColor(colorOf(m_textbackgroundColor));
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
        "viewDidLoad self.textColor r:%f, g:%f, b:%f", channel(m_textColor, 16),
        channel(m_textColor, 8), channel(m_textColor, 0));
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(
        kLogLevel, kLogModule, __FILE__, __func__, __LINE__,
        "viewDidLoad self.textbackgroundColor r:%f, g:%f, b:%f", channel(m_textbackgroundColor, 16),
        channel(m_textbackgroundColor, 8), channel(m_textbackgroundColor, 0));
    m_lblBackgroundColor->setText(oc::localizedText("frm_opt_general_background_color"));
    m_lblTextColor->setText(oc::localizedText("frm_opt_general_text_color"));
    m_lblUserDefined->setText(oc::localizedText("frm_opt_general_show_custom"));
    m_viewTextColor->setUserInteractionEnabled(true);
    m_viewBackgroundColor->setUserInteractionEnabled(true);
    auto textTap = fnd::make<UITapGestureRecognizer>();
    textTap->initWithTargetAction(this, &SetUserDefinedMessageViewController::tapImageTextColor);
    textTap->setNumberOfTapsRequired(1);
    textTap->setNumberOfTouchesRequired(1);
    m_viewTextColor->addGestureRecognizer(textTap.get());
    auto backgroundTap = fnd::make<UITapGestureRecognizer>();
    backgroundTap->initWithTargetAction(
        this, &SetUserDefinedMessageViewController::tapImageBackgroundColor);
    backgroundTap->setNumberOfTapsRequired(1);
    backgroundTap->setNumberOfTouchesRequired(1);
    m_viewBackgroundColor->addGestureRecognizer(backgroundTap.get());
}

NSInteger SetUserDefinedMessageViewController::tableViewNumberOfRowsInSection(UITableView*,
                                                                              NSInteger section) {
    return section == 0 ? 1 : 2;
}

fnd::Ref<UITableViewCell> SetUserDefinedMessageViewController::tableViewCellForRowAtIndexPath(
    UITableView*, NSIndexPath path) {
    if (path.section() == 0) return m_messageRow;
    return path.row() == 0 ? m_textColorRow : m_backgroundColorRow;
}

void SetUserDefinedMessageViewController::tapImageTextColor(UIGestureRecognizer*) {
    m_currentColorTag = kTextColorTag;
    performSegueWithIdentifierSender(kColorPickerSegue, this);
}

void SetUserDefinedMessageViewController::tapImageBackgroundColor(UIGestureRecognizer*) {
    m_currentColorTag = kBackgroundColorTag;
    performSegueWithIdentifierSender(kColorPickerSegue, this);
}

void SetUserDefinedMessageViewController::prepareForSegueSender(UIStoryboardSegue* segue,
                                                                NSObject*) {
    if (segue->identifier() != kColorPickerSegue) return;
    auto* picker = dynamic_cast<ColorPickerViewController*>(segue->destinationViewController());
    if (!picker) return;
    picker->setColorInit(
        colorOf(m_currentColorTag == kBackgroundColorTag ? m_textbackgroundColor : m_textColor));
    picker->setDidChangeColorBlock(
        [weak = fnd::Weak<SetUserDefinedMessageViewController>(this)](UIColor* colour) {
            if (auto me = weak.lock()) me->colorChanged(colour);
        });
}

void SetUserDefinedMessageViewController::colorChanged(UIColor* colour) {
    const uint32_t value = argbOf(colour);
    if (m_currentColorTag == kBackgroundColorTag) {
        m_textbackgroundColor = value;
        m_viewBackgroundColor->setBackgroundColor(colorOf(value));
    } else if (m_currentColorTag == kTextColorTag) {
        m_textColor = value;
        m_viewTextColor->setBackgroundColor(colorOf(value));
    }
    tellDelegate();
}

void SetUserDefinedMessageViewController::textFieldChanged(NSNotification*) { tellDelegate(); }

void SetUserDefinedMessageViewController::tellDelegate() {
    if (auto* d = m_delegate.get())
        d->setUserDefinedMessageTextColorBackgroundColor(
            m_textFieldMessage->text(), static_cast<int32_t>(m_textColor),
            static_cast<int32_t>(m_textbackgroundColor));
}
