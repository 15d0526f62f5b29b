// UploadView: the full-screen chooser of what to upload into the cloud-disk folder the browser
// has open. The album tab shows the photo library as a grid of photo tiles (newest first);
// the local tab lists the files of the account's download folder (folders are not offered:
// uploading one would send nothing). The selection keeps the order of the taps, may be looked
// at in the upload preview (album tab) and is handed to the delegate on confirm. The chooser
// talks to no peer. The browser makes it (fnd::make, then init), covers its root view with it
// and removes it when the delegate is called. Main thread only; the library's change report
// comes on a worker and is moved to main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Containers/UICollectionView.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Cloud/FileBrowserItem.h"
#include "View/Cloud/FileItemTableViewCell.h"
#include "View/Cloud/QZButton.h"
#include "View/Cloud/QZPHAsset.h"
#include "View/Cloud/QZPHAssetCollection.h"
#include "View/Cloud/UnderLineButton.h"

// Both optional (a delegate without one is left as it is); called on the main queue with the
// chosen objects in selection order.
class UploadViewProtocol {
public:
    virtual void uploadPhassets(const std::vector<fnd::Ref<QZPHAsset>>&) {}
    virtual void uploadItem(const std::vector<fnd::Ref<FileBrowserItem>>&) {}

protected:
    ~UploadViewProtocol() = default;
};

class UploadView : public UIView,
                   public PHPhotoLibraryChangeObserver,
                   public UITableViewDataSource,
                   public UICollectionViewDelegateFlowLayout,
                   public UICollectionViewDataSource,
                   public FileItemTableViewCellProtocol {
public:
    static constexpr CGFloat kEdge = 20;
    static constexpr CGFloat kBackWidth = 150;
    static constexpr CGFloat kBackHeight = 38;
    static constexpr CGFloat kTitleRightGap = 170;
    static constexpr CGFloat kPanelTop = 64;
    static constexpr CGFloat kCorner = 20;
    static constexpr CGFloat kInset = 40;
    static constexpr CGFloat kTopBarShare = 0.12;
    static constexpr CGFloat kTabGap = 10;
    static constexpr CGFloat kTabFontSize = 40;
    static constexpr CGFloat kActionWidth = 80;
    static constexpr CGFloat kActionVerticalInset = 10;
    static constexpr CGFloat kBadgeSide = 40;
    static constexpr CGFloat kBadgeCorner = 6;
    static constexpr CGFloat kBadgeRise = 10;
    static constexpr CGFloat kHintBottomGap = 8;
    static constexpr CGFloat kDirectoryHeight = 50;
    static constexpr CGFloat kDirectoryCorner = 5;
    static constexpr CGFloat kTileSide = 150;
    static constexpr CGFloat kTileSpacing = 10;
    static constexpr CGFloat kRowHeight = 80;
    static constexpr const char* kTileIdentifier = "PHAssetCell";
    static constexpr const char* kRowIdentifier = "FileItemTableViewCell";

    UploadView* init();
    ~UploadView() override;

    // The title names the destination folder ("uploadTo" with the folder's name).
    void setTitle(const std::string& folder);
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<UploadViewProtocol>(delegate);
    }

    // Buttons.
    void backAction(NSObject* sender);
    // Escape goes back as Back does, before the browser under the chooser hears of it.
    bool accessibilityPerformEscape() override {
        backAction(nullptr);
        return true;
    }
    void accessAlbum(NSObject* sender);
    void accessLocalDownload(NSObject* sender);
    void selectAllAction(NSObject* sender);
    void previewAction(NSObject* sender);
    void confirmAction(NSObject* sender);

    void setSelectedStatusWithCount(int64_t count);
    void showPhotoDenyAlert();

    // The grid.
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger) override;
    fnd::Ref<UICollectionViewCell> collectionViewCellForItemAtIndexPath(UICollectionView* view,
                                                                        NSIndexPath ip) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath ip) override;
    void collectionViewDidDeselectItemAtIndexPath(UICollectionView*, NSIndexPath ip) override;
    // Square tiles in whole columns across the grid's width at the spacing.
    std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView* view,
                                                                     NSIndexPath ip) override;
    static CGFloat tileSideFor(CGFloat width);
    // The table.
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath ip) override;
    void itemIndexDidSelected(int64_t index, bool selected) override;
    // The library (a worker queue).
    void photoLibraryDidChange(PHChange* change) override;

    UnderLineButton* albumBtn() const { return m_albumBtn.get(); }
    UnderLineButton* localDownloadBtn() const { return m_localDownloadBtn.get(); }
    UIButton* selectAllBtn() const { return m_selectAllBtn.get(); }
    UIButton* backBtn() const { return m_backBtn.get(); }
    UILabel* uploadDirLbl() const { return m_uploadDirLbl.get(); }
    UILabel* selectedCountLbl() const { return m_selectedCountLbl.get(); }
    UILabel* hasSelectedHint() const { return m_hasSelectedHint.get(); }
    QZButton* previewBtn() const { return m_previewBtn.get(); }
    QZButton* confirmBtn() const { return m_confirmBtn.get(); }
    UICollectionView* albumCollectionView();
    UITableView* localDownloadTableView();
    const std::vector<fnd::Ref<QZPHAsset>>& albumArr() const { return m_albumArr; }
    const std::vector<fnd::Ref<FileBrowserItem>>& localDownloadItemArr() const {
        return m_localDownloadItemArr;
    }
    const std::vector<int64_t>& selectedIndexs() const { return m_selectedIndexs; }

private:
    void addBackBtnToView(UIView* view);
    void addSubViewsToView(UIView* view);
    void topView(UIView* panel);
    void directoryView(UIView* panel);
    fnd::Ref<UnderLineButton> tab(const std::string& key);
    fnd::Ref<QZButton> actionButton(const std::string& key, const std::string& image);
    void loadToolBarAsAlbum();
    void loadToolBarAsLocalDownload();
    void placeHint(UIView* rightNeighbour);
    // Under the directory bar to the panel's bottom, inset like the bar.
    void placeList(UIView* list);
    void startSelectionAfresh();
    // The read-once album list; empty while the library may not be read.
    const QZPHAssetCollection::Albums& phCollections();
    template <class T>
    std::vector<fnd::Ref<T>> selectedOf(const std::vector<fnd::Ref<T>>& list) const;
    void uploadDataWithUrl();
    void postNavigationBarShown();

    fnd::Ref<UnderLineButton> m_albumBtn, m_localDownloadBtn;
    fnd::Ref<UIButton> m_selectAllBtn, m_backBtn;
    fnd::Ref<UILabel> m_uploadDirLbl, m_selectedCountLbl, m_hasSelectedHint;
    fnd::Ref<QZButton> m_previewBtn, m_confirmBtn;
    fnd::Ref<UIView> m_topBar, m_directoryBar, m_panel;
    fnd::Ref<UICollectionViewFlowLayout> m_layout;
    fnd::Ref<UICollectionView> m_albumCollectionView;
    fnd::Ref<UITableView> m_localDownloadTableView;
    std::vector<fnd::Ref<QZPHAsset>> m_albumArr;
    std::vector<fnd::Ref<FileBrowserItem>> m_localDownloadItemArr;
    std::vector<int64_t> m_selectedIndexs;
    std::optional<QZPHAssetCollection::Albums> m_phCollections;
    fnd::WeakProtocol<UploadViewProtocol> m_delegate;
};
