// WaitingConnectionView: the students outside the class model who asked to join ("ReqConnect"),
// oldest first, one entry per hardware address, each ticked when it arrives. The teacher
// accepts the ticked ones, accepts everybody, or denies the ticked ones; a denied entry leaves
// the list at once, so no later accept can let that student in. "CancelConnect" removes an
// entry; a request whose member record does not read stays listed when accepted. The console
// keeps one for its whole life, so requests collect while it is hidden. WaitingConnectionCell
// is one row. Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "View/Classroom/Classroom.h"

class NSNotification;

class WaitingConnectionViewDelegate {
public:
    virtual ~WaitingConnectionViewDelegate() = default;
    // A new request was listed.
    virtual void memberReqConnect(MemberInfo*) {}
};

class WaitingConnectionCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "waitingConnectionCell";
    WaitingConnectionCell* initCell();
    void setMember(MemberInfo* member);
    void setTicked(bool on);
    void layoutSubviews() override;

    UILabel* nameLabel() const { return m_nameLabel.get(); }
    UILabel* ipLabel() const { return m_ipLabel.get(); }
    BaseButton* selectedFlagView() const { return m_selectedFlagView.get(); }

private:
    fnd::Ref<BaseImageView> m_headImageView;
    fnd::Ref<BaseLabel> m_nameLabel;
    fnd::Ref<BaseLabel> m_ipLabel;
    fnd::Ref<BaseButton> m_selectedFlagView;
};

class WaitingConnectionView : public CPopupView,
                              public UIExtScrollViewDataSource,
                              public UIExtScrollViewDelegate {
public:
    enum Button : NSInteger { kDeny = 0, kAcceptAll = 1, kAccept = 2 };
    static constexpr double kRowHeight = 50;

    ~WaitingConnectionView() override;
    // `classroom` answers the requests at each press (none: the shared facade).
    WaitingConnectionView* initWithFrameClassroom(CGRect frame,
                                                  std::function<Classroom*()> classroom);
    template <class T>
    void setWaitingDelegate(T* d) {
        m_waitingDelegate = fnd::WeakProtocol<WaitingConnectionViewDelegate>(d);
    }

    void show();
    void loadView();
    void clickedItem(NSInteger index) override;
    void checkSelectedNum();
    void reqConnect(NSNotification* n);
    void cancelConnect(NSNotification* n);

    const std::vector<fnd::Ref<MemberInfo>>& members() const { return m_arrMemberInfo; }
    UILabel* countLabel() const { return m_reqNumLabel.get(); }
    UIExtScrollView* grid() const { return m_scrollView.get(); }

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override {
        return m_arrMemberInfo.size();
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row, uint64_t) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }

private:
    Classroom* classroom() const;
    // Removes the entries `pick` chooses and `act` (given the facade, or none) settles.
    void take(const std::function<bool(const MemberInfo&)>& pick,
              const std::function<bool(Classroom*, const MemberInfo&)>& act);
    // Hands the member's record to the core; false when the record does not read.
    static bool accept(Classroom* classroom, const MemberInfo& member);

    std::vector<fnd::Ref<MemberInfo>> m_arrMemberInfo;
    fnd::Ref<BaseLabel> m_reqNumLabel;
    fnd::Ref<UIExtScrollView> m_scrollView;
    std::function<Classroom*()> m_classroom;
    fnd::WeakProtocol<WaitingConnectionViewDelegate> m_waitingDelegate;
    bool m_observing = false;
};
