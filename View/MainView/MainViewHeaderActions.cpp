// The console's header buttons and settings menu.
#include <algorithm>

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcCustom/EventMessageView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/MainView/AboutView.h"
#include "View/MainView/MainViewController.h"
#include "View/MainView/ManualView.h"
#include "View/Options/OptionsStoryboard.h"

namespace {

constexpr double kPanelSeconds = 0.25;

bool isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

}  // namespace

void MainViewController::optionChanged(NSObject* sender) {
    auto* button = dynamic_cast<BaseButton*>(sender);
    if (!button) return;
    switch (button->tag()) {
        case kSilenceButton:
            silence(true);
            break;
        case kUnsilenceButton:
            silence(false);
            break;
        case kAutoConnectButton:
            button->setSelected(!button->isSelected());
            if (Classroom* c = classroom()) c->setAutoConnect(button->isSelected());
            break;
        case kMessageButton:
            enableMessageView();
            break;
        case kSettingsButton:
            openSettingsMenu(button);
            break;
        case kCloudButton:
            openCloudScreens();
            break;
        case kWebsiteButton:
            openWebsite();
            break;
        default:
            break;
    }
}

// With multi-selection on, only the selected (possibly nobody: the core then sends the
// command to the whole class). A student merely tapped does not narrow it, so the notice says
// whom the command reached.
void MainViewController::silence(bool on) {
    ConsoleClassFunctions::Members members = m_functions.members();
    bool chosen = false;
    if (m_functions.bMonitorMultiple()) {
        members = m_functions.selectedMembers();
        chosen = !members.empty();
        m_functions.setBMonitorMultiple(false);
    }
    m_functions.setMembersSilence(members, on);
    if (!chosen) {
        showCornerToast(oc::localizedText(on ? "toast_silence_class" : "toast_unsilence_class"));
        return;
    }
    std::string names;
    for (const auto& m : members)
        names += (names.empty() ? "" : ", ") + textmarks::Isolated(m->defaultName());
    showCornerToast(
        oc::localizedFormat(on ? "toast_silence_members" : "toast_unsilence_members", names));
}

// Only web addresses go to the browser: the opener would also take mail and files.
void MainViewController::openWebsite() {
    const auto url = features().teacherConfigedURL();
    if (!url || url->empty()) return;
    const bool web = url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0;
    uik::ExternalOpener::shared().open(web ? *url : "http://" + *url);
}

void MainViewController::openSettingsMenu(BaseButton* button) {
    m_optionsButton = button;
    button->setSelected(true);
    m_settingPopoverCtl = nullptr;
    auto menu = fnd::make<MainSettingViewController>(m_sharedClassroom ? nullptr : classroom());
    menu->initWithStyle(UITableViewStylePlain);
    menu->setDelegate(this);
    if (!isTablet()) {
        menu->setPreferredContentSize(MainSettingViewController::kPhoneSize);
        menu->setModalPresentationStyle(UIModalPresentationPopover);
        UIPopoverPresentationController* popover = menu->popoverPresentationController();
        popover->setDelegate(this);
        popover->setSourceView(button);
        popover->setSourceRect(button->bounds());
        popover->setPermittedArrowDirections(UIPopoverArrowDirectionUp);
        presentViewControllerAnimatedCompletion(menu.get(), true);
        return;
    }
    menu->setPreferredContentSize(MainSettingViewController::kTabletSize);
    m_settingPopoverCtl = fnd::make<UIPopoverController>();
    m_settingPopoverCtl->initWithContentViewController(menu.get());
    m_settingPopoverCtl->setPopoverContentSize(MainSettingViewController::kTabletSize);
    m_settingPopoverCtl->setDelegate(this);
    const CGSize size = button->bounds().size;
    m_settingPopoverCtl->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        {{size.width / 2, size.height / 2}, {2, 2}}, button, UIPopoverArrowDirectionUp, true);
}

void MainViewController::popoverControllerDidDismissPopover(UIPopoverController*) {
    if (m_optionsButton) m_optionsButton->setSelected(false);
}

void MainViewController::popoverPresentationControllerDidDismissPopover(
    UIPopoverPresentationController*) {
    if (m_optionsButton) m_optionsButton->setSelected(false);
}

void MainViewController::settingChoicePopupViewClickedItemAtIndex(MainSettingPopView* popup,
                                                                  int64_t type) {
    if (popup) popup->dismiss();
    clickedSetting(type);
}

void MainViewController::dismissByTouch(CPopupView* popup) {
    if (popup) popup->dismiss();
    if (m_optionsButton) m_optionsButton->setSelected(false);
}

void MainViewController::popDetailAction(UIViewController* controller) {
    if (controller) presentViewControllerAnimatedCompletion(controller, true);
}

void MainViewController::dismissDetailAction() { dismissViewControllerAnimatedCompletion(true); }

void MainViewController::clickedSetting(int64_t type) {
    if (m_settingPopoverCtl) m_settingPopoverCtl->dismissPopoverAnimated(false);
    m_settingPopoverCtl = nullptr;
    if (m_optionsButton) m_optionsButton->setSelected(false);
    // On a phone the menu is the controller the console presented.
    if (!isTablet() && dynamic_cast<MainSettingViewController*>(presentedViewController()))
        dismissViewControllerAnimatedCompletion(false);
    Classroom* classroom = this->classroom();
    const CGSize own = view()->bounds().size;
    const CGSize phone{own.width - 60, own.height * 0.8};
    switch (type) {
        case 0:
            if (m_waitingConnectionView) m_waitingConnectionView->show();
            break;
        case 1:
            if (classroom) classroom->blockHandraise(!classroom->bBlockHandraise());
            break;
        case 2:
            if (classroom) classroom->blockMessage(!classroom->bBlockMessage());
            break;
        case 3: {
            if (!classroom) break;
            Classroom::Members gone;
            for (const auto& m : classroom->members())
                if (!m->bLoggedIn()) gone.push_back(m);
            if (!gone.empty()) classroom->removeMembers(gone);
            break;
        }
        case 5:
            openOptions();
            break;
        case 6: {
            auto manual = fnd::make<ManualView>();
            manual->initWithFrame({{0, 0}, isTablet() ? ManualView::kTabletSize : phone});
            manual->setBDismissWhenTouch(true);
            manual->show();
            break;
        }
        case 7:
            showAboutView();
            break;
        default:
            break;
    }
}

// Tablet: the options' split screen over the whole console; phone: the options list pushed on
// the console's navigation controller (it pops itself when it closes).
void MainViewController::openOptions() {
    if (m_optionsMainViewController) return;
    auto storyboard = UIStoryboard::storyboardWithNameBundle(options_storyboard::kName);
    if (!storyboard) return;
    if (!isTablet()) {
        fnd::Ref<UIViewController> list =
            storyboard->instantiateViewControllerWithIdentifier(options_storyboard::kMaster);
        auto* master = dynamic_cast<OptionsMasterViewController*>(list.get());
        if (!master || !navigationController()) return;
        master->setClassroom(classroom());
        navigationController()->pushViewControllerAnimated(master, true);
        return;
    }
    fnd::Ref<UIViewController> initial = storyboard->instantiateInitialViewController();
    m_optionsMainViewController = dynamic_cast<OptionsMainViewController*>(initial.get());
    if (!m_optionsMainViewController) return;
    m_optionsMainViewController->setClassroom(classroom());
    UIViewController* options = m_optionsMainViewController.get();
    const bool shown = isAppeared();
    addChildViewController(options);
    if (shown) options->beginAppearanceTransition(true, false);
    options->view()->setFrame(view()->bounds());
    options->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                         UIViewAutoresizingFlexibleHeight);
    view()->addSubview(options->view());
    if (shown) options->endAppearanceTransition();
    options->didMoveToParentViewController(this);
}

void MainViewController::hideOptionsView(NSNotification*) {
    if (fnd::Ref<OptionsMainViewController> options = m_optionsMainViewController) {
        m_optionsMainViewController = nullptr;
        const bool shown = options->isAppeared();
        options->willMoveToParentViewController(nullptr);
        if (shown) options->beginAppearanceTransition(false, false);
        options->view()->removeFromSuperview();
        if (shown) options->endAppearanceTransition();
        options->removeFromParentViewController();
    }
    if (Classroom* c = classroom()) c->saveOrvPreferences();
}

void MainViewController::showAboutView() {
    const CGSize own = view()->bounds().size;
    auto about = fnd::make<AboutView>();
    about->initWithFrame(
        {{0, 0}, isTablet() ? AboutView::kTabletSize : CGSize{own.width - 60, own.height * 0.8}});
    about->setDelegate(this);
    about->show();
}

void MainViewController::enableMessageView() {
    if (!m_messageView) return;
    fnd::Ref<MessageView> panel = m_messageView;
    const CGSize area = m_contentView->bounds().size;
    CGRect frame = panel->frame();
    if (panel->isHidden()) {
        panel->setHidden(false);
        // The chosen view's icon takes a tap again: it leaves the messages for that view.
        m_typeUnderMessages = m_headViewSegment->selectedType();
        m_headViewSegment->setChosenTappable(true);
        m_messageView->talkWithMembers(m_functions.selectedMembers());
        m_contentView->bringSubviewToFront(panel.get());
        frame.origin = {3, 3};
        UIView::animateWithDurationAnimationsCompletion(
            kPanelSeconds, [panel, frame] { panel->setFrame(frame); }, nullptr);
        if (m_messageButton) {
            m_messageButton->setSelected(true);
            if (auto* badge = dynamic_cast<UIImageView*>(m_messageButton->viewWithTag(kBadgeTag)))
                badge->setImage(nullptr);
        }
        m_nNewMessageNum = 0;
        return;
    }
    frame.origin = {area.width, 3};
    UIView::animateWithDurationAnimationsCompletion(
        kPanelSeconds, [panel, frame] { panel->setFrame(frame); },
        [panel](bool) { panel->setHidden(true); });
    m_headViewSegment->setChosenTappable(false);
    if (m_messageButton) m_messageButton->setSelected(false);
}

void MainViewController::messageSent() {
    if (m_functions.bMonitorMultiple()) m_functions.setBMonitorMultiple(false);
}

void MainViewController::memberReqConnect(MemberInfo*) {
    if (m_settingPopoverCtl && m_settingPopoverCtl->isPopoverVisible())
        m_settingPopoverCtl->dismissPopoverAnimated(false);
    if (m_waitingConnectionView) m_waitingConnectionView->show();
}
