// PolicyAdvancedView: the panel that edits the application rule lists, the white list and the
// black list, one at a time: each rule a row with a delete button, and a last row that asks for
// a name to add (AppPolicyEditView). Names are stored exactly as typed; an empty one is refused.
// A list that cannot be read shows no row at all; a write that fails is told in an alert and
// the list shows what the file holds. Slid in and out by the policy view. Main thread only.
#pragma once

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"
#include "View/Thumb/PolicyView/AppPolicyEditView.h"
#include "View/Thumb/PolicyView/PolicyAdvancedViewCell.h"

class PolicyAdvancedView : public BaseImageView,
                           public UIExtScrollViewDataSource,
                           public UIExtScrollViewDelegate,
                           public PolicyAdvancedViewCellDelegate,
                           public CPopupViewDelegate {
public:
    enum ListButton : NSInteger { kWhiteList = 0, kBlackList = 1 };
    static constexpr CGFloat kBarHeight = 70, kRowHeight = 50;

    // `classroom`: the facade of the rule lists; held weakly.
    PolicyAdvancedView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    void manageButtonClicked(NSObject* sender);
    void deleteButtonPressed(const std::string& name) override;
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView* list) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override {
        return kRowHeight;
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* list, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* list, uint64_t row,
                                                     uint64_t column) override;
    void extScrollViewDidSelectAtRowColumn(UIExtScrollView* list, uint64_t row,
                                           uint64_t column) override;

    // Read by tests.
    UIExtScrollView* whiteListScrollView() const { return m_whiteListScrollView.get(); }
    UIExtScrollView* blackListScrollView() const { return m_blackListScrollView.get(); }
    BaseButton* whiteListButtonView() const { return whiteListButton.get(); }
    BaseButton* blackListButtonView() const { return blackListButton.get(); }

private:
    void createBottomView();
    fnd::Ref<BaseButton> makeListButton(NSInteger tag, const char* image, const char* titleKey);
    fnd::Ref<UIExtScrollView> makeList();
    bool isWhite(const UIExtScrollView* list) const { return list == m_whiteListScrollView.get(); }
    UIExtScrollView* listOf(bool white) const;
    int ruleCount(bool white) const;

    fnd::Ref<UIExtScrollView> m_whiteListScrollView;
    fnd::Ref<UIExtScrollView> m_blackListScrollView;
    fnd::Ref<BaseImageView> m_bottomView;
    fnd::Ref<BaseButton> whiteListButton;
    fnd::Ref<BaseButton> blackListButton;
    fnd::Weak<Classroom> m_classroom;
};
