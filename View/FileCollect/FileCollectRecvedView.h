// FileCollectRecvedView: the panel of what one member handed in: rows of the member's history
// records, newest first in pages of 25 tables (pull up for the next page, pull down to start
// again), sorted by name or time. A row opens its file in another application or deletes it,
// record and file; the bar clears every loaded row and allows or forbids the member's further
// submissions through the file-collection list. Files are touched only when they are regular
// files inside the received-files folder; any other path a record names is refused and logged,
// and its record can still be removed. Made by the list on each show, dropped when hidden.
// Threads: main thread; database and file work on its own serial queue "serialQueue", whose
// results come back on the main queue, where alone the rows and counters change.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcCustom/WaitingView.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/UIKit/Containers/RefreshControl.h"
#include "Platform/UIKit/Services/UIDocumentInteractionController.h"
#include "View/Classroom/Classroom.h"
#include "View/FileCollect/FileCollectHistory.h"
#include "View/FileSend/FileSendViewCell.h"

class FileCollectRecvedView : public BaseImageView,
                              public UIExtScrollViewDataSource,
                              public UIExtScrollViewDelegate,
                              public FileSendViewCellDelegate,
                              public SingleChoicePopupViewDelegate,
                              public UIAlertViewDelegate,
                              public WaitingViewDelegate,
                              public UIDocumentInteractionControllerDelegate {
public:
    enum ButtonTag : NSInteger {
        kSortByName = 0,
        kSortByTime = 1,
        kEnable = 2,
        kDisable = 3,
        kClear = 4,
    };
    // customData of a row; the load order counts rows as they arrive, newest record first.
    enum CustomData : size_t {
        kDataUuid = 0,
        kDataPath = 1,
        kDataDate = 2,
        kDataMac = 3,
        kDataLoadOrder = 4,
    };
    static constexpr uint64_t kPageTables = 25;
    static constexpr CGFloat kRowHeight = 50, kBarHeight = 60;
    static constexpr const char* kCellIdentifier = "FileSendViewCell";

    FileCollectRecvedView* initWithFrameClassroom(CGRect frame, Classroom* classroom);
    ~FileCollectRecvedView() override;

    // Binds the panel to a member and loads its newest page; `enabled`: its permission now.
    void setMemberEnabled(MemberInfo* member, bool enabled);
    MemberInfo* member() const { return m_member.get(); }

    // A row of one history record.
    static fnd::Ref<FileSendViewItem> updateFileItemDate(const FileCollectRecord& record);
    void sortItem();
    void headerAction();
    void footerAction();

    // Cells, popups and the loading box.
    void onItemClickedWithSender(FileSendViewItem* item, UIGestureRecognizer* sender) override;
    void onItemDelete(FileSendViewItem* item) override;
    // No application of the desktop opens the chosen file: an alert says so.
    void documentInteractionControllerFoundNoApplication(
        UIDocumentInteractionController* controller) override;
    void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                 NSInteger index) override;
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    void WaitingViewClickedButtonAtIndex(WaitingView*, NSInteger) override {
        *m_bLoadFileStop = true;
    }

    // The list.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override {
        return m_arrListItems.size();
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override {
        return grid->frame().size.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    void layoutSubviews() override;

    // The member took back a file: its rows go when the list shows that member's files (the
    // records are the caller's to drop).
    void dropRowsNaming(const std::string& macKey, const std::string& path);

    // Read by tests.
    const std::vector<fnd::Ref<FileSendViewItem>>& items() const { return m_arrListItems; }
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    UIButton* button(ButtonTag tag) const;
    UILabel* noRecvdFileLabel() const { return m_noRecvdFileLabel.get(); }
    uik::RefreshControl* refreshControl() const { return m_refresh.get(); }
    WaitingView* waitingView() const { return m_waitingView.get(); }
    SingleChoicePopupView* sortPopup() const { return m_sortPopup.get(); }
    UIDocumentInteractionController* docInteractionController() const {
        return m_docInteractionController.get();
    }
    uint64_t currentSort() const { return m_nCurSort; }
    uint64_t tableCount() const { return m_nTableCount; }
    uint64_t tableLoaded() const { return m_nTableLoaded; }
    bool isLoading() const { return m_bIsLoading; }
    bool footerHidden() const { return m_bFooterHidden; }

private:
    struct Page;
    void createBottomView();
    void buttonClicked(NSObject* sender);
    void loadFileList(const std::string& macKey);
    void showPage(const Page& page);
    void showSortChoice();
    void applySortChoice(uint64_t sort);
    void removeItems(std::vector<fnd::Ref<FileSendViewItem>> rows);
    void updateClearBtn();
    void setFooterHidden(bool hidden);
    void onQueue(fnd::Block work);
    std::string receivedFolder() const;
    std::string macKey() const;

    fnd::Weak<Classroom> m_classroom;
    std::string m_documents;
    fnd::Ref<MemberInfo> m_member;
    std::vector<fnd::Ref<FileSendViewItem>> m_arrListItems;
    uint64_t m_nCurSort = kSortByTime;
    uint64_t m_nTableCount = 0, m_nTableLoaded = 0, m_nLoadCount = 0;
    uint64_t m_nRowsLoaded = 0;  // the next row's load order
    uint64_t m_nBinding = 0;     // counts setMemberEnabled; a page of an older one is dropped
    bool m_bIsLoading = false, m_bRefresh = false, m_bLoad = false, m_bIsClearAll = false;
    bool m_bFooterHidden = false;
    // Set on the main thread, read by the loading job before each table; renewed per member.
    std::shared_ptr<std::atomic<bool>> m_bLoadFileStop = std::make_shared<std::atomic<bool>>();
    fnd::Ref<WaitingView> m_waitingView;
    fnd::Ref<SingleChoicePopupView> m_sortPopup;
    fnd::Ref<DispatchQueue> m_serialQueue;
    int m_pendingJobs = 0;  // queued through onQueue and not yet done
    fnd::Ref<UIDocumentInteractionController> m_docInteractionController;
    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Ref<uik::RefreshControl> m_refresh;
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<BaseButton> m_sortButton, m_enableButton, m_disableButton, m_clearButton;
    fnd::Ref<BaseView> m_separator;
    fnd::Ref<BaseLabel> m_noRecvdFileLabel;
};
