#include "View/Cloud/WebsiteAddView.h"

#include <initializer_list>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DialogButtonBar.h"
#include "View/Cloud/WebsiteInputRules.h"

namespace {

constexpr unsigned kDialogLogModule = 9;  // the cloud-box client
constexpr uint32_t kWebsiteFieldRGB = 0xF1F1F1;
constexpr CGFloat kWebsiteDim = 0.5;

}  // namespace

WebsiteAddView* WebsiteAddView::init() {
    initWithFrame(CGRectZero);
    auto backdrop = fnd::make<UIView>();
    backdrop->initWithFrame(CGRectZero);
    backdrop->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kWebsiteDim));
    addSubview(backdrop.get());
    uik::makeConstraints(backdrop.get(),
                         [this](uik::ConstraintMaker& make) { make.edges().equalTo(this); });
    m_contentView = fnd::make<UIView>();
    m_contentView->initWithFrame(CGRectZero);
    m_contentView->setBackgroundColor(UIColor::whiteColor());
    m_contentView->layer()->setCornerRadius(kCardCorner);
    m_contentView->setClipsToBounds(true);
    addSubview(m_contentView.get());
    uik::makeConstraints(m_contentView.get(), [this](uik::ConstraintMaker& make) {
        make.center().equalTo(this);
        make.width().equalTo(widthAnchor()).multipliedBy(kCardWidthShare);
        make.height().equalTo(heightAnchor()).multipliedBy(kCardHeightShare);
    });
    buildRows();
    buildButtonRow();
    fnd::Weak<UITextField> url(m_websiteUrlTF.get());
    DispatchQueue::main().asyncAfter(kFocusDelay, [url] {
        if (auto alive = url.lock()) alive->becomeFirstResponder();
    });
    return this;
}

fnd::Ref<UILabel> WebsiteAddView::hintLabel(const std::string& key) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setFont(UIFont::boldSystemFontOfSize(kRowFontSize));
    label->setTextColor(UIColor::grayColor());
    label->setTextAlignment(NSTextAlignmentRight);
    label->setText(CommonUtils::cirraneText(key));
    return label;
}

fnd::Ref<UITextField> WebsiteAddView::field(const std::string& placeholderKey) {
    auto field = fnd::make<UITextField>();
    field->initWithFrame(CGRectZero);
    field->setBackgroundColor(CommonUtilsUI::colorWithRGB(kWebsiteFieldRGB));
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->layer()->setCornerRadius(kFieldCorner);
    field->layer()->setBorderWidth(1);
    field->layer()->setBorderColor(UIColor::blackColor().get());
    field->setFont(UIFont::systemFontOfSize(kRowFontSize));
    field->setTextAlignment(NSTextAlignmentLeft);
    field->setPlaceholder(CommonUtils::cirraneText(placeholderKey));
    field->setDelegate(this);
    return field;
}

void WebsiteAddView::buildRows() {
    UIView* card = m_contentView.get();
    m_titleLbl = fnd::make<UILabel>();
    m_titleLbl->initWithFrame(CGRectZero);
    m_titleLbl->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    m_titleLbl->setTextColor(UIColor::grayColor());
    m_titleLbl->setTextAlignment(NSTextAlignmentCenter);
    m_titleLbl->setText(CommonUtils::cirraneText("addNewWebsite"));
    m_urlHintLbl = hintLabel("editWebsiteUrl");
    m_websiteUrlTF = field("plsInputUrl");
    m_websiteUrlTF->setReturnKeyType(UIReturnKeyNext);
    m_nameHintLbl = hintLabel("designation");
    m_websiteNameTF = field("plsInputName");
    for (UIView* part :
         std::initializer_list<UIView*>{m_titleLbl.get(), m_urlHintLbl.get(), m_websiteUrlTF.get(),
                                        m_nameHintLbl.get(), m_websiteNameTF.get()})
        card->addSubview(part);

    UILabel* urlHint = m_urlHintLbl.get();
    UILabel* nameHint = m_nameHintLbl.get();
    uik::makeConstraints(m_titleLbl.get(), [card, urlHint](uik::ConstraintMaker& make) {
        make.left().right().equalTo(card);
        make.top().equalTo(card).offset(kTitleTop);
        make.bottom().equalTo(urlHint->topAnchor());
    });
    uik::makeConstraints(urlHint, [card](uik::ConstraintMaker& make) {
        make.left().equalTo(card);
        make.width().equalTo(card->widthAnchor()).multipliedBy(kHintWidthShare);
        make.height().equalTo(card->heightAnchor()).multipliedBy(kHintHeightShare);
        make.bottom().equalTo(card->centerYAnchor());
    });
    uik::makeConstraints(nameHint, [card](uik::ConstraintMaker& make) {
        make.left().equalTo(card);
        make.width().equalTo(card->widthAnchor()).multipliedBy(kHintWidthShare);
        make.height().equalTo(card->heightAnchor()).multipliedBy(kHintHeightShare);
        make.top().equalTo(card->centerYAnchor());
    });
    const std::pair<UITextField*, UILabel*> rows[] = {{m_websiteUrlTF.get(), urlHint},
                                                      {m_websiteNameTF.get(), nameHint}};
    for (const auto& [input, hint] : rows) {
        UILabel* beside = hint;
        uik::makeConstraints(input, [card, beside](uik::ConstraintMaker& make) {
            make.left().equalTo(beside->rightAnchor()).offset(kFieldGap);
            make.right().equalTo(card).offset(-kFieldRightInset);
            make.centerY().equalTo(beside->centerYAnchor());
            make.height().equalTo(card->heightAnchor()).multipliedBy(kFieldHeightShare);
        });
    }
}

void WebsiteAddView::buildButtonRow() {
    DialogButtons buttons = addDialogButtonBar(m_contentView.get(), kBarHeightShare, kRowFontSize);
    m_cancelBtn = buttons.cancel;
    m_cancelBtn->addTargetActionForControlEvents(this, &WebsiteAddView::cancelAction,
                                                 UIControlEventTouchUpInside);
    m_okBtn = buttons.confirm;
    m_okBtn->addTargetActionForControlEvents(this, &WebsiteAddView::confirmAction,
                                             UIControlEventTouchUpInside);
}

void WebsiteAddView::setOldWebsiteNameUrl(const std::optional<std::string>& name,
                                          const std::optional<std::string>& url) {
    if (name && !name->empty()) m_websiteNameTF->setText(*name);
    if (url && !url->empty()) {
        m_websiteUrlTF->setText(*url);
        m_oriUrl = url;
    }
    setTitle(CommonUtils::cirraneText("edit"));
}

void WebsiteAddView::setTitle(const std::string& title) { m_titleLbl->setText(title); }

void WebsiteAddView::confirmAction(NSObject*) {
    const std::string url = m_websiteUrlTF->text();
    if (url.empty()) {
        CommonUtilsUI::showTipMessageBesideField(CommonUtils::cirraneText("urlIsEmpty"),
                                                 m_websiteUrlTF.get());
        return;
    }
    if (m_bVerify && !website_input::isWebsiteUrl(url)) {
        ORV_LOG(3, kDialogLogModule, "url is invalid");
        CommonUtilsUI::showTipMessageBesideField(CommonUtils::cirraneText("urlInvalid"),
                                                 m_websiteUrlTF.get());
        return;
    }
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    WebsiteAddViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    const std::string name = m_websiteNameTF->text();
    if (m_bEdit)
        delegate->editWebsiteNameOriginUrlUrl(name, m_oriUrl, url);
    else
        delegate->addWebsiteNameUrl(name, url);
}

void WebsiteAddView::cancelAction(NSObject*) { removeFromSuperview(); }

std::optional<bool> WebsiteAddView::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange, const std::string& replacement) {
    return website_input::acceptsFieldChange(field->text(), replacement);
}

std::optional<bool> WebsiteAddView::textFieldShouldReturn(UITextField* field) {
    if (field->returnKeyType() == UIReturnKeyNext) m_websiteNameTF->becomeFirstResponder();
    return true;
}
