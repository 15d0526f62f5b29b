// The website list manager's building and its notices.
#include "View/Cloud/WhiteBlackListMgrView.h"

#include <algorithm>
#include <initializer_list>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CloudWidgets.h"
#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr uint32_t kTabPickedRGB = 0x2689E4;
constexpr uint32_t kListToolTitleRGB = 0x3288E8;
constexpr uint32_t kListToolDisabledRGB = 0xDDDDDD;

fnd::Ref<UIView> plainView() {
    auto view = fnd::make<UIView>();
    view->initWithFrame(CGRectZero);
    return view;
}

fnd::Ref<UIButton> pageButton(const std::string& image) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_nomal"),
                             UIControlStateNormal);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_dis"),
                             UIControlStateDisabled);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_pressed"),
                             UIControlStateHighlighted);
    return button;
}

}  // namespace

WhiteBlackListMgrView* WhiteBlackListMgrView::init() {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kCorner);
    buildTopBar();
    buildPageBar();
    buildGrid();
    refreshPreNextBtnStatus();
    refreshToolBarStatus();  // nothing to add to before the host hands a list over
    return this;
}

WhiteBlackListMgrView::~WhiteBlackListMgrView() {
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
    // Their answers reach nobody now: their share of the indicator ends here.
    for (const auto& pending : m_pending)
        if (!pending.expired()) CommonUtilsUI::hideActivityIndicator(UIWindow::keyWindow());
}

fnd::Ref<UnderLineButton> WhiteBlackListMgrView::tab(const std::string& key) {
    auto button = fnd::make<UnderLineButton>();
    button->initWithFrame(CGRectZero);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kTabFontSize));
    button->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    button->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kTabPickedRGB),
                                  UIControlStateSelected);
    return button;
}

fnd::Ref<QZButton> WhiteBlackListMgrView::toolButton(const std::string& key,
                                                     const std::string& image, bool withDisabled) {
    auto button = fnd::make<QZButton>();
    button->initWithFrame(CGRectZero);
    button->setAxis(QZButton::kAxisVertical);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(kToolFontSize));
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    button->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kListToolTitleRGB),
                                  UIControlStateNormal);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_nomal"),
                             UIControlStateNormal);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_pressed"),
                             UIControlStateHighlighted);
    if (withDisabled) {
        button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kListToolDisabledRGB),
                                      UIControlStateDisabled);
        button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_dis"),
                                 UIControlStateDisabled);
    }
    return button;
}

void WhiteBlackListMgrView::buildTopBar() {
    m_topBar = plainView();
    addSubview(m_topBar.get());
    UIView* bar = m_topBar.get();
    uik::makeConstraints(bar, [this](uik::ConstraintMaker& make) {
        make.left().top().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kTopBarHeightShare);
    });

    m_whiteListBtn = tab("whiteList");
    m_whiteListBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::showWhiteList,
                                                    UIControlEventTouchUpInside);
    m_whiteListBtn->setSelected(true);
    m_blackListBtn = tab("blackList");
    m_blackListBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::showBlackList,
                                                    UIControlEventTouchUpInside);
    bar->addSubview(m_whiteListBtn.get());
    bar->addSubview(m_blackListBtn.get());
    const CGFloat tabWidth = m_whiteListBtn->intrinsicContentSize().width;
    UIView* white = m_whiteListBtn.get();
    uik::makeConstraints(white, [bar, tabWidth](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kTabInset);
        make.top().bottom().equalTo(bar);
        make.width().equalTo(tabWidth);
    });
    uik::makeConstraints(m_blackListBtn.get(), [white](uik::ConstraintMaker& make) {
        make.left().equalTo(white->rightAnchor()).offset(kTabGap);
        make.top().bottom().width().equalTo(white);
    });

    m_addBtn = toolButton("add", "button_add", false);
    m_addBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::addAction,
                                              UIControlEventTouchUpInside);
    m_delBtn = toolButton("delete", "button_delete", true);
    m_delBtn->setTitleColorForState(UIColor::redColor(), UIControlStateNormal);
    m_delBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::delAction,
                                              UIControlEventTouchUpInside);
    m_editBtn = toolButton("edit", "button_edit", true);
    m_editBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::editAction,
                                               UIControlEventTouchUpInside);
    m_delBtn->setEnabled(false);
    m_editBtn->setEnabled(false);
    UIView* right = nullptr;
    for (QZButton* tool : {m_addBtn.get(), m_delBtn.get(), m_editBtn.get()}) {
        bar->addSubview(tool);
        // A title wider than the button (a longer translation) widens it rather than being cut.
        const CGFloat width = std::max(
            kToolWidth, CommonUtilsUI::sizeForStrWithFont(tool->titleForState(UIControlStateNormal),
                                                          tool->titleLabel()->font())
                            .width);
        uik::makeConstraints(tool, [bar, right, width](uik::ConstraintMaker& make) {
            if (right)
                make.right().equalTo(right->leftAnchor()).offset(-kTabGap);
            else
                make.right().equalTo(bar).offset(-kTabInset);
            make.centerY().equalTo(bar);
            make.width().equalTo(width);
            make.height().equalTo(kToolHeight);
        });
        right = tool;
    }
}

void WhiteBlackListMgrView::buildPageBar() {
    m_bottomView = plainView();
    addSubview(m_bottomView.get());
    UIView* bar = m_bottomView.get();
    uik::makeConstraints(bar, [this](uik::ConstraintMaker& make) {
        make.left().bottom().right().equalTo(this);
        make.height().equalTo(kPageBarHeight);
    });

    m_selectAllBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_selectAllBtn->setImageForState(
        CommonUtilsUI::getImgFromBundleWithName("button_selectall_nomal"), UIControlStateNormal);
    m_selectAllBtn->setImageForState(
        CommonUtilsUI::getImgFromBundleWithName("button_selectall_selected"),
        UIControlStateSelected);
    m_selectAllBtn->setTitleForState(CommonUtils::cirraneText("selectAll"), UIControlStateNormal);
    m_selectAllBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    // Moved right, not narrowed, so the title keeps its width beside the mark.
    m_selectAllBtn->setTitleEdgeInsets(
        UIEdgeInsetsMake(0, kSelectAllTitleGap, 0, -kSelectAllTitleGap));
    m_selectAllBtn->setTitleColorForState(CommonUtilsUI::colorWithRGB(kListToolTitleRGB),
                                          UIControlStateNormal);
    m_selectAllBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::selectAllAction,
                                                    UIControlEventTouchUpInside);
    m_nextBtn = pageButton("button_next");
    m_nextBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::nextAction,
                                               UIControlEventTouchUpInside);
    m_preBtn = pageButton("button_pre");
    m_preBtn->addTargetActionForControlEvents(this, &WhiteBlackListMgrView::preAction,
                                              UIControlEventTouchUpInside);
    m_pageLbl = fnd::make<UILabel>();
    m_pageLbl->initWithFrame(CGRectZero);
    m_pageLbl->setText("1/1");
    for (UIView* part : std::initializer_list<UIView*>{m_selectAllBtn.get(), m_nextBtn.get(),
                                                       m_pageLbl.get(), m_preBtn.get()})
        bar->addSubview(part);

    uik::makeConstraints(m_selectAllBtn.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kPageBarInset);
        make.centerY().equalTo(bar);
        make.width().equalTo(kSelectAllWidth);
        make.height().equalTo(kSelectAllHeight);
    });
    UIView* next = m_nextBtn.get();
    uik::makeConstraints(next, [bar](uik::ConstraintMaker& make) {
        make.right().equalTo(bar).offset(-kPageBarInset);
        make.centerY().equalTo(bar);
        make.width().height().equalTo(kPageButtonSide);
    });
    UIView* label = m_pageLbl.get();
    uik::makeConstraints(label, [next](uik::ConstraintMaker& make) {
        make.right().equalTo(next->leftAnchor()).offset(-kPageBarInset);
        make.top().bottom().equalTo(next);
    });
    uik::makeConstraints(m_preBtn.get(), [label](uik::ConstraintMaker& make) {
        make.right().equalTo(label->leftAnchor()).offset(-kPageBarInset);
        make.centerY().equalTo(label);
        make.width().height().equalTo(kPageButtonSide);
    });
}

void WhiteBlackListMgrView::buildGrid() {
    m_listView = fnd::make<ListView>();
    m_listView->init();
    m_listView->setDelegate(this);
    addSubview(m_listView.get());
    UIView* top = m_topBar.get();
    UIView* bottom = m_bottomView.get();
    uik::makeConstraints(m_listView.get(), [this, top, bottom](uik::ConstraintMaker& make) {
        make.left().right().equalTo(this);
        make.top().equalTo(top->bottomAnchor());
        make.bottom().equalTo(bottom->topAnchor());
    });
}

void WhiteBlackListMgrView::loadListEmptyView() {
    if (m_listEmptyView) {
        m_listEmptyView->setHidden(false);
        return;
    }
    m_listEmptyView = plainView();
    m_listEmptyView->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_listEmptyView.get());
    UIView* grid = m_listView.get();
    uik::makeConstraints(m_listEmptyView.get(),
                         [grid](uik::ConstraintMaker& make) { make.edges().equalTo(grid); });
    UIView* notice = m_listEmptyView.get();
    auto image = fnd::make<UIImageView>();
    image->initWithImage(CommonUtilsUI::getImgFromBundleWithName("listEmpty"));
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setTextColor(UIColor::lightGrayColor());
    label->setFont(UIFont::systemFontOfSize(kEmptyFontSize));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(CommonUtils::cirraneText("listIsEmpty"));
    notice->addSubview(image.get());
    notice->addSubview(label.get());
    const CGSize imageSize = image->frame().size;
    uik::makeConstraints(image.get(), [notice, imageSize](uik::ConstraintMaker& make) {
        make.centerX().equalTo(notice);
        make.centerY().equalTo(notice).offset(-kEmptyImageRise);
        make.width().equalTo(imageSize.width);
        make.height().equalTo(imageSize.height);
    });
    UIView* above = image.get();
    uik::makeConstraints(label.get(), [notice, above](uik::ConstraintMaker& make) {
        make.centerX().equalTo(notice);
        make.top().equalTo(above->bottomAnchor()).offset(kEmptyTextGap);
    });
}

void WhiteBlackListMgrView::removeListEmptyView() {
    if (m_listEmptyView) m_listEmptyView->removeFromSuperview();
    m_listEmptyView = nullptr;
}

void WhiteBlackListMgrView::loadNoNetworkView() {
    // The selected tab has no list now: whatever was shown is not its list.
    dropList();
    removeListEmptyView();
    if (m_networkErrorView) m_networkErrorView->removeFromSuperview();
    m_networkErrorView = fnd::make<NoNetworkView>();
    m_networkErrorView->initWithFrame(CGRectZero);
    addSubview(m_networkErrorView.get());
    UIView* grid = m_listView.get();
    uik::makeConstraints(m_networkErrorView.get(),
                         [grid](uik::ConstraintMaker& make) { make.edges().equalTo(grid); });
    m_listView->setHidden(true);
}

void WhiteBlackListMgrView::removeNoNetworkView() {
    if (m_networkErrorView) m_networkErrorView->removeFromSuperview();
    m_networkErrorView = nullptr;
    m_listView->setHidden(false);
}
