// ThumbListView: the base of every student list in the console's list area. It owns its grid
// (vertical, added and laid out by each subclass), the column and member counts and the member
// list, and answers the grid's questions with defaults; the list controller is the grid's data
// source and delegate and forwards each question here, then binds the member to the cell a
// subclass made. Subclasses follow keys of every member through observeMemberKey; the base
// drops those observations on every new member list and at its end. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Library/LibOcCustom/UIExtScrollView.h"
#include "View/Classroom/Classroom.h"

class ThumbListView : public BaseView,
                      public UIExtScrollViewDataSource,
                      public UIExtScrollViewDelegate {
public:
    using Members = Classroom::Members;

    ~ThumbListView() override;
    // `classroom`: the facade the list reaches the class through; held weakly.
    virtual ThumbListView* initWithFrameClassroom(CGRect frame, Classroom* classroom);

    UIExtScrollView* scrollView() const { return m_scrollView.get(); }
    int64_t nColumnNum() const { return m_nColumnNum; }
    void setNColumnNum(int64_t n) { m_nColumnNum = n; }
    int64_t nMemberNum() const { return m_nMemberNum; }
    void setNMemberNum(int64_t n) { m_nMemberNum = n; }
    const Members& members() const { return m_members; }

    virtual void setMembers(const Members& members);
    virtual void loadView();

    uint64_t numberOfColumnsInExtScrollView(UIExtScrollView*) override;
    uint64_t numberOfRowsInExtScrollView(UIExtScrollView*) override;
    fnd::Ref<UIExtView> extScrollViewViewAtRowColumn(UIExtScrollView*, uint64_t,
                                                     uint64_t) override {
        return nullptr;
    }
    double extScrollViewWidthForColumnAtIndex(UIExtScrollView*, uint64_t) override;
    double extScrollViewHeightForRowAtIndex(UIExtScrollView*, uint64_t) override { return 0; }

    // Rows for `members` laid in `columns` columns; none without columns.
    static uint64_t rowsFor(int64_t members, int64_t columns);

protected:
    Classroom* classroom() const;
    // Called with the new list in place; subclasses follow their keys here.
    virtual void addMemberObserver() {}
    void observeMemberKey(MemberInfo* member, const std::string& key);
    // Drops the observations of `key` (all keys when empty).
    void removeMemberObserver(const std::string& key = {});

    fnd::Ref<UIExtScrollView> m_scrollView;
    int64_t m_nColumnNum = 1;
    int64_t m_nMemberNum = 0;
    Members m_members;

private:
    fnd::Weak<Classroom> m_classroom;
    std::vector<std::pair<fnd::Ref<MemberInfo>, std::string>> m_observed;
};
