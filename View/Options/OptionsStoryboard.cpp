#include "View/Options/OptionsStoryboard.h"

#include "Platform/UIKit/Controllers/UIStoryboard.h"
#include "View/Options/ColorPickerViewController.h"
#include "View/Options/OptionsMainViewController.h"
#include "View/Options/SetBetteryThresholdViewController.h"
#include "View/Options/SetUserDefinedMessageViewController.h"
#include "View/Options/SingleChoiceViewController.h"
#include "View/Options/TextEditViewController.h"

namespace {

template <class T>
uik::ControllerFactory madeWithInit() {
    return [] {
        auto controller = fnd::make<T>();
        controller->init();
        return fnd::Ref<UIViewController>(controller);
    };
}

// The table screens: made in their table style.
template <class T>
uik::ControllerFactory madeWithStyle(UITableViewStyle style) {
    return [style] {
        auto controller = fnd::make<T>();
        controller->initWithStyle(style);
        return fnd::Ref<UIViewController>(controller);
    };
}

// The split frame: its list comes from the storyboard too, so the list can make the pages.
fnd::Ref<UIViewController> makeMain() {
    using namespace options_storyboard;
    auto storyboard = UIStoryboard::storyboardWithNameBundle(kName);
    fnd::Ref<UIViewController> list =
        storyboard ? storyboard->instantiateViewControllerWithIdentifier(kMaster) : nullptr;
    fnd::Ref<OptionsMasterViewController> master(
        dynamic_cast<OptionsMasterViewController*>(list.get()));
    if (!master) return nullptr;
    auto detail = fnd::make<OptionsDetailViewController>();
    detail->init();
    auto main = fnd::make<OptionsMainViewController>();
    main->initWithMasterDetail(master.get(), detail.get());
    return main;
}

}  // namespace

void RegisterOptionsStoryboard() {
    using namespace options_storyboard;
    uik::StoryboardRegistry::add(
        kName, kMain,
        {
            {kMain, makeMain},
            {kMaster, madeWithStyle<OptionsMasterViewController>(UITableViewStylePlain)},
            {kGeneral, madeWithStyle<OptionGeneralPageViewController>(UITableViewStyleGrouped)},
            {kNotification,
             madeWithStyle<OptionNotificationPageViewController>(UITableViewStyleGrouped)},
            {kNetwork, madeWithStyle<OptionNetworkPageViewController>(UITableViewStyleGrouped)},
            {kScreenbroadcast,
             madeWithStyle<OptionScreenbroadcastPageViewController>(UITableViewStyleGrouped)},
            {kFileDistribution,
             madeWithStyle<OptionFileDistributionPageViewController>(UITableViewStyleGrouped)},
            {kFileReceiving,
             madeWithStyle<OptionFileReceivingPageViewController>(UITableViewStyleGrouped)},
            {kSingleChoice, madeWithStyle<SingleChoiceViewController>(UITableViewStylePlain)},
            {kTextEdit, madeWithInit<TextEditViewController>()},
            {kColorPicker, madeWithInit<ColorPickerViewController>()},
            {kBatteryThreshold, madeWithInit<SetBetteryThresholdViewController>()},
            {kUserDefinedMessage,
             madeWithStyle<SetUserDefinedMessageViewController>(UITableViewStyleGrouped)},
        });
    struct Segue {
        const char *source, *identifier, *destination;
    };
    const Segue segues[] = {
        {kGeneral, OptionGeneralPageViewController::kMessageSegue, kUserDefinedMessage},
        {kUserDefinedMessage, SetUserDefinedMessageViewController::kColorPickerSegue, kColorPicker},
        {kNotification, OptionNotificationPageViewController::kThresholdSegue, kBatteryThreshold},
        {kNetwork, OptionNetworkPageViewController::kChooseSegue, kSingleChoice},
        {kNetwork, OptionNetworkPageViewController::kEditSegue, kTextEdit},
        {kScreenbroadcast, OptionScreenbroadcastPageViewController::kChooseSegue, kSingleChoice},
        {kFileDistribution, OptionFileDistributionPageViewController::kChooseSegue, kSingleChoice},
        {kFileReceiving, OptionFileReceivingPageViewController::kEditSegue, kTextEdit},
    };
    for (const Segue& s : segues)
        uik::StoryboardRegistry::addSegue(kName, s.source, s.identifier, uik::SegueKind::Push,
                                          s.destination);
}
