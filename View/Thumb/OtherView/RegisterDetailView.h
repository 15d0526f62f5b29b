// RegisterDetailView: the popup of one student of the roll call: class name, student ID, the
// time of the answer and the login time, with a button that asks this student again (offered
// only once the student has answered). DetailCell is one of its rows, a caption over a value.
// Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"

class DetailCell : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "detailCell";
    DetailCell* initCell();
    void setTitle(const std::string& title) { m_titleLabel->setText(title); }
    void setComment(const std::string& comment) { m_commentLabel->setText(comment); }
    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UILabel* commentLabel() const { return m_commentLabel.get(); }
    void layoutSubviews() override;

private:
    fnd::Ref<BaseLabel> m_titleLabel;
    fnd::Ref<BaseLabel> m_commentLabel;
};

class RegisterDetailView : public CPopupView,
                           public UIExtScrollViewDataSource,
                           public UIExtScrollViewDelegate {
public:
    enum Button : NSInteger { kCancel = 0, kReRegister = 1 };
    static constexpr size_t kRows = 4;

    RegisterDetailView* initWithFrameClassroom(CGRect frame, Classroom* classroom);
    void setMember(MemberInfo* member);
    // Called once the shown student is asked again: the core's roll call runs anew.
    void setReRegisterHandler(std::function<void()> handler) {
        m_onReRegister = std::move(handler);
    }
    MemberInfo* member() const { return m_member.get(); }
    void clickedItem(NSInteger index) override;
    // The value of row `row` for the shown member ("" when missing).
    std::string commentForRow(size_t row) const;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override { return 1; }
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override { return kRows; }
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView* grid, uint64_t) override {
        return grid->frame().size.width;
    }
    double extScrollViewHeightForRowAtIndex(UIExtScrollView* grid, uint64_t) override {
        return grid->frame().size.height / kRows;
    }
    UIExtScrollView* grid() const { return m_scrollView.get(); }

private:
    fnd::Ref<MemberInfo> m_member;
    fnd::Ref<UIExtScrollView> m_scrollView;
    fnd::Weak<Classroom> m_classroom;
    std::function<void()> m_onReRegister;
};
