// DemoSelectMemberView: chooses who receives a demonstration. It lists every member of the
// class but the demonstrated one, all ticked at first, and follows the class while open
// (newcomers come unticked). OK and Cancel hand the ticked members to the delegate and close.
// DemoSelectMemberCell is one row. Main thread only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "View/Classroom/Classroom.h"

class DemoSelectMemberView;

class DemoSelectMemberViewDelegate {
public:
    virtual ~DemoSelectMemberViewDelegate() = default;
    virtual void selectViewDismissWithSelectedMembersForOk(DemoSelectMemberView*,
                                                           const Classroom::Members&, bool) {}
};

class DemoSelectMemberCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "DemoSelectMemberCell";
    ~DemoSelectMemberCell() override;
    DemoSelectMemberCell* initCell();
    void setMember(fnd::Ref<MemberInfo> member);
    MemberInfo* member() const { return m_member.get(); }
    bool bSelected() const { return m_selectedButton->isSelected(); }
    void setSelected(bool on) { m_selectedButton->setSelected(on); }
    void layoutSubviews() override;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange&, void*) override;
    UILabel* nameLabel() const { return m_nameLabel.get(); }
    UIImageView* headImageView() const { return m_headImageView.get(); }

private:
    void showLoggedIn();
    fnd::Ref<MemberInfo> m_member;
    fnd::Ref<BaseImageView> m_headImageView;
    fnd::Ref<BaseLabel> m_nameLabel;
    fnd::Ref<BaseButton> m_selectedButton;
};

class DemoSelectMemberView : public CPopupView,
                             public UIExtScrollViewDataSource,
                             public UIExtScrollViewDelegate {
public:
    using Members = Classroom::Members;
    enum Button : NSInteger { kCancel = 0, kSelectAll = 1, kOk = 2 };
    static constexpr double kRowHeight = 50;

    ~DemoSelectMemberView() override;
    // Follows the members of `classroom` while it lives.
    DemoSelectMemberView* initWithFrameClassroom(CGRect frame, Classroom* classroom);
    template <class T>
    void setChooserDelegate(T* d) {
        m_chooserDelegate = fnd::WeakProtocol<DemoSelectMemberViewDelegate>(d);
    }
    void setDemoMember(fnd::Ref<MemberInfo> member);
    MemberInfo* demoMember() const { return m_demoMember.get(); }
    void show();
    void loadView();
    void clickedItem(NSInteger index) override;

    const Members& shownMembers() const { return m_arrShowMembers; }
    const Members& selectedMembers() const { return m_arrSelectedMembers; }
    UIExtScrollView* grid() const { return m_scrollView.get(); }

    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange&, void*) override;
    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override {
        return m_arrShowMembers.size();
    }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView*, uint64_t row, uint64_t) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }

private:
    void showMembers();
    bool isTicked(const MemberInfo* member) const;
    void showSelectAllTitle();

    fnd::Ref<MemberInfo> m_demoMember;
    Members m_arrShowMembers;
    Members m_arrSelectedMembers;
    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Weak<Classroom> m_classroom;
    fnd::WeakProtocol<DemoSelectMemberViewDelegate> m_chooserDelegate;
};
