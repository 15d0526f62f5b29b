// stuCodrawThumbView: one cell of the student picker: the student's thumbnail in a frame
// picture, the name below and a tick box. It follows its entry (tick, thumbnail) and the
// entry's member (name, login) by observation, and a tap ticks the entry and tells the
// delegate. A cell bound to another entry stops following the one it showed before.
// Made and reused by the picker's grid. Main thread only.
#pragma once

#include "Library/LibOcCustom/NameLabel.h"
#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/StuCodrawInfo.h"

class stuCodrawClickDelegate {
public:
    virtual ~stuCodrawClickDelegate() = default;
    virtual void stuItemClicked(stuCodrawInfo* student) = 0;
};

class stuCodrawThumbView : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "stuCodrawThumbView";
    static constexpr CGFloat kNameHeight = 20;
    static constexpr CGFloat kThumbInset = 8;
    static constexpr CGFloat kTickSide = 24;
    static constexpr CGFloat kTickInset = 6;

    ~stuCodrawThumbView() override;
    UIView* initWithFrame(CGRect frame) override;

    // The cell for a thumbnail of `thumb`: the frame picture around it and the name line.
    static CGSize sizeWithThumnbSize(CGSize thumb);

    void addMemberObserver();
    void updateStuThumbView();
    void showCheckButton(bool show);
    void viewTap();
    void setBackgroundColorForSelected(bool selected);

    stuCodrawInfo* mStudentInfo() const { return mStudentInfo_.get(); }
    // Stops following the previous entry and its member first.
    void setMStudentInfo(fnd::Ref<stuCodrawInfo> student);
    UIImageView* m_thumbImageView() const { return m_thumbImageView_.get(); }
    stuCodrawClickDelegate* mStuThumbnailClickDelegate() const { return delegate_.get(); }
    void setMStuThumbnailClickDelegate(fnd::WeakProtocol<stuCodrawClickDelegate> d) {
        delegate_ = d;
    }
    NameLabel* nameLabel() const { return m_nameLabel.get(); }
    UIButton* tickBox() const { return m_multipleButton.get(); }

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

private:
    void removeMemberObserver();
    void showLogin(bool loggedIn);
    void tapped(UIGestureRecognizer*);

    fnd::Ref<UIImageView> m_thumbBgView;
    fnd::Ref<UIImageView> m_thumbImageView_;
    fnd::Ref<NameLabel> m_nameLabel;
    fnd::Ref<UIButton> m_multipleButton;
    fnd::Ref<stuCodrawInfo> mStudentInfo_;
    bool m_bSelected = false;
    fnd::WeakProtocol<stuCodrawClickDelegate> delegate_;
    // What the observers are registered with, so they can be taken off again.
    fnd::Ref<stuCodrawInfo> m_observedEntry;
    fnd::Ref<MemberInfo> m_observedMember;
};
