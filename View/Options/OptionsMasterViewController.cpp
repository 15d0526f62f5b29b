#include "View/Options/OptionsMasterViewController.h"

#include "Library/LibComm/Log.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Library/LibOcUtils/OrvPreferences.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Controllers/UIBarButtonItem.h"
#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/Classroom/Classroom.h"
#include "View/Options/OptionsMainViewController.h"
#include "View/Options/OptionsStoryboard.h"

namespace {
constexpr unsigned kLogLevel = 3, kLogModule = 10;

// The model's integer shown as a switch: on only when it is exactly 1.
bool isOne(int32_t value) { return value == 1; }
int32_t oneOrZero(bool on) { return on ? 1 : 0; }
}  // namespace

bool OptionsMasterViewController::isTablet() {
    return UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
}

OptionsMasterViewController::OptionsMasterViewController() {
    setEdgesForExtendedLayout(UIRectEdgeNone);
}

void OptionsMasterViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    m_allChilds.clear();
    setClearsSelectionOnViewWillAppear(false);
    tableView()->registerClassForCellReuseIdentifier<UITableViewCell>(kCellIdentifier);

    auto back = fnd::make<UIBarButtonItem>();
    back->initWithTitleStyleTargetAction(oc::localizedText("btn_back"), UIBarButtonItemStylePlain,
                                         this, &OptionsMasterViewController::hideSetting);
    navigationItem()->setLeftBarButtonItem(back.get());
    navigationItem()->setTitle(oc::localizedText("frm_setting_option"));

    using namespace options_storyboard;
    m_arrayTitles = {
        {oc::localizedText("frm_option_general"), oc::localizedText("frm_option_notification")},
        {oc::localizedText("frm_option_network")},
        {oc::localizedText("frm_option_screen_broadcast"),
         oc::localizedText("frm_option_file_distribution"),
         oc::localizedText("frm_option_file_receiving")},
    };
    m_arrayViewIdentifiers = {
        {kGeneral, kNotification},
        {kNetwork},
        {kScreenbroadcast, kFileDistribution, kFileReceiving},
    };
    makePages();

    if (isTablet()) {
        tableView()->selectRowAtIndexPathAnimatedScrollPosition(
            NSIndexPath::indexPathForRowInSection(0, 0), false, UITableViewScrollPositionMiddle);
        // The model reaches the pages before the first one is shown: our detail column loads
        // the page's view (which fills its rows from its properties) as soon as it is added.
        initialize();
        selectChildWithIdentifier(kGeneral);
        return;
    }
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    setClearsSelectionOnViewWillAppear(true);
    initialize();
}

fnd::Ref<UINavigationController> OptionsMasterViewController::wrap(UIViewController* page) {
    auto navigation = fnd::make<UINavigationController>();
    navigation->initWithRootViewController(page);
    if (m_detailViewController) {
        m_detailViewController->addChildViewController(navigation.get());
        navigation->didMoveToParentViewController(m_detailViewController.get());
    }
    return navigation;
}

void OptionsMasterViewController::makePages() {
    UIStoryboard* board = storyboard();
    fnd::Ref<UIStoryboard> named;
    if (!board) {  // made by hand rather than from the storyboard
        named = UIStoryboard::storyboardWithNameBundle(options_storyboard::kName);
        board = named.get();
    }
    if (!board) return;
    for (const auto& section : m_arrayViewIdentifiers) {
        for (const std::string& identifier : section) {
            fnd::Ref<UIViewController> page =
                board->instantiateViewControllerWithIdentifier(identifier);
            if (!page) continue;
            using namespace options_storyboard;
            if (identifier == kGeneral) {
                m_generalPage = dynamic_cast<OptionGeneralPageViewController*>(page.get());
            } else if (identifier == kNotification) {
                m_notificationPage =
                    dynamic_cast<OptionNotificationPageViewController*>(page.get());
            } else if (identifier == kNetwork) {
                m_networkPage = dynamic_cast<OptionNetworkPageViewController*>(page.get());
                if (m_networkPage) m_networkPage->setClassroom(m_classroom.lock().get());
            } else if (identifier == kScreenbroadcast) {
                m_screenbroadcastPage =
                    dynamic_cast<OptionScreenbroadcastPageViewController*>(page.get());
            } else if (identifier == kFileDistribution) {
                m_fileDistributionPage =
                    dynamic_cast<OptionFileDistributionPageViewController*>(page.get());
            } else if (identifier == kFileReceiving) {
                m_fileReceivingPage =
                    dynamic_cast<OptionFileReceivingPageViewController*>(page.get());
            }
            m_allChilds[identifier] = wrap(page.get());
        }
    }
}

UINavigationController* OptionsMasterViewController::childWithIdentifier(
    const std::string& identifier) const {
    auto it = m_allChilds.find(identifier);
    return it == m_allChilds.end() ? nullptr : it->second.get();
}

void OptionsMasterViewController::reInit() {
    std::map<std::string, fnd::Ref<UINavigationController>> wrapped;
    for (const auto& [identifier, navigation] : m_allChilds) {
        UIViewController* page = navigation->topViewController();
        // A page that was pushed elsewhere (and came back) no longer belongs to its wrapper.
        const bool kept = page && page->parentViewController() == navigation.get();
        wrapped[identifier] = kept || !page ? navigation : wrap(page);
    }
    m_allChilds = std::move(wrapped);
}

void OptionsMasterViewController::selectChildWithIdentifier(const std::string& identifier) {
    if (!isTablet()) {
        reInit();
        UINavigationController* chosen = childWithIdentifier(identifier);
        UIViewController* page = chosen ? chosen->topViewController() : nullptr;
        if (page && navigationController())
            navigationController()->pushViewControllerAnimated(page, true);
        return;
    }
    fnd::Ref<UINavigationController> chosen(childWithIdentifier(identifier));
    if (!chosen || chosen == m_currentChild || !m_detailViewController) return;
    UIView* detail = m_detailViewController->view();
    const bool shown = m_detailViewController->isAppeared();
    fnd::Ref<UINavigationController> previous = m_currentChild;
    if (shown) {
        if (previous) previous->beginAppearanceTransition(false, false);
        chosen->beginAppearanceTransition(true, false);
    }
    if (previous) previous->view()->removeFromSuperview();
    chosen->view()->setFrame(detail->bounds());
    chosen->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                        UIViewAutoresizingFlexibleHeight);
    detail->addSubview(chosen->view());
    m_currentChild = chosen;
    if (shown) {
        if (previous) previous->endAppearanceTransition();
        chosen->endAppearanceTransition();
    }
}

void OptionsMasterViewController::initialize() {
    const OrvPreferences& model = *OrvPreferences::shareInstance();
    if (auto* page = m_generalPage.get()) {
        page->setAutoConnect(isOne(model.isAutoConnect()));
        page->setShowDefaultSilent(isOne(model.isShowDefaultSilent()));
        page->setStrSilent(model.strSilent());
        page->setSilentTextColor(static_cast<uint32_t>(model.silentTextColor()));
        page->setSilentBackgndColor(static_cast<uint32_t>(model.silentBackgndColor()));
    }
    if (auto* page = m_notificationPage.get()) {
        page->setAutoCleanHandup(isOne(model.isAutoCleanHandup()));
        page->setNotifyHandup(isOne(model.isNotifyHandup()));
        page->setNotifyReceiveMsg(isOne(model.isNotifyReceiveMsg()));
        page->setBatteryShowAlways(isOne(model.isBatteryShowAlways()));
        page->setBatteryShowBelowThresholdNum(model.batteryShowBelowThresholdNum());
    }
    if (auto* page = m_networkPage.get()) {
        page->setBindInterface(model.bindInterface());
        page->setNetworkType(model.networkType());
        page->setMaxTransRate(model.maxTransRate());
        page->setMaxPacketSize(model.maxPacketSize());
        page->setTransReliability(model.transReliability());
    }
    if (auto* page = m_screenbroadcastPage.get()) {
        page->setWindowMode(isOne(model.isWindowMode()));
        page->setScreenBroadcastQuality(model.screenBroadcastQuality());
        page->setTcpComMode(isOne(model.isTcpComMode()));
    }
    if (auto* page = m_fileDistributionPage.get()) {
        page->setFileCastDuplicate(model.fileCastDuplicate());
        page->setFileCastError(model.fileCastError());
    }
    if (auto* page = m_fileReceivingPage.get()) {
        page->setSaveInClassFolder(isOne(model.isSaveInClassFolder()));
        page->setNotifyReceived(isOne(model.isNotifyReceived()));
        page->setIsLimitFileSize(isOne(model.isLimitFileSize()));
        page->setLimitFileSize(model.limitFileSize());
        page->setIsLimitFileCount(isOne(model.isLimitFileCount()));
        page->setLimitFileCount(model.limitFileCount());
    }
}

void OptionsMasterViewController::savePreferences() {
    OrvPreferences& model = *OrvPreferences::shareInstance();
    if (auto* page = m_generalPage.get()) {
        model.setIsAutoConnect(oneOrZero(page->autoConnect()));
        model.setIsShowDefaultSilent(oneOrZero(page->showDefaultSilent()));
        model.setStrSilent(page->strSilent());
        model.setSilentTextColor(static_cast<int32_t>(page->silentTextColor()));
        model.setSilentBackgndColor(static_cast<int32_t>(page->silentBackgndColor()));
    }
    if (auto* page = m_notificationPage.get()) {
        model.setIsAutoCleanHandup(oneOrZero(page->autoCleanHandup()));
        model.setIsNotifyHandup(oneOrZero(page->notifyHandup()));
        model.setIsNotifyReceiveMsg(oneOrZero(page->notifyReceiveMsg()));
        model.setIsBatteryShowAlways(oneOrZero(page->batteryShowAlways()));
        model.setBatteryShowBelowThresholdNum(page->batteryShowBelowThresholdNum());
    }
    if (auto* page = m_networkPage.get()) {
        model.setBindInterface(page->bindInterface());
        model.setNetworkType(page->networkType());
        model.setMaxTransRate(page->maxTransRate());
        model.setMaxPacketSize(page->maxPacketSize());
        model.setTransReliability(page->transReliability());
    }
    if (auto* page = m_screenbroadcastPage.get()) {
        model.setIsWindowMode(oneOrZero(page->windowMode()));
        model.setScreenBroadcastQuality(page->screenBroadcastQuality());
        model.setIsTcpComMode(oneOrZero(page->tcpComMode()));
    }
    if (auto* page = m_fileDistributionPage.get()) {
        model.setFileCastDuplicate(page->fileCastDuplicate());
        model.setFileCastError(page->fileCastError());
    }
    if (auto* page = m_fileReceivingPage.get()) {
        model.setIsSaveInClassFolder(oneOrZero(page->saveInClassFolder()));
        model.setIsNotifyReceived(oneOrZero(page->notifyReceived()));
        model.setIsLimitFileSize(oneOrZero(page->isLimitFileSize()));
        model.setLimitFileSize(page->limitFileSize());
        model.setIsLimitFileCount(oneOrZero(page->isLimitFileCount()));
        model.setLimitFileCount(page->limitFileCount());
    }
}

void OptionsMasterViewController::hideSetting(NSObject*) {
    OCLog::PrintLogWithLevelModeFileFunctionLineFormat(kLogLevel, kLogModule, __FILE__, __func__,
                                                       __LINE__, "hideSetting");
    fnd::Ref<OptionsMasterViewController> keep(this);  // the console may let go of us
    savePreferences();
    NSNotificationCenter::defaultCenter().postNotificationNameObject(kHideNotification, nullptr);
    if (isTablet()) return;  // the console removes the split screen
    fnd::Ref<UINavigationController> navigation(navigationController());
    if (!navigation) return;
    navigation->popViewControllerAnimated(true);
    navigation->setNavigationBarHidden(true);
}

std::optional<NSInteger> OptionsMasterViewController::numberOfSectionsInTableView(UITableView*) {
    return static_cast<NSInteger>(m_arrayTitles.size());
}

NSInteger OptionsMasterViewController::tableViewNumberOfRowsInSection(UITableView*,
                                                                      NSInteger section) {
    if (section < 0 || static_cast<size_t>(section) >= m_arrayTitles.size()) return 0;
    return static_cast<NSInteger>(m_arrayTitles[static_cast<size_t>(section)].size());
}

fnd::Ref<UITableViewCell> OptionsMasterViewController::tableViewCellForRowAtIndexPath(
    UITableView* table, NSIndexPath path) {
    fnd::Ref<UITableViewCell> cell =
        table->dequeueReusableCellWithIdentifierForIndexPath(kCellIdentifier, path);
    const auto section = static_cast<size_t>(path.section());
    const auto row = static_cast<size_t>(path.row());
    if (section < m_arrayTitles.size() && row < m_arrayTitles[section].size())
        cell->textLabel()->setText(m_arrayTitles[section][row]);
    cell->setBackgroundColor(UIColor::whiteColor());
    cell->setAccessoryType(isTablet() ? UITableViewCellAccessoryNone
                                      : UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

void OptionsMasterViewController::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath path) {
    const auto section = static_cast<size_t>(path.section());
    const auto row = static_cast<size_t>(path.row());
    if (section < m_arrayViewIdentifiers.size() && row < m_arrayViewIdentifiers[section].size())
        selectChildWithIdentifier(m_arrayViewIdentifiers[section][row]);
}
