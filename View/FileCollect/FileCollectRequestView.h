// FileCollectRequestView: the panel of the students' open requests to submit files. It keeps
// each request from the core's "fileCollectMemberRequesting" until the teacher answers it or
// the student cancels it, lists them, opens a request's popup on a tap, and answers one or all
// through the facade with the request's 16-byte identifier. It lives inside the file-collection
// list, which slides it in and out and keeps the pending count it lowers; its Back, like Escape,
// slides it away. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"
#include "View/FileCollect/FileCollectRequestItem.h"
#include "View/FileCollect/FileCollectRequestItemDlg.h"

class NSNotification;

class FileCollectRequestView : public BaseImageView,
                               public UIExtScrollViewDataSource,
                               public UIExtScrollViewDelegate,
                               public FileCollectRequestItemDlgDelegate {
public:
    enum ButtonTag : NSInteger { kDenyAll = 0, kAcceptAll = 1, kBack = 2 };
    static constexpr CGFloat kRowHeight = 50, kBarHeight = 60;

    FileCollectRequestView* initWithFrameClassroom(CGRect frame, Classroom* classroom);
    ~FileCollectRequestView() override;

    void setStartFileCollect(bool on);
    bool startFileCollect() const { return m_bStartFileCollect; }
    void showNoRequestLabel(bool show);
    // The collection ended: its open requests can no longer be answered.
    void dropAll();
    void acceptAll();
    void denyAll();
    void onAccept(const uint8_t* guid) override;
    void onDeny(const uint8_t* guid) override;

    void fileCollectMemberRequesting(NSNotification* n);
    void fileCollectMemberCanceled(NSNotification* n);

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
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                           uint64_t column) override;
    void layoutSubviews() override;

    // Read by tests.
    const std::vector<fnd::Ref<FileCollectRequestItem>>& items() const { return m_arrListItems; }
    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    UILabel* noRequestLabel() const { return m_noRequestLabel.get(); }
    UIButton* button(ButtonTag tag) const {
        return tag == kAcceptAll ? m_btnAcceptAll.get()
               : tag == kBack    ? m_btnBack.get()
                                 : m_btnDenyAll.get();
    }
    FileCollectRequestItemDlg* requestItemDlg() const { return m_requestItemDlg.get(); }

private:
    enum class Answer { kAccept, kDeny };
    void createBottomView();
    void buttonClicked(NSObject* sender);
    void answerOne(const uint8_t* guid, Answer answer);
    void answerAll(Answer answer);
    void showEmpty();
    class FileCollectPanelHost* host() const;

    fnd::Weak<Classroom> m_classroom;
    std::vector<fnd::Ref<FileCollectRequestItem>> m_arrListItems;  // in arrival order
    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Ref<BaseLabel> m_noRequestLabel;
    fnd::Ref<BaseButton> m_btnAcceptAll, m_btnDenyAll, m_btnBack;
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<FileCollectRequestItemDlg> m_requestItemDlg;
    std::vector<std::string> m_arrObserverNames;
    bool m_bStartFileCollect = false;
};
