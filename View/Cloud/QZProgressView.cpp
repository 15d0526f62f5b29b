#include "View/Cloud/QZProgressView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kTransferFillRGB = 0x2689E4;
constexpr uint32_t kTransferLineRGB = 0xDDDDDD;
constexpr CGFloat kTransferDim = 0.5;

}  // namespace

UIView* QZProgressView::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    m_totalSize = 0;
    m_totalSizeStr.clear();
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0, kTransferDim));
    fnd::Ref<UIView> card = contentView();
    addSubview(card.get());
    uik::makeConstraints(card.get(), [this](uik::ConstraintMaker& make) {
        make.center().equalTo(this);
        make.width().equalTo(widthAnchor()).multipliedBy(0.5);
        make.height().equalTo(heightAnchor()).multipliedBy(0.5);
    });
    return this;
}

fnd::Ref<UILabel> QZProgressView::cardLabel(CGFloat fontSize, fnd::Ref<UIColor> colour) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(std::move(colour));
    return label;
}

fnd::Ref<UIView> QZProgressView::contentView() {
    auto card = fnd::make<UIView>();
    card->initWithFrame(CGRectZero);
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer()->setCornerRadius(kCardCorner);
    card->setClipsToBounds(true);
    m_titleLbl = cardLabel(kTitleFontSize, UIColor::blackColor());
    m_fileNameLbl = cardLabel(kTextFontSize, UIColor::lightGrayColor());
    m_progressHintLbl = cardLabel(kTextFontSize, UIColor::lightGrayColor());
    m_progressView = fnd::make<UIProgressView>();
    m_progressView->initWithProgressViewStyle(UIProgressViewStyleDefault);
    m_progressView->setProgressTintColor(CommonUtilsUI::colorWithRGB(kTransferFillRGB));
    m_progressView->setTrackTintColor(UIColor::lightGrayColor());
    m_progressView->layer()->setCornerRadius(kBarHeight / 2);
    m_progressView->layer()->setMasksToBounds(true);
    m_progressView->setProgress(0);
    m_cancelBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_cancelBtn->titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    m_cancelBtn->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    m_cancelBtn->setTitleForState(CommonUtils::cirraneText("cancel"), UIControlStateNormal);
    m_cancelBtn->setTitleColorForState(UIColor::grayColor(), UIControlStateNormal);
    m_cancelBtn->addTargetActionForControlEvents(this, &QZProgressView::cancelAction,
                                                 UIControlEventTouchUpInside);
    auto separator = fnd::make<UIView>();
    separator->initWithFrame(CGRectZero);
    separator->setBackgroundColor(CommonUtilsUI::colorWithRGB(kTransferLineRGB));
    for (UIView* part :
         {static_cast<UIView*>(m_titleLbl.get()), static_cast<UIView*>(m_fileNameLbl.get()),
          static_cast<UIView*>(m_progressHintLbl.get()), static_cast<UIView*>(m_progressView.get()),
          static_cast<UIView*>(m_cancelBtn.get()), separator.get()})
        card->addSubview(part);

    UIView* c = card.get();
    // The title keeps its own height; the file name takes the space down to its line.
    uik::makeConstraints(m_titleLbl.get(), [c](uik::ConstraintMaker& make) {
        make.top().equalTo(c).offset(kTitleTop);
        make.left().right().equalTo(c);
    });
    uik::makeConstraints(m_fileNameLbl.get(), [this, c](uik::ConstraintMaker& make) {
        make.top().equalTo(m_titleLbl->bottomAnchor()).offset(kTitleTop);
        make.left().right().equalTo(c);
        make.bottom().equalTo(c->centerYAnchor()).offset(-kNameAboveCentre);
    });
    uik::makeConstraints(m_progressHintLbl.get(), [c](uik::ConstraintMaker& make) {
        make.top().equalTo(c->centerYAnchor());
        make.left().right().equalTo(c);
        make.height().equalTo(c->heightAnchor()).multipliedBy(kAmountShare);
    });
    uik::makeConstraints(m_progressView.get(), [this, c](uik::ConstraintMaker& make) {
        make.top().equalTo(m_progressHintLbl->bottomAnchor());
        make.centerX().equalTo(c);
        make.width().equalTo(c->widthAnchor()).multipliedBy(kBarShare);
        make.height().equalTo(kBarHeight);
    });
    uik::makeConstraints(m_cancelBtn.get(), [c](uik::ConstraintMaker& make) {
        make.left().right().bottom().equalTo(c);
        make.height().equalTo(c->heightAnchor()).multipliedBy(kCancelShare);
    });
    uik::makeConstraints(separator.get(), [this, c](uik::ConstraintMaker& make) {
        make.left().right().equalTo(c);
        make.top().equalTo(m_cancelBtn->topAnchor());
        make.height().equalTo(1);
    });
    return card;
}

void QZProgressView::setTitleTypeStr(const std::optional<std::string>& title) {
    if (title) m_titleLbl->setText(*title);
}

void QZProgressView::setFileName(const std::string& name) { m_fileNameLbl->setText(name); }

void QZProgressView::setTotalSize(uint64_t bytes) {
    const auto n =
        static_cast<int64_t>(std::min<uint64_t>(bytes, std::numeric_limits<int64_t>::max()));
    m_totalSize = CommonUtils::unitConversionWithByte(n);
    m_totalSizeStr = CommonUtils::getSizeStrWithByte(n);
    if (m_totalSizeStr.size() <= 2) return;
    std::string unit = m_totalSizeStr.substr(m_totalSizeStr.size() - 2);
    const bool letters = std::all_of(unit.begin(), unit.end(), [](char ch) {
        return std::isalpha(static_cast<unsigned char>(ch)) != 0;
    });
    m_unitStr = letters ? unit : unit.substr(1);
}

void QZProgressView::setProgress(int64_t percent) {
    const double done = m_totalSize * static_cast<double>(percent) / 100;
    char amount[64];
    std::snprintf(amount, sizeof amount, "%.2f", done);
    m_progressHintLbl->setText(std::string(amount) + m_unitStr.value_or("") + " / " +
                               m_totalSizeStr);
    m_progressView->setProgress(static_cast<float>(percent) / 100.0f);
}

void QZProgressView::cancelAction(NSObject*) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (QZProgressViewProtocol* delegate = m_delegate.get()) delegate->cancelOption();
    removeFromSuperview();
}
