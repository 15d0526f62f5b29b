// MainViewController: the teacher's console. A header (icon, title, view-type bar, header
// buttons), the function menu on the left and a content area that shows one content view at a
// time, with a message panel parked beside it. It starts the class on appearance, hands the
// class's member list to its content views and switches them when a view type is picked.
// Menu presses go through its FunctionDispatcher; the header buttons, the settings menu and
// the notices of class events (message badge, raised hands, files waiting, local
// notifications) are handled here too. The class's lists are the list controller's.
// Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcUtils/Preferences.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "View/Broadcast/BroadcastView.h"
#include "View/Classroom/Classroom.h"
#include "View/FileSend/FileSendView.h"
#include "View/MainView/DemoSelectMemberView.h"
#include "View/MainView/FunctionDispatcher.h"
#include "View/MainView/MainMenuView.h"
#include "View/MainView/MainSettingPopView.h"
#include "View/MainView/MainSettingViewController.h"
#include "View/MainView/MainViewTypeSegment.h"
#include "View/MainView/WaitingConnectionView.h"
#include "View/Message/MessageView.h"
#include "View/Options/OptionsMainViewController.h"
#include "View/Thumb/ThumbListCtrlView.h"

class NSNotification;

class MainViewController : public BaseViewController,
                           public MainMenuViewDelegate,
                           public MainViewTypeSegmentDelegate,
                           public MainSettingViewControllerDelegate,
                           public FunctionDispatcherHost,
                           public UIAlertViewDelegate,
                           public DemoSelectMemberViewDelegate,
                           public WaitingConnectionViewDelegate,
                           public SettingPopupViewDelegate,
                           public CPopupViewDelegate,
                           public UIPopoverControllerDelegate,
                           public UIPopoverPresentationControllerDelegate,
                           public MessageViewDelegate,
                           public popDetailDelegate,
                           public BroadcastViewDelegate {
public:
    // The header buttons' tags.
    enum HeaderButton : NSInteger {
        kSilenceButton = 0,
        kUnsilenceButton = 1,
        kAutoConnectButton = 2,
        kMessageButton = 3,
        kSettingsButton = 4,
        kCloudButton = 5,
        kWebsiteButton = 6,
    };
    static constexpr int64_t kMessageBadgeCap = 10;
    static constexpr double kFullScreenSeconds = 0.25;
    static constexpr CGFloat kHeaderY = 20, kHeaderHeight = 50;
    // The top bar of a screen presented over the console (the cloud box's, above its card),
    // where the class's notices show meanwhile.
    static constexpr CGFloat kPresentedBarHeight = 64;
    static constexpr NSInteger kBadgeTag = 999;
    // The notifications the console listens to, handled here or by the screens to come.
    static const std::array<const char*, 15> kObservedNotifications;

    // The facade the console drives and the feature switches it reads (none: the process's
    // shared ones).
    // The application colour: window, navigation controller and the console's header.
    static fnd::Ref<UIColor> applicationColour();

    explicit MainViewController(Classroom* classroom = nullptr,
                                const Preferences* features = nullptr);
    ~MainViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The window's size is the console's: it lays out again when its view's size changed.
    void viewWillLayoutSubviews() override;

    void layoutHead();
    void layoutLeftMenu();
    void createContentView();
    void layoutThumbList();
    void createMessageView();
    void createWaitingConnectionView();
    void createFileSendView() override;

    void menuViewResize(CGRect frame) override;
    void mainViewTypeSegmentItemSelectedWithType(MainViewTypeSegment*, int64_t type) override;
    bool mainViewTypeSegmentItemTapped(MainViewTypeSegment*, int64_t type) override;
    void fullScreenMode(bool on) override;
    void startBroadcast(NSNotification* n);
    void stopBroadcast(NSNotification* n);
    // The header buttons' action (HeaderButton tags).
    void optionChanged(NSObject* sender);
    // The settings menu's choice.
    void clickedSetting(int64_t type) override;
    // The settings menu as a popup: it closes, then the choice is made.
    void settingChoicePopupViewClickedItemAtIndex(MainSettingPopView* popup, int64_t type) override;
    // The console's popups (the about box among them).
    void dismissByTouch(CPopupView* popup) override;
    void cPopupViewClickedItemAtIndex(CPopupView*, NSInteger) override {}
    // The settings popover closed on a touch outside it.
    void popoverControllerDidDismissPopover(UIPopoverController*) override;
    void popoverPresentationControllerDidDismissPopover(UIPopoverPresentationController*) override;
    // Keeps the settings menu a popover on a phone.
    std::optional<UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
        UIPopoverPresentationController*) override {
        return UIModalPresentationNone;
    }
    // Opens or closes the message panel.
    void enableMessageView();
    // The message panel's own close request.
    void dismissMessageView(NSObject*) override { enableMessageView(); }
    // A message sent ends the wall's edit mode, as Silence and Monitoring do.
    void messageSent() override;
    void showAboutView();
    // Full-screen detail controllers of the message panel and the account view.
    void popDetailAction(UIViewController* controller) override;
    void dismissDetailAction() override;

    // The function menu's questions, answered by the dispatcher.
    std::optional<bool> shouldMenuWillSelectedWithType(bool willSelect, int64_t type) override;
    std::optional<bool> shouldMenuSelectedWithType(bool willSelect, int64_t type) override;
    bool menuEntryHoldsOthers(int64_t type) override;
    void menuEntryRefused(int64_t type) override;
    void showDomeSelectMemberView(MemberInfo* member);
    void selectViewDismissWithSelectedMembersForOk(DemoSelectMemberView* view,
                                                   const Classroom::Members& members,
                                                   bool ok) override;
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;
    void functionExecStop(NSNotification* n);
    void memberReqConnect(MemberInfo* member) override;

    // The cloud-box screens: opened by the cloud button, closed when they ask
    // ("QuitLumoraNoti"); while they are up the class model follows the logins.
    void openCloudScreens();
    void OnCloudBackClicked(NSNotification* n);
    void OnAddClassModel(NSNotification* n);
    void OnDelClassModel(NSNotification* n);
    void OnUpdateClassModel();
    static std::string FormatIPAddress(const MemberInfo& member);
    static std::string FormatMacAddress(const MemberInfo& member);
    // The options pages close ("hideOptionsView"): the preferences are written.
    void hideOptionsView(NSNotification* n);
    // The options' split screen while it is open on a tablet.
    OptionsMainViewController* optionsMainViewController() const {
        return m_optionsMainViewController.get();
    }

    // Class events.
    void receiveMessage(NSNotification* n);
    void memberHandUp(NSNotification* n);
    void fileCollectNewRequestHit(NSNotification* n);
    void fileCollectMemberRequesting(NSNotification* n);
    // Another teacher holds the class channel (IntObject 1) or has left it (0): a band over
    // the content says so for as long as it lasts.
    void otherTeacherOnChannel(NSNotification* n);
    // A function that could not start, or a rival on the class channel: the reason, shown.
    void classroomWarning(NSNotification* n);
    // The demonstration ended as its student left: the teacher is told who.
    void demoMemberLeft(NSNotification* n);
    BaseLabel* channelNotice() const { return m_channelNotice.get(); }
    int64_t newMessageNum() const { return m_nNewMessageNum; }

    // FunctionDispatcherHost.
    int64_t selectedMenuType() override;
    void cancelMenuSelection() override;
    void selectMenuEntry(int64_t type) override;
    void pressMenuEntry(int64_t type) override;
    void addViewTypeItem(int64_t viewType) override;
    void selectViewType(int64_t viewType) override;
    void deleteViewTypeItem(int64_t viewType) override;
    void showAlertMessage(const std::string& text) override;
    void showCornerToast(const std::string& text) override;
    void askConfirmation(int tag, const std::string& message, int64_t param) override;
    bool contentFileCollectRunning() override;
    void startFileCollect(bool on) override;
    void stopAllSubmitting() override;
    void restoreFileSendView() override;
    bool hasFileSendView() override { return m_fileSendView != nullptr; }
    void dropFileSendView() override;
    void dropStudentScreen() override;
    void showDemoChooser(MemberInfo* member) override { showDomeSelectMemberView(member); }
    void holdOtherMenuEntries(bool held) override;
    UIPopoverController* settingPopover() const { return m_settingPopoverCtl.get(); }

    void observeValueForKeyPathOfObjectChangeContext(const std::string& keyPath, NSObject* object,
                                                     const NSKeyValueChange& change,
                                                     void* context) override;

    BaseImageView* headMenu() const { return m_headMenu.get(); }
    MainViewTypeSegment* headViewSegment() const { return m_headViewSegment.get(); }
    MainMenuView* leftMenu() const { return m_leftMenu.get(); }
    BaseView* contentView() const { return m_contentView.get(); }
    ThumbListCtrlView* thumbListCtrlView() const { return m_thumbListCtrlView.get(); }
    BroadcastView* broadcastView() const { return m_broadcastView.get(); }
    MessageView* messageView() const { return m_messageView.get(); }
    FileSendView* fileSendView() const { return m_fileSendView.get(); }
    WaitingConnectionView* waitingConnectionView() const { return m_waitingConnectionView.get(); }
    DemoSelectMemberView* demoSelectMemberView() const { return m_demoSelectView.get(); }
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
    void silence(bool on);
    // A function was chosen: the message panel gives way to the content it shows.
    void closeMessagePanel();
    void openWebsite();
    void openSettingsMenu(BaseButton* button);
    void openOptions();
    // The cloud screens are up: a controller the console presented has its view.
    bool cloudScreensShown() const;
    // A local notification of the system, a second from now.
    static void scheduleNotice(const std::string& text);
    // The header, the menu column and the content area follow the view's size.
    void followViewSize();
    // Corner toasts go where they cover no control: the menu column's empty foot, or the
    // middle of the top bar of a screen presented over the console.
    void placeCornerToasts();
    std::optional<CGRect> cornerToastArea();

    fnd::Weak<Classroom> m_classroom;
    fnd::Ref<BaseImageView> m_headMenu;
    fnd::Ref<MainViewTypeSegment> m_headViewSegment;
    fnd::Ref<MainMenuView> m_leftMenu;
    fnd::Ref<BaseView> m_contentView;
    fnd::Ref<ThumbListCtrlView> m_thumbListCtrlView;
    fnd::Ref<BroadcastView> m_broadcastView;
    fnd::Ref<MessageView> m_messageView;
    fnd::Ref<FileSendView> m_fileSendView;
    fnd::Ref<WaitingConnectionView> m_waitingConnectionView;
    fnd::Ref<DemoSelectMemberView> m_demoSelectView;
    fnd::Ref<BaseLabel> m_channelNotice;  // made when first needed
    fnd::Ref<BaseButton> m_optionsButton;
    // The options over the whole console (tablet), from the settings menu until they close.
    fnd::Ref<OptionsMainViewController> m_optionsMainViewController;
    int64_t m_nNewMessageNum = 0;
    int64_t m_typeUnderMessages = -1;  // the view type chosen when the message panel opened
    fnd::Ref<BaseButton> m_messageButton;
    fnd::Ref<BaseView> m_buttonArea;
    fnd::Ref<UIPopoverController> m_settingPopoverCtl;
    bool m_sharedClassroom;
    const Preferences* m_features;
    bool m_observing = false;
    bool m_observingMembers = false;
    bool m_observingAutoConnect = false;
    ClassroomClassFunctions m_functions;
    FunctionDispatcher m_dispatcher;
    CGSize m_laidOutSize{0, 0};
};
