#include "View/Cloud/ToolBar.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kToolTitleRGB = 0x3288E8;
constexpr uint32_t kToolDisabledRGB = 0xDDDDDD;

}  // namespace

ToolBar* ToolBar::initWithType(int64_t type) {
    UIView::initWithFrame(CGRectZero);
    m_funcType = type;
    initButtons();
    loadButtonsWithType(type);
    return this;
}

void ToolBar::initButtons() {
    // Literal names, so that the artwork check sees each image asked for.
    m_delBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("delete"),
        CommonUtilsUI::getImgFromBundleWithName("button_delete_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_delete_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_delete_pressed"));
    m_downloadBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("download"),
        CommonUtilsUI::getImgFromBundleWithName("button_download_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_download_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_download_pressed"));
    m_uploadBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("upload"),
        CommonUtilsUI::getImgFromBundleWithName("button_upload_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_upload_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_upload_pressed"));
    m_sortBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("sort"),
        CommonUtilsUI::getImgFromBundleWithName("button_sort_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_sort_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_sort_pressed"));
    m_moreBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("more"),
        CommonUtilsUI::getImgFromBundleWithName("button_more_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_more_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_more_hi"));
    m_editBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("edit"),
        CommonUtilsUI::getImgFromBundleWithName("button_edit_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_edit_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_edit_pressed"));
    m_addBtn = createBtnWithTitleNormalImgDisableImgHiLightImg(
        CommonUtils::cirraneText("add"),
        CommonUtilsUI::getImgFromBundleWithName("button_add_nomal"),
        CommonUtilsUI::getImgFromBundleWithName("button_add_dis"),
        CommonUtilsUI::getImgFromBundleWithName("button_add_pressed"));
    setDelEnable(false);
    setEditEnable(false);
    setDownloadEnable(false);
}

fnd::Ref<QZButton> ToolBar::createBtnWithTitleNormalImgDisableImgHiLightImg(
    const std::string& title, fnd::Ref<UIImage> normal, fnd::Ref<UIImage> disabled,
    fnd::Ref<UIImage> highlighted) {
    auto button = fnd::make<QZButton>();
    button->initWithFrame(CGRectZero);
    button->setAxis(QZButton::kAxisVertical);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    button->setTitleForState(title, UIControlStateNormal);
    button->setImageForState(std::move(normal), UIControlStateNormal);
    button->setImageForState(std::move(disabled), UIControlStateDisabled);
    button->setImageForState(std::move(highlighted), UIControlStateHighlighted);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kToolTitleRGB), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kToolDisabledRGB),
                                  UIControlStateDisabled);
    button->addTargetActionForControlEvents(this, &ToolBar::buttonAction,
                                            UIControlEventTouchUpInside);
    return button;
}

void ToolBar::loadButtonsWithType(int64_t type) {
    for (const auto& view : std::vector<fnd::Ref<UIView>>(subviews())) view->removeFromSuperview();
    m_functionBtnArr.clear();
    if (type == kTypeAccountMgr)
        loadButtonsForAccountMgr();
    else
        loadButtonsForCloudDisk();
}

void ToolBar::loadButtonsForAccountMgr() {
    loadRow({m_editBtn.get(), m_delBtn.get(), m_addBtn.get(), m_sortBtn.get()});
}

void ToolBar::loadButtonsForCloudDisk() {
    loadRow(
        {m_delBtn.get(), m_downloadBtn.get(), m_uploadBtn.get(), m_sortBtn.get(), m_moreBtn.get()});
}

void ToolBar::loadRow(const std::vector<QZButton*>& row) {
    for (QZButton* button : row) {
        addSubview(button);
        m_functionBtnArr.emplace_back(button);
    }
    QZButton* rightmost = row.back();
    uik::makeConstraints(rightmost, [this](uik::ConstraintMaker& make) {
        make.top().equalTo(topAnchor()).offset(kMargin);
        make.bottom().equalTo(bottomAnchor()).offset(-kMargin);
        make.right().equalTo(rightAnchor()).offset(-kMargin);
        make.centerY().equalTo(centerYAnchor());
        make.width().equalTo(kButtonWidth);
    });
    invalidateIntrinsicContentSize();
    for (size_t i = row.size() - 1; i-- > 0;) placeLeftOf(row[i], row[i + 1], rightmost, i == 0);
}

void ToolBar::placeLeftOf(QZButton* button, QZButton* rightNeighbour, QZButton* rightmost,
                          bool leftmost) {
    uik::remakeConstraints(button, [&](uik::ConstraintMaker& make) {
        make.right().equalTo(rightNeighbour->leftAnchor()).offset(-kMargin);
        make.centerY().equalTo(rightmost->centerYAnchor());
        make.width().equalTo(rightmost->widthAnchor());
        make.height().equalTo(rightmost->heightAnchor());
        if (leftmost) make.left().equalTo(leftAnchor()).offset(kMargin);
    });
}

void ToolBar::cloudDiskLayout() {
    m_uploadBtn->setHidden(false);
    m_downloadBtn->setHidden(false);
    invalidateIntrinsicContentSize();
    placeLeftOf(m_uploadBtn.get(), m_sortBtn.get(), m_moreBtn.get(), false);
    placeLeftOf(m_downloadBtn.get(), m_uploadBtn.get(), m_moreBtn.get(), false);
    placeLeftOf(m_delBtn.get(), m_downloadBtn.get(), m_moreBtn.get(), true);
}

void ToolBar::localDownloadLayout() {
    m_uploadBtn->setHidden(true);
    m_downloadBtn->setHidden(true);
    invalidateIntrinsicContentSize();
    placeLeftOf(m_delBtn.get(), m_sortBtn.get(), m_moreBtn.get(), true);
}

CGSize ToolBar::intrinsicContentSize() const {
    CGFloat shown = 0, buttonHeight = 0;
    for (const auto& button : m_functionBtnArr) {
        if (button->isHidden()) continue;
        ++shown;
        buttonHeight = std::max(buttonHeight, button->intrinsicContentSize().height);
    }
    if (shown == 0) return {0, 0};
    return {kMargin + shown * kButtonWidth + (shown - 1) * kMargin + kMargin,
            buttonHeight + 2 * kMargin};
}

void ToolBar::setToolBarEnable(bool enable) {
    for (const auto& button : m_functionBtnArr) button->setEnabled(enable);
}

void ToolBar::setEnabledOf(QZButton* button, bool enable) {
    if (button->isEnabled() != enable) button->setEnabled(enable);
}

void ToolBar::buttonAction(NSObject* sender) {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    ToolBarProtocol* delegate = m_delegate.get();
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!delegate || !button) return;
    if (button == m_delBtn.get())
        delegate->delAction(button);
    else if (button == m_editBtn.get())
        delegate->editAction(button);
    else if (button == m_addBtn.get())
        delegate->addAction(button);
    else if (button == m_downloadBtn.get())
        delegate->downloadAction(button);
    else if (button == m_uploadBtn.get())
        delegate->uploadAction(button);
    else if (button == m_sortBtn.get())
        delegate->sortAction(button);
    else if (button == m_moreBtn.get())
        delegate->moreAction(button);
}
