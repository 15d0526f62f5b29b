#include "View/Cloud/CommonUtilsUI.h"

#include <algorithm>
#include <vector>

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/QZHttpRequest.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Controllers/UIAlertController.h"
#include "Platform/UIKit/Controllers/UIPopoverPresentationController.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Extras/ProgressHUD.h"
#include "Platform/UIKit/Services/AVAsset.h"

namespace {

constexpr CGFloat kSizeExtraWidth = 10;

// One host view and the overlay shows it has not yet had hidden.
struct OverlayCount {
    fnd::Weak<UIView> view;
    const UIView* key = nullptr;
    int count = 0;
};

std::vector<OverlayCount>& overlayCounts() {
    static std::vector<OverlayCount> counts;
    // A view that went away takes its count with it.
    std::erase_if(counts, [](const OverlayCount& c) { return !c.view.lock(); });
    return counts;
}

OverlayCount* findCount(const UIView* view) {
    auto& counts = overlayCounts();
    auto it = std::find_if(counts.begin(), counts.end(),
                           [view](const OverlayCount& c) { return c.key == view; });
    return it == counts.end() ? nullptr : &*it;
}

NSBundle* cirraneBundle() {
    auto path = NSBundle::mainBundle()->pathForResourceOfType("Cirrane", "bundle");
    return path ? NSBundle::bundleWithPath(*path) : nullptr;
}

}  // namespace

fnd::Ref<UIImage> CommonUtilsUI::getImgFromBundleWithName(const std::string& name) {
    NSBundle* bundle = cirraneBundle();
    return bundle ? UIImage::imageNamedInBundle(name, bundle) : nullptr;
}

fnd::Ref<UIImage> CommonUtilsUI::getIconWithFileName(const std::string& fileName) {
    return getImgFromBundleWithName(CommonUtils::iconNameForFileName(fileName));
}

void CommonUtilsUI::showAlertCtrlFromVCTitleMessage(UIViewController* controller,
                                                    const std::string& title,
                                                    const std::string& message) {
    if (!controller) {
        UIWindow* window = UIWindow::keyWindow();
        controller = window ? uik::topViewController(window) : nullptr;
    }
    if (!controller) return;
    auto alert = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitleStyleHandler(CommonUtils::cirraneText("confirm"),
                                                                UIAlertActionStyleDefault, nullptr)
                         .get());
    controller->presentViewControllerAnimatedCompletion(alert.get(), true, nullptr);
}

void CommonUtilsUI::showActivityIndicator(UIView* view) {
    if (!view) return;
    OverlayCount* entry = findCount(view);
    if (!entry) {
        overlayCounts().push_back({fnd::Weak<UIView>(view), view, 0});
        entry = &overlayCounts().back();
    }
    ++entry->count;
    // Shown once per view; shown again if someone else took it down meanwhile.
    if (!uik::ProgressHUD::HUDForView(view))
        uik::ProgressHUD::showHUDAddedToViewAnimated(view, true);
}

void CommonUtilsUI::hideActivityIndicator(UIView* view) {
    if (!view) return;
    OverlayCount* entry = findCount(view);
    if (entry && --entry->count > 0) return;
    if (entry)
        std::erase_if(overlayCounts(), [view](const OverlayCount& c) { return c.key == view; });
    uik::ProgressHUD::hideHUDForViewAnimated(view, true);
}

int CommonUtilsUI::activityIndicatorCount(const UIView* view) {
    const OverlayCount* entry = findCount(view);
    return entry ? entry->count : 0;
}

CGSize CommonUtilsUI::sizeForStrWithFont(const OptText& text, const UIFont* font) {
    if (!text || !font) return CGSizeMake(kSizeExtraWidth, 0);
    CGSize size = gfx::sizeWithFont(*text, font);
    size.width += kSizeExtraWidth;
    return size;
}

void CommonUtilsUI::installNetworkActivityMark() {
    QZHttpRequest::Settings settings = QZHttpRequest::settings();
    settings.networkActivity = [](bool visible) {
        UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
    };
    QZHttpRequest::configure(settings);
}

fnd::Ref<UIColor> CommonUtilsUI::colorWithRGB(uint32_t rgb) {
    constexpr double kFull = 255.0;
    return UIColor::colorWithRedGreenBlueAlpha(
        ((rgb >> 16) & 0xFF) / kFull, ((rgb >> 8) & 0xFF) / kFull, (rgb & 0xFF) / kFull, 1);
}

fnd::Ref<UIColor> CommonUtilsUI::titleColorForState(UIButton* button, unsigned state) {
    if (UIColor* colour = button->titleColorForState(state)) return fnd::Ref<UIColor>(colour);
    return fnd::Ref<UIColor>(button->titleLabel()->textColor());
}

bool CommonUtilsUI::isMovie(const std::string& path) {
    return !AVAsset::assetWithURL(std::string("file://") + path)
                ->tracksWithMediaType(AVMediaTypeVideo)
                .empty();
}

void CommonUtilsUI::presentSheetFromView(UIViewController* controller, UIView* anchor,
                                         UIAlertController* sheet) {
    if (!controller || !anchor || !sheet) return;
    sheet->setModalPresentationStyle(UIModalPresentationPopover);
    UIPopoverPresentationController* popover = sheet->popoverPresentationController();
    popover->setSourceView(anchor);
    popover->setSourceRect(anchor->bounds());
    popover->setPermittedArrowDirections(UIPopoverArrowDirectionAny);
    controller->presentViewControllerAnimatedCompletion(sheet, true);
}

void CommonUtilsUI::presentSortSheet(UIViewController* controller, UIView* anchor,
                                     std::initializer_list<std::pair<const char*, int64_t>> choices,
                                     const std::function<void(int64_t)>& choose) {
    if (!controller || !anchor) return;
    auto sheet = UIAlertController::alertControllerWithTitleMessagePreferredStyle(
        "", "", UIAlertControllerStyleActionSheet);
    for (const auto& [key, type] : choices) {
        sheet->addAction(UIAlertAction::actionWithTitleStyleHandler(
                             CommonUtils::cirraneText(key), UIAlertActionStyleDefault,
                             [choose, chosen = type](UIAlertAction*) { choose(chosen); })
                             .get());
    }
    presentSheetFromView(controller, anchor, sheet.get());
}
