// ThumbView: the base cell of every student list of the console. It shows one member, follows
// it by observation (login, name, state word, battery, plus the keys a subclass adds), shows
// the member's selection as a light-blue background, toggles that selection on a tap and tells
// its delegate of a long press, once per press. functionIconName is the rule that picks the
// picture of the function running on a student. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/NameLabel.h"
#include "Library/LibOcCustom/UIExtScrollView.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"

class ThumbView;

class ThumbViewDelegate {
public:
    virtual ~ThumbViewDelegate() = default;
    virtual void cellLongPressed(ThumbView* cell) = 0;
};

class ThumbView : public UIExtView {
public:
    // State-word bits the function icon looks at.
    static constexpr uint64_t kHandRaised = 0x10000000000000ull;
    static constexpr uint64_t kSilence = 0x20, kBroadcast = 0x1, kMonitor = 0x8;
    static constexpr uint64_t kFileCast = 0x2000, kFileCollect = 0x8000000;
    static constexpr uint64_t kNoIconBits = 0x4000000 | 0x400000 | 0x20000000;
    static constexpr uint64_t kRollCall = 0x80000;

    ~ThumbView() override;
    ThumbView* initWithReuseIdentifier(const std::string& identifier);

    virtual void setMemberInfo(MemberInfo* member);
    MemberInfo* memberInfo() const { return m_memberInfo.get(); }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    void setBackgroundColorForSelected(bool selected);
    virtual void setEditMode(bool on) { m_bEditMode = on; }
    // The names the cell's page shows, so a cut keeps its member's name apart from them.
    void setNeighbourNames(NameLabel::Neighbours names);
    bool editMode() const { return m_bEditMode; }
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<ThumbViewDelegate>(d);
    }

    virtual void viewTap();
    void longPress(UIGestureRecognizer* recogniser);

    // The picture of the function a member with state word `state` runs; "" for none.
    static std::string functionIconName(uint64_t state);
    fnd::Ref<UIImage> functionIcon() const;

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

protected:
    // The member keys the cell follows; subclasses add theirs to the base's.
    virtual std::vector<std::string> memberKeys() const;
    // A followed key other than the base's four changed on the bound member.
    virtual void memberKeyChanged(const std::string&) {}
    virtual void memberLoggedIn(bool) {}
    virtual void memberUserNameChanged(const std::string&) {}
    virtual void memberStateChanged();
    virtual void memberBatteryChanged();
    // The label showing the member's name, for a cell that shows one.
    virtual NameLabel* memberNameLabel() const { return nullptr; }

private:
    void tapped(UIGestureRecognizer*);
    void addMemberObserver();
    void removeMemberObserver();

    fnd::Ref<MemberInfo> m_memberInfo;
    bool m_bSelected = false;
    bool m_bEditMode = false;
    fnd::WeakProtocol<ThumbViewDelegate> m_delegate;
    std::vector<std::string> m_observedKeys;  // on m_memberInfo
};
