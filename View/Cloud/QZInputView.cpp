#include "View/Cloud/QZInputView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/DialogButtonBar.h"

namespace {

constexpr uint32_t kInputFieldRGB = 0xF1F1F1;
constexpr CGFloat kInputDim = 0.5;

bool listsIndex(const QZInputView::IndexList& list, int64_t index) {
    return std::find(list.begin(), list.end(), std::to_string(index)) != list.end();
}

}  // namespace

QZInputView* QZInputView::initWithCountNoCopyIndexsAscKeyboardIndexSecureIndexsHandle(
    int64_t count, const IndexList& noCopyIndexs, const IndexList& ascKeyIndexs,
    const IndexList& secureIndexs, Handle handle) {
    UIView::initWithFrame(CGRectZero);
    m_count = std::max<int64_t>(count, 0);
    m_noCopyIndexs = noCopyIndexs;
    m_ascKeyIndexs = ascKeyIndexs;
    auto overlay = fnd::make<UIView>();
    overlay->initWithFrame(CGRectZero);
    overlay->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kInputDim));
    addSubview(overlay.get());
    uik::makeConstraints(overlay.get(),
                         [this](uik::ConstraintMaker& make) { make.edges().equalTo(this); });
    for (int64_t i = 0; i < m_count; ++i) {
        auto hint = fnd::make<UILabel>();
        hint->initWithFrame(CGRectZero);
        hint->setFont(UIFont::boldSystemFontOfSize(kHintFontSize));
        hint->setTextColor(UIColor::grayColor());
        hint->setTextAlignment(NSTextAlignmentRight);
        m_hintLblArr.push_back(hint);
        m_tfArr.push_back(makeField(i, secureIndexs));
    }
    buildCard();
    m_callBack = std::move(handle);
    return this;
}

fnd::Ref<UITextField> QZInputView::makeField(int64_t index, const IndexList& secureIndexs) {
    const bool secure = listsIndex(secureIndexs, index);
    fnd::Ref<UITextField> field;
    if (secure || listsIndex(m_noCopyIndexs, index))
        field = fnd::make<NOCopyPasteTextField>();
    else
        field = fnd::make<UITextField>();
    field->initWithFrame(CGRectZero);
    field->setSecureTextEntry(secure);
    if (listsIndex(m_ascKeyIndexs, index)) field->setKeyboardType(UIKeyboardTypeASCIICapable);
    if (index + 1 < m_count) field->setReturnKeyType(UIReturnKeyNext);
    field->setBackgroundColor(CommonUtilsUI::colorWithRGB(kInputFieldRGB));
    field->layer()->setBorderColor(UIColor::blackColor().get());
    field->layer()->setBorderWidth(1);
    field->layer()->setCornerRadius(kFieldCorner);
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setFont(UIFont::systemFontOfSize(kHintFontSize));
    field->setTextAlignment(NSTextAlignmentLeft);
    field->setDelegate(this);
    return field;
}

void QZInputView::buildCard() {
    m_card = fnd::make<UIView>();
    m_card->initWithFrame(CGRectZero);
    m_card->setBackgroundColor(UIColor::whiteColor());
    m_card->layer()->setCornerRadius(kCardCorner);
    m_card->setClipsToBounds(true);
    addSubview(m_card.get());
    const CGFloat heightShare = m_count > kFewFields ? kCardHeightShareMany : kCardHeightShareFew;
    uik::makeConstraints(m_card.get(), [this, heightShare](uik::ConstraintMaker& make) {
        make.center().equalTo(this);
        make.width().equalTo(widthAnchor()).multipliedBy(kCardWidthShare);
        make.height().equalTo(heightAnchor()).multipliedBy(heightShare);
    });
    UIView* card = m_card.get();
    m_titleLbl = fnd::make<UILabel>();
    m_titleLbl->initWithFrame(CGRectZero);
    m_titleLbl->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    m_titleLbl->setTextColor(UIColor::grayColor());
    m_titleLbl->setTextAlignment(NSTextAlignmentCenter);
    card->addSubview(m_titleLbl.get());
    fnd::Ref<UIView> block = buildFieldBlock();
    card->addSubview(block.get());
    // The rows' heights are solved inside the block; the card needs the block's own.
    const CGFloat blockHeight = kRowHeight * static_cast<CGFloat>(m_count);
    uik::makeConstraints(block.get(), [card, blockHeight](uik::ConstraintMaker& make) {
        make.centerY().equalTo(card);
        make.left().right().equalTo(card);
        make.height().equalTo(blockHeight);
    });
    uik::makeConstraints(m_titleLbl.get(), [card, &block](uik::ConstraintMaker& make) {
        make.top().equalTo(card).offset(kTitleTop);
        make.left().right().equalTo(card);
        make.bottom().equalTo(block->topAnchor());
    });
    buildButtonBar();
}

fnd::Ref<UIView> QZInputView::buildFieldBlock() {
    auto block = fnd::make<UIView>();
    block->initWithFrame(CGRectZero);
    UIView* above = nullptr;
    for (int64_t i = 0; i < m_count; ++i) {
        auto row = fnd::make<UIView>();
        row->initWithFrame(CGRectZero);
        block->addSubview(row.get());
        UILabel* hint = m_hintLblArr[i].get();
        UITextField* field = m_tfArr[i].get();
        row->addSubview(hint);
        row->addSubview(field);
        const bool last = i + 1 == m_count;
        UIView* b = block.get();
        uik::makeConstraints(row.get(), [b, above, last](uik::ConstraintMaker& make) {
            make.left().right().equalTo(b);
            make.top().equalTo(above ? above->bottomAnchor() : b->topAnchor());
            if (above) make.height().equalTo(above->heightAnchor());
            if (last) make.bottom().equalTo(b);
        });
        UIView* r = row.get();
        uik::makeConstraints(field, [r, hint](uik::ConstraintMaker& make) {
            make.left().equalTo(hint->rightAnchor()).offset(kFieldGap);
            make.right().equalTo(r).offset(-kFieldRightInset);
            make.centerY().equalTo(hint->centerYAnchor());
            make.height().equalTo(hint->heightAnchor()).multipliedBy(kFieldHeightShare);
        });
        above = r;
    }
    placeHints();
    return block;
}

void QZInputView::placeHints() {
    CGFloat widest = 0;
    for (const auto& hint : m_hintLblArr)
        widest =
            std::max(widest, CommonUtilsUI::sizeForStrWithFont(hint->text(), hint->font()).width);
    for (const auto& hint : m_hintLblArr) {
        UIView* r = hint->superview();
        if (!r) continue;
        uik::remakeConstraints(hint.get(), [r, widest](uik::ConstraintMaker& make) {
            make.left().top().bottom().equalTo(r);
            make.height().equalTo(kRowHeight);
            make.width().greaterThanOrEqualTo(r->widthAnchor()).multipliedBy(kHintWidthShare);
            make.width().greaterThanOrEqualTo(std::ceil(widest));
            make.width().equalTo(r->widthAnchor()).multipliedBy(kHintWidthShare).priority(250);
        });
    }
}

void QZInputView::buildButtonBar() {
    DialogButtons buttons = addDialogButtonBar(m_card.get(), kBarHeightShare, kTitleFontSize);
    m_cancelBtn = buttons.cancel;
    m_cancelBtn->addTargetActionForControlEvents(this, &QZInputView::cancelAction,
                                                 UIControlEventTouchUpInside);
    m_okBtn = buttons.confirm;
    m_okBtn->addTargetActionForControlEvents(this, &QZInputView::confirmAction,
                                             UIControlEventTouchUpInside);
}

void QZInputView::setTitle(const std::optional<std::string>& title) {
    if (title) m_titleLbl->setText(*title);
}

void QZInputView::setHintArrPlaceholder(const std::vector<std::string>& hints,
                                        const std::vector<std::string>& placeholders) {
    const auto n = static_cast<size_t>(m_count);
    if (m_count <= 0 || hints.size() != n || placeholders.size() != n) return;
    for (size_t i = 0; i < n; ++i) {
        m_hintLblArr[i]->setText(hints[i]);
        m_tfArr[i]->setPlaceholder(placeholders[i]);
    }
    placeHints();
}

void QZInputView::setHintArrTexts(const std::vector<std::string>& hints,
                                  const std::vector<std::string>& texts) {
    const auto n = static_cast<size_t>(m_count);
    if (m_count <= 0 || hints.size() != n || texts.size() != n) return;
    for (size_t i = 0; i < n; ++i) {
        m_hintLblArr[i]->setText(hints[i]);
        m_tfArr[i]->setText(texts[i]);
    }
    placeHints();
}

void QZInputView::setTextFieldDisableWithIndex(const std::vector<int64_t>& indexes) {
    for (int64_t k : indexes) {
        if (k < 0 || k >= m_count) continue;
        UITextField* field = m_tfArr[static_cast<size_t>(k)].get();
        field->setBackgroundColor(UIColor::clearColor());
        field->layer()->setBorderColor(UIColor::clearColor().get());
        field->layer()->setBorderWidth(0);
        field->setBorderStyle(UITextBorderStyleNone);
        field->setEnabled(false);
    }
}

void QZInputView::setFirstResponder() {
    auto first = std::find_if(m_tfArr.begin(), m_tfArr.end(),
                              [](const auto& field) { return field->isEnabled(); });
    if (first == m_tfArr.end()) return;
    fnd::Weak<UITextField> field(first->get());
    DispatchQueue::main().asyncAfter(kFocusDelay, [field] {
        if (auto alive = field.lock()) alive->becomeFirstResponder();
    });
}

void QZInputView::confirmAction(NSObject*) {
    if (!m_callBack) return;
    std::vector<std::string> texts;
    for (const auto& field : m_tfArr) texts.push_back(field->text());
    m_callBack(texts);
}

void QZInputView::cancelAction(NSObject*) { removeFromSuperview(); }

int64_t QZInputView::indexOfField(const UITextField* field) const {
    for (size_t i = 0; i < m_tfArr.size(); ++i)
        if (m_tfArr[i].get() == field) return static_cast<int64_t>(i);
    return -1;
}

std::optional<bool> QZInputView::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField* field, NSRange, const std::string& replacement) {
    if (replacement == "\n") return false;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (QZInputViewProtocol* delegate = m_delegate.get()) {
        if (auto answer = delegate->isTextValidTextFieldReplacementString(indexOfField(field),
                                                                          field, replacement))
            return *answer;
    }
    return true;
}

std::optional<bool> QZInputView::textFieldShouldReturn(UITextField* field) {
    const int64_t index = indexOfField(field);
    if (field->returnKeyType() == UIReturnKeyNext && index >= 0 && index + 1 < m_count)
        m_tfArr[static_cast<size_t>(index) + 1]->becomeFirstResponder();
    return true;
}
