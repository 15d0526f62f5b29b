// The account manager's build and grid: the title bar with the tool bar, the tiles of the
// cached list, the selection kept by account name, the sort and the list-empty notice.
#include "View/Cloud/SMBAccountMgrMainView.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Library/LibComm/Log.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/ListEmptyNotice.h"

namespace {

// The tile's name: the nickname, else the account name.
std::string displayName(const SMBAccountInfo& account) {
    if (account.nickName && !account.nickName->empty()) return *account.nickName;
    return account.name.value_or("");
}

}  // namespace

SMBAccountMgrMainView* SMBAccountMgrMainView::init() {
    UIView::initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kCorner);
    m_bAscending = true;
    m_curSortType = kSortByName;
    m_selectedAccounts.clear();
    buildTitleBar();
    accountCollectionView();
    if (accountList() && !accountList()->empty()) {
        reloadGrid();
        refreshAccounts();
    } else {
        reqSambaAccounts();
    }
    return this;
}

SMBAccountMgrMainView::~SMBAccountMgrMainView() {
    QZHttpRequest::sharedInstance().removeDelegateForReqBody(this);
    ORV_LOG(3, kLogModule, "%s dealloc", "SMBAccountMgrMainView");
}

std::optional<std::vector<SMBAccountInfo>>& SMBAccountMgrMainView::accountList() const {
    return DataCenter::sharedInstance().getAccountList();
}

void SMBAccountMgrMainView::buildTitleBar() {
    m_titleBar = fnd::make<UIView>();
    m_titleBar->initWithFrame(CGRectZero);
    addSubview(m_titleBar.get());
    m_titleLbl = fnd::make<UILabel>();
    m_titleLbl->initWithFrame(CGRectZero);
    m_titleLbl->setFont(UIFont::systemFontOfSize(kTitleSize));
    m_titleLbl->setText(CommonUtils::cirraneText("accountMgr"));
    m_titleBar->addSubview(m_titleLbl.get());
    m_toolBar = fnd::make<ToolBar>();
    m_toolBar->initWithType(ToolBar::kTypeAccountMgr);
    m_toolBar->setDelegate(this);
    m_titleBar->addSubview(m_toolBar.get());
    UIView* bar = m_titleBar.get();
    uik::makeConstraints(bar, [this](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kTitleBarLeft);
        make.top().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kTitleBarShare);
    });
    uik::makeConstraints(m_titleLbl.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar).offset(kTitleLeft);
        make.centerY().equalTo(bar);
        make.right().equalTo(bar->centerXAnchor());
    });
    uik::makeConstraints(m_toolBar.get(), [bar](uik::ConstraintMaker& make) {
        make.centerY().equalTo(bar);
        make.right().equalTo(bar).offset(-kToolBarRight);
    });
}

UICollectionView* SMBAccountMgrMainView::accountCollectionView() {
    if (m_accountCollectionView) return m_accountCollectionView.get();
    m_collectionViewLayout = fnd::make<UICollectionViewFlowLayout>();
    m_collectionViewLayout->setScrollDirection(UICollectionViewScrollDirectionVertical);
    m_collectionViewLayout->setMinimumLineSpacing(kGridSpacing);
    m_collectionViewLayout->setMinimumInteritemSpacing(kGridSpacing);
    m_collectionViewLayout->setPacksLastLine(true);  // a short last row keeps the columns
    m_collectionViewLayout->setSectionInset(kGridInsets);
    m_collectionViewLayout->setItemSize(kTileSize);
    m_accountCollectionView = fnd::make<UICollectionView>();
    m_accountCollectionView->initWithFrameCollectionViewLayout(CGRectZero,
                                                               m_collectionViewLayout.get());
    m_accountCollectionView->setBackgroundColor(UIColor::whiteColor());
    m_accountCollectionView->setAllowsMultipleSelection(true);
    m_accountCollectionView->setShowsVerticalScrollIndicator(true);
    m_accountCollectionView->setShowsHorizontalScrollIndicator(false);
    m_accountCollectionView->registerClassForCellWithReuseIdentifier<AccountInfoCollectionViewCell>(
        kReuseIdentifier);
    // In place before the first count, which may put the list-empty notice over it.
    addSubview(m_accountCollectionView.get());
    uik::makeConstraints(m_accountCollectionView.get(), [this](uik::ConstraintMaker& make) {
        make.top().equalTo(m_titleBar->bottomAnchor());
        make.left().right().bottom().equalTo(this);
    });
    m_accountCollectionView->setDelegate(this);
    m_accountCollectionView->setDataSource(this);
    return m_accountCollectionView.get();
}

void SMBAccountMgrMainView::reloadGrid() {
    UICollectionView* grid = accountCollectionView();
    // The grid keeps its selection by position: it follows the names anew, off-screen too.
    for (const NSIndexPath& ip : grid->indexPathsForSelectedItems())
        grid->deselectItemAtIndexPathAnimated(ip, false);
    grid->reloadData();
    const auto& list = accountList();
    if (!list) return;
    for (size_t row = 0; row < list->size(); ++row) {
        if (isSelected((*list)[row].name))
            grid->selectItemAtIndexPathAnimatedScrollPosition(
                NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(row), 0), false,
                UICollectionViewScrollPositionNone);
    }
}

const SMBAccountInfo* SMBAccountMgrMainView::accountAt(NSIndexPath ip) const {
    const auto& list = accountList();
    if (!list || ip.item() < 0 || static_cast<size_t>(ip.item()) >= list->size()) return nullptr;
    return &(*list)[static_cast<size_t>(ip.item())];
}

bool SMBAccountMgrMainView::isSelected(const OptText& name) const {
    return std::any_of(m_selectedAccounts.begin(), m_selectedAccounts.end(),
                       [&](const SMBAccountInfo& a) { return a.name == name; });
}

void SMBAccountMgrMainView::addSelectedAccount(const SMBAccountInfo& account) {
    if (!isSelected(account.name)) m_selectedAccounts.push_back(account);
}

void SMBAccountMgrMainView::removeSelectedAccount(const SMBAccountInfo& account) {
    const auto found =
        std::find_if(m_selectedAccounts.begin(), m_selectedAccounts.end(),
                     [&](const SMBAccountInfo& a) { return a.name == account.name; });
    if (found != m_selectedAccounts.end()) m_selectedAccounts.erase(found);
}

void SMBAccountMgrMainView::refreshToolBarStatusWithSelectedItem(
    const std::vector<SMBAccountInfo>& selection) {
    m_toolBar->setDelEnable(!selection.empty());
    m_toolBar->setEditEnable(selection.size() == 1);
}

NSInteger SMBAccountMgrMainView::collectionViewNumberOfItemsInSection(UICollectionView*,
                                                                      NSInteger) {
    const auto& list = accountList();
    // A list not loaded yet shows no notice.
    if (list && list->empty())
        loadListEmptyView();
    else
        removeListEmptyView();
    return list ? static_cast<NSInteger>(list->size()) : 0;
}

fnd::Ref<UICollectionViewCell> SMBAccountMgrMainView::collectionViewCellForItemAtIndexPath(
    UICollectionView* grid, NSIndexPath ip) {
    fnd::Ref<UICollectionViewCell> made =
        grid->dequeueReusableCellWithReuseIdentifierForIndexPath(kReuseIdentifier, ip);
    auto* cell = dynamic_cast<AccountInfoCollectionViewCell*>(made.get());
    const SMBAccountInfo* account = accountAt(ip);
    if (!cell || !account) return made;
    cell->setDelegate(this);
    cell->setAccountPortraitNameUsedSize(CommonUtilsUI::getImgFromBundleWithName("user_portrait"),
                                         displayName(*account), account->fileSizeStr.value_or(""));
    if (isSelected(account->name)) {
        cell->setSelected(true);
        // Not scrolled there: a selected tile coming into view while the teacher scrolls
        // would pull the grid back to it.
        grid->selectItemAtIndexPathAnimatedScrollPosition(ip, true,
                                                          UICollectionViewScrollPositionNone);
    }
    return made;
}

void SMBAccountMgrMainView::collectionViewDidSelectItemAtIndexPath(UICollectionView*,
                                                                   NSIndexPath ip) {
    if (const SMBAccountInfo* account = accountAt(ip)) addSelectedAccount(*account);
    refreshToolBarStatusWithSelectedItem(m_selectedAccounts);
}

void SMBAccountMgrMainView::collectionViewDidDeselectItemAtIndexPath(UICollectionView*,
                                                                     NSIndexPath ip) {
    if (const SMBAccountInfo* account = accountAt(ip)) removeSelectedAccount(*account);
    refreshToolBarStatusWithSelectedItem(m_selectedAccounts);
}

std::optional<CGSize> SMBAccountMgrMainView::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView*, NSIndexPath) {
    return kTileSize;
}

std::optional<UIEdgeInsets> SMBAccountMgrMainView::collectionViewLayoutInsetForSectionAtIndex(
    UICollectionView*, NSInteger) {
    return kGridInsets;
}

void SMBAccountMgrMainView::chooseSortType(int64_t type) {
    m_bAscending = type == m_curSortType ? !m_bAscending : true;
    m_curSortType = type;
    sortAccountListByType(m_curSortType);
    reloadGrid();
}

void SMBAccountMgrMainView::sortAccountListByType(int64_t type) {
    auto& list = accountList();
    if (!list) return;
    const bool ascending = m_bAscending;
    if (type == kSortByName) {
        std::stable_sort(list->begin(), list->end(),
                         [ascending](const SMBAccountInfo& a, const SMBAccountInfo& b) {
                             const std::string first = a.nickName.value_or("");
                             const std::string second = b.nickName.value_or("");
                             return (ascending ? fnd::localizedCompare(first, second)
                                               : fnd::localizedCompare(second, first)) ==
                                    NSOrderedAscending;
                         });
    } else if (type == kSortBySize) {
        std::stable_sort(list->begin(), list->end(),
                         [ascending](const SMBAccountInfo& a, const SMBAccountInfo& b) {
                             return ascending ? a.noConvertFileSize < b.noConvertFileSize
                                              : b.noConvertFileSize < a.noConvertFileSize;
                         });
    }
}

void SMBAccountMgrMainView::loadListEmptyView() {
    if (m_listEmptyView) return;
    m_listEmptyView = cloud_ui_parts::makeListEmptyNotice(
        CommonUtilsUI::getImgFromBundleWithName("accountListEmpty"));
    UIView* notice = m_listEmptyView.get();
    addSubview(notice);
    UIView* grid = m_accountCollectionView.get();
    uik::makeConstraints(notice,
                         [grid](uik::ConstraintMaker& make) { make.edges().equalTo(grid); });
}

void SMBAccountMgrMainView::removeListEmptyView() {
    if (m_listEmptyView) m_listEmptyView->removeFromSuperview();
    m_listEmptyView = nullptr;
}
