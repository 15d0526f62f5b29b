// FileCollectView: the console's file collection (view type 3): one row per member with its
// permission and what it is submitting now, above a bar that allows or forbids every member
// and opens the request list. It turns the core's collection events into each member's submit
// state (0 idle, 1 requesting, 2 submitting, 3 cancelled, 4 finished, 5 interrupted), counts
// the pending requests for the console's badge ("fileCollectNewRequestHit"), writes one history
// record per received file, and hosts the request list and a member's received files as panels
// that slide in from the right. The list controller makes it once and keeps it for the whole
// run. It follows the core's collection: it shows one running only while the core runs it, and
// however the core ends it the open requests and uploads go with it; each collection starts
// with every row empty. A file a student deletes leaves its list; the history's files are
// closed when a collection ends. Main thread only; the history records are written, dropped
// and closed in that order on a serial queue of its own.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Timer.h"
#include "View/FileCollect/FileCollectPanelHost.h"
#include "View/FileCollect/FileCollectRecvedView.h"
#include "View/FileCollect/FileCollectRequestView.h"
#include "View/FileCollect/FileCollectStatusItem.h"
#include "View/FileCollect/FileCollectThumbView.h"
#include "View/Thumb/SidePanelHolder.h"
#include "View/Thumb/ThumbListView/FileCollectListView.h"

class NSNotification;

class FileCollectView : public FileCollectListView, public FileCollectPanelHost {
public:
    enum BarButton : NSInteger { kEnableAll = 0, kDisableAll = 1, kRequestList = 2 };
    static constexpr NSInteger kBadgeTag = 999;
    static constexpr CGFloat kBarHeight = 60, kRowHeight = 50, kBadgeSide = 24;
    static constexpr CGFloat kListTop = 10;  // the list and the panels start this far down
    static constexpr double kRefreshSeconds = 5.0, kSlideSeconds = 0.5;
    static constexpr const char* kNewRequestHitNotification = "fileCollectNewRequestHit";

    FileCollectView* initWithFrameClassroom(CGRect frame, Classroom* classroom) override;
    ~FileCollectView() override;

    // The console, through the list controller.
    void startFileCollect() override;
    void stopFileCollect() override;
    void stopAllSubmitting() override;
    bool isFileCollectRunning() const override;

    // The panels.
    int32_t getShowNewRequestHit() const override { return m_nShowNewRequestHit; }
    void setShowNewRequestHit(int32_t count) override;
    void switchView(unsigned panel) override;
    void changeMemberFileCollectPolicy(MemberInfo* member, bool enable) override;

    void setMembers(const Members& members) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;
    void layoutSubviews() override;

    // Member list and core events.
    void onMemberAdd(NSNotification* n);
    void onMemberRemove(NSNotification* n);
    void fileCollectMemberRequesting(NSNotification* n);
    void fileCollectMemberCanceled(NSNotification* n);
    void fileCollectMemberFinished(NSNotification* n);
    void fileCollectMemberSubmitting(NSNotification* n);
    void fileCollectMemberCurrentFile(NSNotification* n);
    void fileCollectMemberProgress(NSNotification* n);
    void fileCollectMemberInterrupted(NSNotification* n);
    void fileCollectMemberFileDeleted(NSNotification* n);
    void fileCollectToast(NSNotification* n);
    void functionExecStop(NSNotification* n);

    void manageButtonClicked(NSObject* sender);
    void swipView(UIGestureRecognizer* recogniser);

    // Read by tests.
    FileCollectStatusItem* itemOf(const std::string& macKey) const;
    FileCollectRequestView* requestView() const { return m_requestView.get(); }
    FileCollectRecvedView* recvFilesView() const { return m_recvFilesView.get(); }
    SidePanelHolder* recvFilesHolder() const { return m_recvFilesHolder.get(); }
    UILabel* statusLabel() const { return m_statusLabel.get(); }
    UIButton* button(BarButton tag) const;
    UIImageView* badgeView() const { return m_badgeView.get(); }
    NSTimer* repeatingTimer() const { return m_repeatingTimer.get(); }

private:
    void createBottomView();
    void addObservers();
    void ensureItem(MemberInfo* member);
    bool coreCollects() const;
    void dropOpenWork();
    void startRepeatTimer();
    void writeHistory(const FileCollectCurrentFile& current, const FileCollectProgress& progress);
    std::string submittingText(const std::string& progress, const FileCollectStatusItem& item);
    void showRequestView(bool show);
    // Escape closes the requests' panel when it shows.
    bool accessibilityPerformEscape() override;
    void showRecvFilesView(bool show);
    CGRect panelFrame() const;

    std::map<std::string, fnd::Ref<FileCollectStatusItem>> m_memberDicItems;  // by MAC key
    std::map<std::string, bool> m_bIsSubmittingMap;                           // by MAC key
    std::map<uint32_t, fnd::Ref<FileCollectCurrentFile>> m_currFileMap;       // by student IPv4
    std::map<uint32_t, bool> m_bHasTableMap;                                  // by student IPv4
    // Students whose current file was counted done: a file counts once, on its first 100,
    // however many reports of 100 its upload's ending brings.
    std::set<uint32_t> m_countedFiles;
    int32_t m_nShowNewRequestHit = 0;
    fnd::Ref<NSTimer> m_repeatingTimer;
    bool bFileCollectStarted = false;
    std::vector<std::string> m_arrObserverNames;
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<BaseButton> m_btnEnable, m_btnDisable, m_btnRequestList;
    fnd::Ref<BaseLabel> m_statusLabel;
    fnd::Ref<BaseImageView> m_badgeView;
    fnd::Ref<FileCollectRequestView> m_requestView;
    fnd::Ref<FileCollectRecvedView> m_recvFilesView;
    fnd::Ref<SidePanelHolder> m_recvFilesHolder;  // the panel under its Back bar
    std::string m_documents, m_receivedFolder;
    DispatchQueue& historyQueue();
    fnd::Ref<DispatchQueue> m_historyQueue;  // made at its first use
};
