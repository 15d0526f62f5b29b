// CloudDiskBaseMainView: the file browser of the box's shared disk: a cloud tab listing one
// directory of an SMB share and a local tab listing the account's download folder, in one
// table of 80-point rows under the tool bar and a bar of path crumbs with the select-all
// button. Never used alone: SMBFileBrowseMainView picks the share, the credentials and the
// tabs. The SMB work runs on the session's worker queue behind the activity indicator; the
// results come back on the main queue in the order asked. Every URL is built from raw names
// with smb::childURL; listed entries whose names hold "/" or NUL are dropped, and uploads'
// temporary files are hidden (those no upload holds are removed). The selection is
// kept as row numbers of the current list and mapped again by path whenever the list is sorted
// or read again; what is gone is unticked.
// Leaving the browser asks running transfers to stop and closes the session without waiting.
// Transfers run one at a time: a download queue of selected rows into the account's download
// folder under free local names, a preview of a tapped file, an upload queue into the current
// directory that replaces only names the user confirmed; each failure is told and the queue
// goes on.
// Made with fnd::make, then init. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibSmb/CloudDiskSession.h"
#include "Library/LibSmb/QZSMBDownloader.h"
#include "Library/LibSmb/QZSMBUploader.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Containers/UITableView.h"
#include "Platform/UIKit/Controllers/UIViewController.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Services/AVPlayerViewController.h"
#include "Platform/UIKit/Services/UIDocumentInteractionController.h"
#include "View/Cloud/FileBrowserItem.h"
#include "View/Cloud/FileItemTableViewCell.h"
#include "View/Cloud/QZInputView.h"
#include "View/Cloud/QZProgressView.h"
#include "View/Cloud/ToolBar.h"
#include "View/Cloud/UploadView.h"

class UIAlertController;

class CloudDiskBaseMainView : public UIView,
                              public ToolBarProtocol,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public FileItemTableViewCellProtocol,
                              public QZInputViewProtocol,
                              public QZSMBDownloaderDelegate,
                              public QZSMBUploaderDelegate,
                              public QZProgressViewProtocol,
                              public UIDocumentInteractionControllerDelegate,
                              public UploadViewProtocol {
public:
    static constexpr CGFloat kSideInset = 40;
    static constexpr CGFloat kTopShare = 0.12;
    static constexpr CGFloat kToolBarRightInset = 20;
    static constexpr CGFloat kDirectoryHeight = 50;
    static constexpr CGFloat kSelectAllSide = 50;
    static constexpr CGFloat kSelectAllInset = 5;
    static constexpr CGFloat kCrumbsGap = 20;
    static constexpr CGFloat kRowHeight = 80;
    static constexpr CGFloat kCornerRadius = 20;
    static constexpr CGFloat kDirectoryCorner = 5;
    static constexpr uint32_t kDirectoryRGB = 0xEAEAEA;
    static constexpr CGFloat kEmptyImageLift = 40;
    static constexpr CGFloat kEmptyLabelGap = 10;
    static constexpr CGFloat kEmptyFontSize = 30;
    static constexpr CGFloat kIndexWidth = 7;
    static constexpr CGFloat kIndexHeight = 14;
    static constexpr int64_t kSortByName = 0;
    static constexpr int64_t kSortBySize = 1;
    static constexpr int64_t kSortByTime = 2;
    static constexpr const char* kCellIdentifier = "FileItemTableViewCell";
    static constexpr NSInteger kUploadViewTag = 101;
    static constexpr unsigned kLogModule = 9;  // the cloud-box client and its SMB layer
    static constexpr int kMaxNameVariant = 100;

    ~CloudDiskBaseMainView() override;
    CloudDiskBaseMainView* init();

    // Lazy parts.
    UIView* topView();
    UIView* directoryView();
    UIView* fileItemListView();
    UIView* listEmptyView();
    void loadListEmptyView();
    void removeListEmptyView();
    fnd::Ref<UIImageView> getDirectoryIndexImgView();

    // What the subclass decides.
    virtual std::optional<std::string> getServerPath();
    virtual std::string getUptoStr();

    // The session: the subclass sets the manager up, then connects.
    void setSmbMgr(fnd::Ref<QZSMBManager> manager);
    QZSMBManager* smbMgr() const { return m_session ? m_session->manager() : nullptr; }
    void connectToServer();
    void openRootDir();
    void openPath(const std::string& url);
    std::string curDirectory() const;

    // Crumbs and tabs.
    void layoutDirectoryView();
    void layoutLocalDownloadDirectoryView();
    void rootDirAction(NSObject* sender);
    void directoryBtnAction(NSObject* sender);
    void loadCloudDiskFile();
    void loadLocalDownload();
    void refreshLocalItem();

    // Selection and the tool bar.
    void refreshSortStatus();
    void refreshToolbarStatusWithSelectedIndex(const std::vector<int64_t>& indexes);
    void selectAllAction(NSObject* sender);
    void removeSelectedIndexs();
    void removeSelectedAllStatus();
    void lastModifiedItemVisibleIfNeed();
    void itemIndexDidSelected(int64_t index, bool selected) override;

    // Sorting.
    void sortSambaItemListSortType(std::vector<fnd::Ref<QZSMBItem>>& list, int64_t type) const;
    void sortLocalItemListSortType(std::vector<fnd::Ref<FileBrowserItem>>& list,
                                   int64_t type) const;
    void sortAction(UIButton* sender) override;
    // The sort menu's choice on the current tab.
    void chooseSortType(int64_t type);

    void removeModelView();
    // The more menu and the name dialogs (new folder, rename), on the share or locally.
    void moreAction(UIButton* sender) override;
    void showCreateFolderView();
    void showRenameView();
    void renameItemWithNewName(const std::string& name);
    bool isExistSameNameItem(const std::string& name) const;
    virtual void removePopView();
    std::optional<bool> isTextValidTextField(int64_t index, UITextField* field) override;
    std::optional<bool> isTextValidTextFieldReplacementString(
        int64_t index, UITextField* field, const std::string& replacement) override;
    QZInputView* popView() const { return m_popView.get(); }

    // Deleting the selection or the whole list: local items in one turn, share items one per
    // main-queue turn, each on the session's worker; a failure pauses at an alert.
    void delAction(UIButton* sender) override;
    void clearAllItems();
    void deleteItemAsync();
    void deleteItems(std::vector<int64_t>& indexes);
    void deleteLocalItems(std::vector<int64_t>& indexes);
    void deleteSmbServerItems(std::vector<int64_t>& indexes);
    void deleteSmbItemFailed(const QZSMBItem& item, const NSError* error);
    const std::vector<fnd::Ref<NSObject>>& waitingForDeleteItemArr() const {
        return m_waitingForDeleteItemArr;
    }

    // Transfers (CloudDiskTransfers.cpp, CloudDiskDownloads.cpp, CloudDiskPreview.cpp,
    // CloudDiskUploads.cpp).
    void downloadAction(UIButton* sender) override;
    void downloadItem(QZSMBItem* item);
    // The name, or "(i)" put before its last "." (at the end without one) for the first free i
    // up to kMaxNameVariant; nullopt when every one is taken.
    static std::optional<std::string> getDownloadNameWithOriginNameLocalItemArr(
        const std::string& name, const std::vector<fnd::Ref<FileBrowserItem>>& items);
    static bool isExistNameInLocalLocalItemArr(const std::string& name,
                                               const std::vector<fnd::Ref<FileBrowserItem>>& items);
    void previewItem(QZSMBItem* item, CGRect anchor);
    void openFileWithPathPopuprect(const std::string& path, CGRect anchor);
    void tapGesture(UIGestureRecognizer* recogniser);
    // Opens the upload chooser (tag 101) over the root controller's view.
    void uploadAction(UIButton* sender) override;
    // Clears the upload chooser (tag 101) anywhere under the root controller's view, or only
    // among its direct subviews.
    virtual void removeUploadView();
    void removeUploaderView();
    // The chooser's answers: local files or photo-library assets to put into the current
    // directory, in the order chosen.
    void uploadItem(const std::vector<fnd::Ref<FileBrowserItem>>& items) override;
    void uploadPhassets(const std::vector<fnd::Ref<QZPHAsset>>& assets) override;
    void loadSameNamePromptView(const std::vector<std::string>& names);
    void uploadWithReplace(NSObject* sender);
    void uploadCancel(NSObject* sender);
    void uploadLocalUrl();
    // Photos (CloudDiskPhotoUploads.cpp): each asset's file is found first, then sent.
    void uploadAssets();
    static constexpr double kAssetRelistDelay = 0.2;
    void uploadFailed(QZSMBUploader* uploader) override;
    void showProgressView(const std::string& title, const std::string& fileName, uint64_t size);
    void removeProgressView();
    void cancelOption() override;
    void downloaderDidDownloadWithProgressDataFinished(QZSMBDownloader* downloader,
                                                       int32_t progress,
                                                       std::span<const uint8_t> data,
                                                       bool finished) override;
    void downloaderDidStopIntermit(QZSMBDownloader* downloader) override;
    void uploaderDidUploadWithProgressDataFinished(QZSMBUploader* uploader, int32_t progress,
                                                   std::span<const uint8_t> data,
                                                   bool finished) override;
    void uploaderStopIntermit(QZSMBUploader* uploader) override;
    void totalSize(uint64_t bytes) override;
    QZSMBUploader* uploader() const { return m_uploader.get(); }
    QZProgressView* progressView() const { return m_progressView.get(); }
    bool bPreview() const { return m_bPreview; }
    const std::vector<fnd::Ref<NSObject>>& uploadList() const { return m_uploadList; }
    UIDocumentInteractionController* interactionController() const {
        return m_interactionController.get();
    }
    AVPlayerViewController* avPlayerController() const { return m_avPlayerController.get(); }

    // Table.
    std::optional<NSInteger> numberOfSectionsInTableView(UITableView*) override { return 1; }
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override;
    fnd::Ref<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView* table,
                                                             NSIndexPath ip) override;
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath ip) override;

    // State.
    UIViewController* rootVC() const { return m_rootVC.lock().get(); }
    void setRootVC(UIViewController* controller) { m_rootVC = controller; }
    const std::optional<std::vector<fnd::Ref<QZSMBItem>>>& fileItemArr() const {
        return m_fileItemArr;
    }
    const std::vector<fnd::Ref<FileBrowserItem>>& localFileItemArr() const {
        return m_localFileItemArr;
    }
    const std::vector<std::string>& directoryArr() const { return m_directoryArr; }
    const std::vector<int64_t>& selectedIndexs() const { return m_selectedIndexs; }
    bool bLocalDownload() const { return m_bLocalDownload; }
    bool bSambaAscending() const { return m_bSambaAscending; }
    bool bLocalAscending() const { return m_bLocalAscending; }
    int64_t curSambaSortType() const { return m_curSambaSortType; }
    int64_t curLocalSortType() const { return m_curLocalSortType; }
    // The item the next listing scrolls to; ticked again when it was ticked (a rename), not
    // when it is new.
    void setLastModifiedItem(fnd::Ref<NSObject> item, bool ticked = true) {
        m_lastModifiedItem = std::move(item);
        m_lastModifiedTicked = ticked;
    }
    ToolBar* toolBar() const { return m_toolBar.get(); }
    UIButton* selectAllBtn() const { return m_selectAllBtn.get(); }
    UIButton* rootDirBtn() const { return m_rootDirBtn.get(); }
    UIScrollView* dirScrollView() const { return m_dirScrollView.get(); }
    UITableView* fileItemTableView() const { return m_fileItemTableView.get(); }
    UIView* currentListEmptyView() const { return m_listEmptyView.get(); }
    QZSMBDownloader* downloader() const { return m_downloader.get(); }
    void setDownloader(fnd::Ref<QZSMBDownloader> downloader) {
        m_downloader = std::move(downloader);
    }
    // The crumb buttons shown, outermost first.
    std::vector<UIButton*> crumbButtons() const;

protected:
    void clearSelectionState();
    std::vector<int64_t>& mutableSelectedIndexs() { return m_selectedIndexs; }

private:
    void buildLayout();
    void attachCrumbsTo(UIView* leftNeighbour, bool rightEdge);
    void removeCrumbs();
    fnd::Ref<UIView> crumb(const std::string& title, bool withIndex);
    void listed(std::optional<std::vector<fnd::Ref<QZSMBItem>>> items, bool highlight);
    int64_t currentCount() const;
    std::optional<std::string> pathOfRow(int64_t row) const;
    // The selection as paths, and back to row numbers of the current list.
    std::vector<std::string> selectedPaths() const;
    void selectPaths(const std::vector<std::string>& paths);
    // A popover sheet at the tool-bar button, shown from rootVC.
    void presentSheetAt(UIButton* sender, UIAlertController* sheet);
    // Name dialogs.
    fnd::Ref<QZInputView> makeNameDialog(const std::string& titleKey, QZInputView::Handle handle);
    void createFolderNamed(const std::string& name);
    void renamedOnShare(fnd::Ref<QZSMBItem> item);
    // Deletion.
    void startDeleting();
    void endDeleting();
    void dropFirstQueued(std::vector<int64_t>& indexes);
    void markQueuedRows();
    void deleteFailedAlert(const std::string& name, const std::string& reason);
    fnd::Ref<NSObject> itemOfRow(int64_t row) const;
    // The transfers' own activity indicator: one show, hidden once.
    void showTransferIndicator();
    void hideTransferIndicator();
    CGRect rowRect(int64_t row) const;
    // The card shows whole percentages: it is redrawn only when the shown one changes.
    void showProgress(int32_t percent);
    // A download that could not go on: told, and the queue goes on.
    void downloadFailedGoOn();
    // The stop report of a transfer the user did not cancel.
    void transferFailed(bool upload);
    void startUpload(FileBrowserItem* item);
    // The chooser's elements queued, checked against the listing, then prompted or started.
    void queueUploads(std::vector<fnd::Ref<NSObject>> elements);
    // The queue's first element, by its kind; the next one, by the kind of the one before.
    void startUploadQueue();
    void goOnUploading(bool asset);
    // An uploader for `name` in the current directory that replaces only a confirmed name.
    fnd::Ref<QZSMBUploader> makeUploader(const std::string& name, int64_t size,
                                         const std::string& localPath);
    void startAssetUpload(const NSObject* expected, NSURL* url, uint64_t size);

    std::unique_ptr<CloudDiskSession> m_session;
    std::optional<std::vector<fnd::Ref<QZSMBItem>>> m_fileItemArr;
    std::vector<fnd::Ref<FileBrowserItem>> m_localFileItemArr;
    fnd::Ref<UIScrollView> m_dirScrollView;
    fnd::Ref<QZSMBDownloader> m_downloader;
    fnd::Ref<QZSMBUploader> m_uploader;
    bool m_bLocalDownload = false;
    bool m_bSambaAscending = true;
    bool m_bLocalAscending = false;
    fnd::Weak<UIViewController> m_rootVC;
    fnd::Ref<UIView> m_topView;
    fnd::Ref<UIView> m_directoryView;
    fnd::Ref<UIView> m_fileItemListView;
    fnd::Ref<UITableView> m_fileItemTableView;
    fnd::Ref<UIButton> m_rootDirBtn;
    std::vector<std::string> m_directoryArr;
    fnd::Ref<ToolBar> m_toolBar;
    fnd::Ref<UIButton> m_selectAllBtn;
    std::vector<int64_t> m_selectedIndexs;
    int64_t m_curSambaSortType = kSortByName;
    int64_t m_curLocalSortType = kSortByTime;
    fnd::Ref<UIView> m_listEmptyView;
    fnd::Ref<NSObject> m_lastModifiedItem;
    bool m_lastModifiedTicked = true;
    fnd::Ref<QZInputView> m_popView;
    std::vector<fnd::Ref<NSObject>> m_waitingForDeleteItemArr;
    fnd::Ref<QZProgressView> m_progressView;
    bool m_bPreview = false;
    CGRect m_previewAnchor = CGRectZero;
    bool m_transferIndicator = false;
    bool m_bCancelled = false;   // from cancelOption until the next transfer starts
    int m_cancelGeneration = 0;  // counts cancelOption: a start queued before one is dropped
    int m_savedInBatch = 0;      // files of the running download queue saved
    std::vector<fnd::Ref<NSObject>> m_uploadList;
    std::vector<std::string> m_replaceNames;  // remote names the user chose to replace
    fnd::Ref<UIDocumentInteractionController> m_interactionController;
    fnd::Ref<AVPlayerViewController> m_avPlayerController;
};
