// FileSendView: the teacher's file-distribution page. It keeps a list of files and folders of
// the documents folder chosen for distribution, one history record per entry (FileCastHistory),
// casts every ready entry to the members of the running distribution, shows each entry's
// progress and state from the cast's notifications, each student's percent while it is sent and
// who it missed once sent (with a way to send it again to them), and keeps sent entries until
// cleared.
// The list or the file browser fills the page, never both.
// Threads: everything here runs on the main thread; its serial queue "serialQueue" walks
// folders and reads and writes every record (the cast's events included), then hands the
// results back on the main queue, where alone the entry list changes. The queue (and its thread)
// lives only while it has work, so an idle page holds no thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/SingleChoicePopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcCustom/WaitingView.h"
#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/Dispatch.h"
#include "View/Classroom/Classroom.h"
#include "View/FileSend/FileBrowserView.h"
#include "View/FileSend/FileCastHistory.h"
#include "View/FileSend/FileSendViewCell.h"

class NSNotification;

// One entry handed to the cast.
using SubmitItem = FileSendItem;

class FileSendView : public BaseView,
                     public UIExtScrollViewDataSource,
                     public UIExtScrollViewDelegate,
                     public FileSendViewCellDelegate,
                     public FileBrowserViewDelegate,
                     public SingleChoicePopupViewDelegate,
                     public UIAlertViewDelegate,
                     public WaitingViewDelegate {
public:
    enum ButtonTag : NSInteger {
        kSortTag = 0,
        kAddTag = 2,
        kClearTag = 3,
        kCastTag = 4,
        kStopTag = 5
    };
    enum SortOrder : uint64_t { kSortByName = 0, kSortByTime = 1 };
    // customData of an entry.
    enum CustomData : size_t {
        kDataUuid = 0,
        kDataPath = 1,
        kDataSize = 2,
        kDataCount = 3,
        kDataState = 4,
        kDataDate = 5,
        kDataMissed = 6,  // hardware addresses of the recipients it missed, comma-separated
    };
    static constexpr const char* kCellIdentifier = "FileSendViewCell";
    static constexpr CGFloat kRowHeight = 50, kBarHeight = 60;

    // The cast goes through `classroom`, the records live in its teacher's folder; the history
    // starts loading at once.
    FileSendView* initWithFrameClassroom(CGRect frame, Classroom* classroom);
    ~FileSendView() override;

    // The console starts the distribution again: the list comes back in place of the browser.
    void restoreUI() { fileBrowserShow(false); }
    void fileBrowserShow(bool show);
    void updateBtnState();
    void sortItem();
    // A record of every ready entry, in list order, as the cast takes them.
    std::vector<SubmitItem> readyItems() const;

    // The entry as a row: icon, texts, progress and the custom data; the delete button as the
    // running cast allows.
    static fnd::Ref<FileSendViewItem> updateFileItemDate(const FileCastRecord& record,
                                                         bool castRunning);
    static std::string statusText(int64_t state, bool partly = false);
    // "Sent to 3 of 4 — Ben missed it"; empty when it reached every recipient.
    static std::string outcomeText(const FileCastRecord& record);
    static std::vector<std::string> missedOf(const FileSendViewItem& item);
    static int64_t stateOf(const FileSendViewItem& item);
    static std::string uuidOf(const FileSendViewItem& item);

    // File browser.
    void onFileBrowserDone(const std::vector<fnd::Ref<FileBrowserItemNew>>& items) override;
    void onFileBrowserCancel() override { fileBrowserShow(false); }
    // Cells.
    void onItemDelete(FileSendViewItem* item) override;
    // Casts the entry again to those who missed it and are connected.
    void onItemResend(FileSendViewItem* item) override;
    // Popups.
    void singleChoicePopupViewClickedItemAtIndex(SingleChoicePopupView* popup,
                                                 NSInteger index) override;
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    void WaitingViewClickedButtonAtIndex(WaitingView*, NSInteger) override {
        *m_bCalcFileStop = true;
    }

    // File cast notifications.
    void fileCastStart(NSNotification*);
    void fileCastStop(NSNotification*);
    void fileCastSendFailed(NSNotification*);
    void fileCastNoMember(NSNotification*);
    void fileCastOpenFailed(NSNotification* n);
    void fileCastUpdateProgress(NSNotification* n);
    void fileCastFinished(NSNotification*);
    void fileCastToast(NSNotification* n);
    void fileCastEntryResult(NSNotification* n);
    void fileCastMemberPercent(NSNotification* n);

    // The list.
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }

    // Read by tests.
    const std::vector<fnd::Ref<FileSendViewItem>>& items() const { return m_arrListItems; }
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    UIView* bottomView() const { return m_bottomView.get(); }
    FileBrowserView* fileBrowser() const { return m_fileBrowser.get(); }
    UIButton* button(ButtonTag tag) const;
    WaitingView* waitingView() const { return m_waitingView.get(); }
    SingleChoicePopupView* sortPopup() const { return m_sortPopup.get(); }
    uint64_t currentSort() const { return m_nCurSort; }
    DispatchQueue* serialQueue();

private:
    void buttonClicked(NSObject* sender);
    // Runs `work` on the serial queue, made for it when none is running.
    void onQueue(fnd::Block work);
    void createBottomView();
    fnd::Ref<BaseButton> makeButton(NSInteger tag, const std::string& titleKey, const char* icon);
    void showSortChoice();
    void showClearConfirmation();
    void startCast();
    void stopCast();
    void setSortButtonTitle();
    void loadHistory();
    void addFileSendObserver();
    void showEntries(std::vector<fnd::Ref<FileSendViewItem>> entries);
    void removeEntries(const std::vector<FileSendViewItem*>& gone);
    // Runs `write` on the serial queue and reads the entry's record there; then only its row
    // changes, on the main thread.
    void writeThenShow(const std::string& uuid, std::function<void(const FileCastHistory&)> write);
    void showRecord(const std::string& uuid, const std::optional<FileCastRecord>& record);
    FileSendViewItem* findEntry(const std::string& uuid) const;
    static std::optional<SubmitItem> submitItemOf(const FileSendViewItem& item);
    std::vector<CastRecipient> recipientsOf(const std::vector<uint32_t>& addresses) const;
    // Each student's percent of the entry, those furthest behind first.
    std::string memberProgressText(const std::string& uuid) const;
    bool castRunning() const;
    FileCastHistory history() const;
    static const UuidPercent* uuidPercentOf(NSNotification* n);

    fnd::Weak<Classroom> m_classroom;
    fnd::Ref<BaseButton> m_sortButton, m_addButton, m_clearButton, m_castButton, m_stopButton;
    fnd::Ref<BaseView> m_bottomView;
    fnd::Ref<UIExtScrollView> m_scrollView = fnd::make<UIExtScrollView>();
    fnd::Ref<FileBrowserView> m_fileBrowser;
    std::vector<fnd::Ref<NSLayoutConstraint>> m_fileSendViewConstraints;
    std::vector<fnd::Ref<FileSendViewItem>> m_arrListItems;
    // Each student's percent, by member address, of the entries being sent.
    std::map<std::string, std::map<uint32_t, int64_t>> m_memberPercents;
    // Bumped whenever entries come or go, so a sort of an older list is not applied.
    uint64_t m_listVersion = 0;
    std::vector<std::string> m_arrObserverNames;
    fnd::Ref<DispatchQueue> m_serialQueue;
    int m_pendingJobs = 0;  // queued through onQueue and not yet done
    // Written on the main thread, polled by the serial queue.
    std::shared_ptr<std::atomic<bool>> m_bCalcFileStop = std::make_shared<std::atomic<bool>>();
    fnd::Ref<WaitingView> m_waitingView;
    fnd::Ref<SingleChoicePopupView> m_sortPopup;
    uint64_t m_nCurSort = kSortByName;
    bool m_bIsClearAll = false;
    std::string m_documents, m_teacherName;
};
