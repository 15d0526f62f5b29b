// MonitorView: the monitor wall, the console's default list. Student thumbnails in as many
// columns as the width takes; a tap selects one student (the previous one is deselected), a
// pinch resizes the thumbnails in 4:3 steps between 80 × 60 and 320 × 240 and, once the
// gesture ends, asks the students for thumbnails of the new size; a long press, while no class
// function runs, switches the edit mode in which several students are selected with check
// boxes and removed from the class from a bar at the bottom. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UIAlertView.h"
#include "View/Thumb/ThumbListView/ThumbListView.h"
#include "View/Thumb/ThumbListViewCell/MonitorThumbView.h"

class MonitorView : public ThumbListView, public ThumbViewDelegate, public UIAlertViewDelegate {
public:
    enum ManageButton : NSInteger { kSelectAll = 0, kDeselectAll = 1, kDelete = 2, kCancel = 3 };
    static constexpr CGSize kMinThumbSize{80, 60}, kMaxThumbSize{320, 240};
    static constexpr CGFloat kBarHeight = 60, kGridSpacing = 5;
    static constexpr int kNoFunction = 28;

    // Columns of cells `cellWidth` wide in a grid `width` wide: 5 between and at each side,
    // never fewer than one.
    static int64_t columnsForWidth(CGFloat cellWidth, CGFloat width);
    // The size a pinch report of `scale` makes of `size`.
    static CGSize pinchedThumbSize(CGSize size, CGFloat scale);

    ~MonitorView() override;
    MonitorView* initWithFrameClassroom(CGRect frame, Classroom* classroom) override;

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView* grid) override;
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView* grid, uint64_t row,
                                                     uint64_t column) override;

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;
    void setScrollViewConstraints();
    void manageButtonClicked(NSObject* sender);
    void showDeleteAlert();
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    void enablePinchGesture(bool on);
    void changeThumbsize(UIGestureRecognizer* recogniser);
    void cellLongPressed(ThumbView* cell) override;
    void layoutSubviews() override;

    // Read by tests.
    CGSize thumbSize() const { return m_thumbSize; }
    CGSize thumbPolicySize() const { return m_thumbPolicySize; }
    const Members& selectedMembers() const { return m_arrSelectedMembers; }
    UIView* manageView() const { return m_mamageView.get(); }
    UIButton* manageButton(ManageButton tag) const {
        return m_manageButtons.at(static_cast<size_t>(tag)).get();
    }

protected:
    void addMemberObserver() override;

private:
    bool editMode() const;
    void createManageView();
    void addClassroomObserver();
    void removeClassroomObserver();
    void memberSelectionChanged(MemberInfo* member);

    CGSize m_thumbSize{80, 60};
    CGSize m_minThumbSize = kMinThumbSize;
    CGSize m_maxThumbSize = kMaxThumbSize;
    CGSize m_thumbPolicySize{80, 60};
    fnd::Ref<BaseImageView> m_mamageView;
    Members m_arrSelectedMembers;
    std::vector<fnd::Ref<BaseButton>> m_manageButtons;
    fnd::Ref<BaseView> m_barLine;
    fnd::Weak<Classroom> m_observedClassroom;
};
