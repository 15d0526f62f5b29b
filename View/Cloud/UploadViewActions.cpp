// The upload chooser's tabs, selection, lists and hand-over.
#include <algorithm>
#include <cmath>
#include <string>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/String.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/AccessCtrlMgrViewController.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/PHAssetCell.h"
#include "View/Cloud/SMBFileMgrCenter.h"
#include "View/Cloud/UploadPreviewView.h"
#include "View/Cloud/UploadView.h"

namespace {

constexpr uint32_t kUploadCountRGB = 0xFAA53A;
constexpr uint32_t kUploadNoCountRGB = 0xDDDDDD;

}  // namespace

const QZPHAssetCollection::Albums& UploadView::phCollections() {
    if (!m_phCollections)
        m_phCollections =
            QZPHAssetCollection::collections().value_or(QZPHAssetCollection::Albums{});
    return *m_phCollections;
}

void UploadView::startSelectionAfresh() {
    m_selectedIndexs.clear();
    // The grid keeps its selection over a reload; its marks must agree with the count.
    if (m_albumCollectionView)
        for (const NSIndexPath& ip : m_albumCollectionView->indexPathsForSelectedItems())
            m_albumCollectionView->deselectItemAtIndexPathAnimated(ip, false);
    m_selectAllBtn->setSelected(false);
    setSelectedStatusWithCount(0);
}

void UploadView::accessAlbum(NSObject*) {
    if (PHPhotoLibrary::authorizationStatus() == PHAuthorizationStatusDenied) showPhotoDenyAlert();
    startSelectionAfresh();
    loadToolBarAsAlbum();
    m_localDownloadBtn->setSelected(false);
    m_albumBtn->setSelected(true);
    // No album left (everything deleted) empties the grid rather than keeping what is gone.
    const auto& albums = phCollections();
    m_albumArr = albums.empty() ? std::vector<fnd::Ref<QZPHAsset>>{} : albums.front()->assetArray();
    if (m_localDownloadTableView) m_localDownloadTableView->setHidden(true);
    albumCollectionView()->setHidden(false);
    m_albumCollectionView->reloadData();
}

void UploadView::accessLocalDownload(NSObject*) {
    startSelectionAfresh();
    loadToolBarAsLocalDownload();
    m_albumBtn->setSelected(false);
    m_localDownloadBtn->setSelected(true);
    if (m_albumCollectionView) m_albumCollectionView->setHidden(true);
    localDownloadTableView()->setHidden(false);
    // Folders are not offered: uploading one would send nothing. Nor is a link that leads to
    // one of the console's own files.
    m_localDownloadItemArr.clear();
    const TeacherDocuments documents(fnd::AppPaths::documents(), "", {});
    for (auto& item : SMBFileMgrCenter::getDownloadItem(
             DataCenter::sharedInstance().getAccountName().value_or("")))
        if (!item->directory && item->path && documents.offers(*item->path))
            m_localDownloadItemArr.push_back(item);
    m_localDownloadTableView->reloadData();
}

void UploadView::setSelectedStatusWithCount(int64_t count) {
    const bool some = count > 0;
    m_selectedCountLbl->setBackgroundColor(some ? CommonUtilsUI::colorWithRGB(kUploadCountRGB)
                                                : UIColor::lightGrayColor());
    m_selectedCountLbl->setText(some ? std::to_string(count) : "0");
    m_hasSelectedHint->setTextColor(
        CommonUtilsUI::colorWithRGB(some ? kUploadCountRGB : kUploadNoCountRGB));
    m_previewBtn->setEnabled(some);
    m_confirmBtn->setEnabled(some);
}

void UploadView::selectAllAction(NSObject*) {
    m_selectedIndexs.clear();
    m_selectAllBtn->setSelected(!m_selectAllBtn->isSelected());
    const bool album = m_albumBtn->isSelected();
    const size_t count = album ? m_albumArr.size() : m_localDownloadItemArr.size();
    if (m_selectAllBtn->isSelected()) {
        for (size_t row = 0; row < count; ++row) {
            if (album)
                m_albumCollectionView->selectItemAtIndexPathAnimatedScrollPosition(
                    NSIndexPath::indexPathForItemInSection(static_cast<NSInteger>(row), 0), true,
                    UICollectionViewScrollPositionNone);
            m_selectedIndexs.push_back(static_cast<int64_t>(row));
        }
    } else if (album) {
        for (const NSIndexPath& ip : m_albumCollectionView->indexPathsForSelectedItems())
            m_albumCollectionView->deselectItemAtIndexPathAnimated(ip, true);
    }
    setSelectedStatusWithCount(static_cast<int64_t>(m_selectedIndexs.size()));
    if (m_localDownloadTableView && !m_localDownloadTableView->isHidden())
        m_localDownloadTableView->reloadData();
}

template <class T>
std::vector<fnd::Ref<T>> UploadView::selectedOf(const std::vector<fnd::Ref<T>>& list) const {
    std::vector<fnd::Ref<T>> chosen;
    chosen.reserve(m_selectedIndexs.size());
    for (int64_t row : m_selectedIndexs)
        if (row >= 0 && static_cast<size_t>(row) < list.size())
            chosen.push_back(list[static_cast<size_t>(row)]);
    return chosen;
}

void UploadView::previewAction(NSObject*) {
    auto preview = fnd::make<UploadPreviewView>();
    preview->init();
    preview->setPHAssetData(selectedOf(m_albumArr));
    addSubview(preview.get());
    uik::makeConstraints(preview.get(),
                         [this](uik::ConstraintMaker& make) { make.edges().equalTo(this); });
}

void UploadView::confirmAction(NSObject*) {
    // Already on main: the hand-over runs here, as waiting for main would.
    uploadDataWithUrl();
    postNavigationBarShown();
}

void UploadView::uploadDataWithUrl() {
    UploadViewProtocol* delegate = m_delegate.get();
    if (!delegate) return;
    fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (m_albumBtn->isSelected())
        delegate->uploadPhassets(selectedOf(m_albumArr));
    else
        delegate->uploadItem(selectedOf(m_localDownloadItemArr));
}

void UploadView::postNavigationBarShown() {
    fnd::Dictionary info;
    info[kNavigationBarHiddenKey] = fnd::Value(false);
    NSNotificationCenter::defaultCenter().postNotificationNameObjectUserInfo(
        kNavigationBarHiddenNoti, nullptr, std::move(info));
}

void UploadView::backAction(NSObject*) {
    postNavigationBarShown();
    fnd::Ref<UploadView> keep(this);
    removeFromSuperview();
}

void UploadView::showPhotoDenyAlert() {
    const fnd::Value name =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleDisplayName");
    UIWindow* window = UIWindow::keyWindow();
    UIViewController* root = window ? uik::rootViewController(window) : nullptr;
    if (!root) return;
    CommonUtilsUI::showAlertCtrlFromVCTitleMessage(
        root, CommonUtils::cirraneText("photoLimited"),
        fnd::stringWithFormat(CommonUtils::cirraneText("photoLimitedHint"), name.toString()));
}

NSInteger UploadView::collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) {
    return static_cast<NSInteger>(m_albumArr.size());
}

fnd::Ref<UICollectionViewCell> UploadView::collectionViewCellForItemAtIndexPath(
    UICollectionView* view, NSIndexPath ip) {
    auto cell = fnd::cast<PHAssetCell>(
        view->dequeueReusableCellWithReuseIdentifierForIndexPath(kTileIdentifier, ip));
    const auto row = static_cast<size_t>(ip.item());
    if (cell && row < m_albumArr.size()) cell->setPHAsset(m_albumArr[row].get());
    return cell;
}

CGFloat UploadView::tileSideFor(CGFloat width) {
    const CGFloat columns =
        std::max<CGFloat>(1, std::floor((width + kTileSpacing) / (kTileSide + kTileSpacing)));
    return std::max<CGFloat>(1, std::floor((width - (columns - 1) * kTileSpacing) / columns));
}

std::optional<CGSize> UploadView::collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* view,
                                                                             NSIndexPath) {
    const CGFloat side = tileSideFor(view->bounds().size.width);
    return CGSizeMake(side, side);
}

void UploadView::collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath ip) {
    m_selectedIndexs.push_back(ip.item());
    setSelectedStatusWithCount(static_cast<int64_t>(m_selectedIndexs.size()));
}

void UploadView::collectionViewDidDeselectItemAtIndexPath(UICollectionView*, NSIndexPath ip) {
    auto found = std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), ip.item());
    if (found != m_selectedIndexs.end()) m_selectedIndexs.erase(found);
    setSelectedStatusWithCount(static_cast<int64_t>(m_selectedIndexs.size()));
}

NSInteger UploadView::tableViewNumberOfRowsInSection(UITableView*, NSInteger) {
    return static_cast<NSInteger>(m_localDownloadItemArr.size());
}

fnd::Ref<UITableViewCell> UploadView::tableViewCellForRowAtIndexPath(UITableView* table,
                                                                     NSIndexPath ip) {
    auto cell =
        fnd::cast<FileItemTableViewCell>(table->dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!cell) {
        cell = fnd::make<FileItemTableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kRowIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        cell->setDelegate(this);
    }
    const int64_t row = ip.row();
    const FileBrowserItem& item = *m_localDownloadItemArr.at(static_cast<size_t>(row));
    const std::string name = item.name.value_or("");
    const double modified =
        item.ModificationDate ? item.ModificationDate->timeIntervalSince1970() : 0;
    cell->setFileTypeIconItemNameItemSizeItemModifyTime(
        CommonUtilsUI::getIconWithFileName(name), name, CommonUtils::getSizeStrWithByte(item.size),
        CommonUtils::getDateStrWithDate(static_cast<int64_t>(modified)));
    cell->setIndex(row);
    cell->setItemSelected(std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), row) !=
                          m_selectedIndexs.end());
    return cell;
}

void UploadView::itemIndexDidSelected(int64_t index, bool selected) {
    auto found = std::find(m_selectedIndexs.begin(), m_selectedIndexs.end(), index);
    if (selected && found == m_selectedIndexs.end())
        m_selectedIndexs.push_back(index);
    else if (!selected && found != m_selectedIndexs.end())
        m_selectedIndexs.erase(found);
    setSelectedStatusWithCount(static_cast<int64_t>(m_selectedIndexs.size()));
}

void UploadView::photoLibraryDidChange(PHChange*) {
    fnd::Weak<UploadView> weak(this);
    DispatchQueue::main().async([weak] {
        fnd::Ref<UploadView> view = weak.lock();
        if (!view) return;
        view->m_phCollections.reset();
        if (view->m_albumBtn->isSelected()) view->accessAlbum(nullptr);
    });
}
