// The website list manager's pages, selection, tabs and dialogs.
#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Core/UIViewAnimation.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/DeletionSummary.h"
#include "View/Cloud/WhiteBlackListMgrView.h"

namespace {

constexpr unsigned kPagesLogModule = 9;  // the cloud-box client

UIViewController* topMostController() {
    UIWindow* window = UIWindow::keyWindow();
    return window ? uik::topViewController(window) : nullptr;
}

}  // namespace

bool WhiteBlackListMgrView::isWhiteList() const { return m_whiteListBtn->isSelected(); }

int64_t WhiteBlackListMgrView::calculateTotalPageWithCount(int64_t count) {
    if (count <= 0) return 1;
    return (count + kPageSize - 1) / kPageSize;
}

void WhiteBlackListMgrView::setWhiteList(SharedWebsiteList list) {
    removeNoNetworkView();
    if (!list) list = std::make_shared<std::vector<fnd::Ref<ListData>>>();
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return fnd::localizedCompare(a->name.value_or(""), b->name.value_or("")) ==
               NSOrderedAscending;
    });
    if (list->empty()) {
        loadListEmptyView();
        m_listView->setHidden(true);
    } else {
        m_listView->setHidden(false);
        removeListEmptyView();
    }
    m_listArr = list;
    m_listLoaded = true;
    loadViewWithList(m_listArr);
    refreshToolBarStatus();
}

void WhiteBlackListMgrView::dropList() {
    m_listArr = nullptr;
    m_listLoaded = false;
    m_oprationList.clear();
    removeSelectedAllStatus();
    loadViewWithList(m_listArr);
    refreshToolBarStatus();
}

void WhiteBlackListMgrView::requestSelectedList() {
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    WhiteBlackListMgrViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    if (isWhiteList())
        delegate->requestWhiteList(false);
    else
        delegate->requestBlackList(false);
}

void WhiteBlackListMgrView::setBlackList(SharedWebsiteList list) { setWhiteList(std::move(list)); }

void WhiteBlackListMgrView::loadViewWithList(SharedWebsiteList list) {
    m_curPageIndex = 0;
    const auto count = list ? static_cast<int64_t>(list->size()) : 0;
    m_totalPages = calculateTotalPageWithCount(count);
    m_listView->setDataList(entries({0, static_cast<size_t>(kPageSize)}));
    refreshPreNextBtnStatus();
}

std::vector<fnd::Ref<ListData>> WhiteBlackListMgrView::entries(PageRange range) const {
    if (!m_listArr || range.first >= m_listArr->size()) return {};
    const size_t end = std::min(m_listArr->size(), range.first + range.count);
    return {m_listArr->begin() + static_cast<ptrdiff_t>(range.first),
            m_listArr->begin() + static_cast<ptrdiff_t>(end)};
}

WhiteBlackListMgrView::PageRange WhiteBlackListMgrView::getPrePageRange() const {
    if (m_curPageIndex <= 0) return {};
    return {static_cast<size_t>(kPageSize * (m_curPageIndex - 1)), static_cast<size_t>(kPageSize)};
}

WhiteBlackListMgrView::PageRange WhiteBlackListMgrView::getNextPageRange() const {
    const size_t first = static_cast<size_t>(kPageSize * (m_curPageIndex + 1));
    const size_t count = m_listArr ? m_listArr->size() : 0;
    if (first >= count) return {first, 0};
    return {first, std::min(count - first, static_cast<size_t>(kPageSize))};
}

void WhiteBlackListMgrView::refreshPreNextBtnStatus() {
    m_pageLbl->setText(std::to_string(m_curPageIndex + 1) + " / " + std::to_string(m_totalPages));
    m_preBtn->setEnabled(m_totalPages > 1 && m_curPageIndex > 0);
    m_nextBtn->setEnabled(m_totalPages > 1 && m_curPageIndex < m_totalPages - 1);
}

void WhiteBlackListMgrView::showPage(PageRange range, int64_t index, unsigned curl) {
    UIView::transitionWithViewDurationOptionsAnimationsCompletion(
        m_listView.get(), kPageTurnSeconds, curl, [] {},
        [](bool) { ORV_LOG(3, kPagesLogModule, "page turned"); });
    m_listView->setDataList(entries(range));
    m_curPageIndex = index;
    refreshPreNextBtnStatus();
    removeSelectedAllStatus();
}

void WhiteBlackListMgrView::preAction(NSObject*) {
    // The button is off on the first page; a stray call turns nothing.
    if (m_curPageIndex <= 0) return;
    showPage(getPrePageRange(), m_curPageIndex - 1, UIViewAnimationOptionTransitionCurlDown);
}

void WhiteBlackListMgrView::nextAction(NSObject*) {
    if (m_curPageIndex >= m_totalPages - 1) return;
    showPage(getNextPageRange(), m_curPageIndex + 1, UIViewAnimationOptionTransitionCurlUp);
}

void WhiteBlackListMgrView::removeSelectedAllStatus() { m_selectAllBtn->setSelected(false); }

void WhiteBlackListMgrView::removeSelectedItem() { m_oprationList.clear(); }

void WhiteBlackListMgrView::refreshToolBarStatus() {
    const size_t selected = m_listLoaded ? m_listView->getSelectedIndexArr().size() : 0;
    m_editBtn->setEnabled(selected == 1);
    m_delBtn->setEnabled(selected >= 1);
    m_addBtn->setEnabled(m_listLoaded);
}

void WhiteBlackListMgrView::cellSelectedTotalCount(int64_t, int64_t) {
    removeSelectedAllStatus();
    refreshToolBarStatus();
}

void WhiteBlackListMgrView::selectedAll(bool all) {
    if (m_selectAllBtn->isSelected() != all) m_selectAllBtn->setSelected(all);
}

void WhiteBlackListMgrView::selectAllAction(NSObject*) {
    if (!m_listArr || m_listArr->empty()) return;
    const bool marked = m_selectAllBtn->isSelected();
    m_listView->selectAll(!marked);
    m_delBtn->setEnabled(!marked);
    m_selectAllBtn->setSelected(!marked);
    refreshToolBarStatus();
}

void WhiteBlackListMgrView::showWhiteList(NSObject*) {
    if (m_whiteListBtn->isSelected()) {
        if (!m_listLoaded) requestSelectedList();  // the tab's list did not load: ask again
        return;
    }
    removeListEmptyView();
    m_blackListBtn->setSelected(false);
    m_whiteListBtn->setSelected(true);
    if (m_selectAllBtn->isSelected()) selectAllAction(nullptr);
    dropList();
    requestSelectedList();
}

void WhiteBlackListMgrView::showBlackList(NSObject*) {
    if (m_blackListBtn->isSelected()) {
        if (!m_listLoaded) requestSelectedList();
        return;
    }
    removeListEmptyView();
    m_whiteListBtn->setSelected(false);
    m_blackListBtn->setSelected(true);
    if (m_selectAllBtn->isSelected()) selectAllAction(nullptr);
    dropList();
    requestSelectedList();
}

WebsiteAddView* WhiteBlackListMgrView::openDialog() {
    if (!m_listLoaded) return nullptr;
    UIViewController* host = topMostController();
    if (!host) return nullptr;
    if (m_popView) m_popView->removeFromSuperview();
    m_popView = fnd::make<WebsiteAddView>();
    m_popView->init();
    m_popView->setDelegate(this);
    UIView* root = host->view();
    root->addSubview(m_popView.get());
    uik::makeConstraints(m_popView.get(),
                         [root](uik::ConstraintMaker& make) { make.edges().equalTo(root); });
    return m_popView.get();
}

void WhiteBlackListMgrView::fillForEdit(WebsiteAddView* dialog, int64_t position) {
    dialog->setBEdit(true);
    const auto at = static_cast<size_t>(kPageSize * m_curPageIndex + position);
    if (position < 0 || !m_listArr || at >= m_listArr->size()) return;
    const fnd::Ref<ListData>& entry = (*m_listArr)[at];
    dialog->setOldWebsiteNameUrl(entry->name, entry->url);
}

void WhiteBlackListMgrView::addAction(NSObject*) { openDialog(); }

void WhiteBlackListMgrView::editAction(NSObject*) {
    WebsiteAddView* dialog = openDialog();
    if (!dialog) return;
    const std::vector<int64_t> selected = m_listView->getSelectedIndexArr();
    if (selected.empty())
        dialog->setBEdit(true);
    else
        fillForEdit(dialog, selected.front());
}

void WhiteBlackListMgrView::longPressedCell(int64_t position) {
    if (WebsiteAddView* dialog = openDialog()) fillForEdit(dialog, position);
}

void WhiteBlackListMgrView::removePopView() {
    if (m_popView) m_popView->removeFromSuperview();
    m_popView = nullptr;
}

void WhiteBlackListMgrView::delAction(NSObject*) {
    if (!m_listLoaded) return;
    UIViewController* host = topMostController();
    if (!host) return;
    std::vector<std::string> urls;
    for (const fnd::Ref<ListData>& entry : selectedEntries())
        urls.push_back(entry->url.value_or(""));
    if (urls.empty()) return;
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        CommonUtils::cirraneText("willDelSecectedList"), cloud_ui_parts::deletionSummary(urls),
        UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("cancel"),
                                                                UIAlertActionStyleCancel, nullptr)
                         .get());
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(
                         CommonUtils::cirraneText("confirm"), UIAlertActionStyleDefault,
                         [weak = fnd::Weak<WhiteBlackListMgrView>(this)](UIAlertAction*) {
                             if (auto panel = weak.lock()) panel->delSelectedList();
                         })
                         .get());
    host->presentViewControllerAnimatedCompletion(alert.get(), true);
}
