// MainViewController: the teacher's console. A header (icon, title, view-type bar, header
// buttons), the function menu on the left and a content area that shows one content view at a
// time, with a message panel parked beside it. It starts the class on appearance, hands the
// class's member list to its content views and switches them when a view type is picked.
// The content views of the class, the message panel, the student screen and the file view
// are placeholders until their screens land. Main thread only.
#pragma once

#include <array>
#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcUtils/Preferences.h"
#include "View/Classroom/Classroom.h"
#include "View/MainView/ContentPlaceholders.h"
#include "View/MainView/MainMenuView.h"
#include "View/MainView/MainSettingViewController.h"
#include "View/MainView/MainViewTypeSegment.h"

class NSNotification;
class UIPopoverController;

class MainViewController : public BaseViewController,
                           public MainMenuViewDelegate,
                           public MainViewTypeSegmentDelegate,
                           public MainSettingViewControllerDelegate {
public:
    static constexpr double kFullScreenSeconds = 0.25;
    static constexpr CGFloat kHeaderY = 20, kHeaderHeight = 50;
    static constexpr NSInteger kBadgeTag = 999;
    // The notifications the console listens to, handled here or by the screens to come.
    static const std::array<const char*, 12> kObservedNotifications;

    // The facade the console drives and the feature switches it reads (none: the process's
    // shared ones).
    // The application colour: window, navigation controller and the console's header.
    static fnd::Ref<UIColor> applicationColour();

    explicit MainViewController(Classroom* classroom = nullptr,
                                const Preferences* features = nullptr);
    ~MainViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void layoutHead();
    void layoutLeftMenu();
    void createContentView();
    void layoutThumbList();
    void createMessageView();
    void createWaitingConnectionView();
    void createFileSendView();

    void menuViewResize(CGRect frame) override;
    void mainViewTypeSegmentItemSelectedWithType(MainViewTypeSegment*, int64_t type) override;
    void fullScreenMode(bool on);
    void startBroadcast(NSNotification* n);
    void stopBroadcast(NSNotification* n);
    // The header buttons' action; the settings button (tag 4) opens the settings menu.
    void optionChanged(NSObject* sender);
    // The settings menu's choice: the manual (6) and the about box (7) open here.
    void clickedSetting(int64_t type) override;
    UIPopoverController* settingPopover() const { return m_settingPopoverCtl.get(); }

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    BaseImageView* headMenu() const { return m_headMenu.get(); }
    MainViewTypeSegment* headViewSegment() const { return m_headViewSegment.get(); }
    MainMenuView* leftMenu() const { return m_leftMenu.get(); }
    BaseView* contentView() const { return m_contentView.get(); }
    ContentPlaceholder* thumbListCtrlView() const { return m_thumbListCtrlView.get(); }
    ContentPlaceholder* broadcastView() const { return m_broadcastView.get(); }
    ContentPlaceholder* messageView() const { return m_messageView.get(); }
    ContentPlaceholder* fileSendView() const { return m_fileSendView.get(); }
    ContentPlaceholder* waitingConnectionView() const { return m_waitingConnectionView.get(); }
    BaseButton* messageButton() const { return m_messageButton.get(); }
    // The header buttons in display order.
    std::vector<BaseButton*> headerButtons() const;

private:
    // None once a facade given at construction is gone.
    Classroom* classroom() const;
    const Preferences& features() const;
    void addObserver();
    void removeObserver();
    void addMemberObserver();
    void removeMemberObserver();
    void showMembers();
    void heard(NSNotification* n);

    fnd::Weak<Classroom> m_classroom;
    fnd::Ref<BaseImageView> m_headMenu;
    fnd::Ref<MainViewTypeSegment> m_headViewSegment;
    fnd::Ref<MainMenuView> m_leftMenu;
    fnd::Ref<BaseView> m_contentView;
    fnd::Ref<ContentPlaceholder> m_thumbListCtrlView;
    fnd::Ref<ContentPlaceholder> m_broadcastView;
    fnd::Ref<ContentPlaceholder> m_messageView;
    fnd::Ref<ContentPlaceholder> m_fileSendView;
    fnd::Ref<ContentPlaceholder> m_waitingConnectionView;
    fnd::Ref<BaseButton> m_messageButton;
    fnd::Ref<BaseView> m_buttonArea;
    fnd::Ref<UIPopoverController> m_settingPopoverCtl;
    bool m_sharedClassroom;
    const Preferences* m_features;
    bool m_observing = false;
    bool m_observingMembers = false;
    bool m_observingAutoConnect = false;
};
