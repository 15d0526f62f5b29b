// The view half of the cloud utilities (the headless half is CommonUtils in LibCloud): the
// box part's images and file icons, the alert with one button, the tip and two-line toasts on
// the top-most controller, the progress overlay around box requests, text sizes, and whether
// a file is a movie, action sheets as popovers. Class operations only; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "Library/LibCloud/CloudModels.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Image.h"

class UIAlertController;
class UIButton;
class UIColor;
class UIFont;
class UIView;
class UIViewController;

// Box error codes the console answers in its own words, beside the field they are about.
namespace cloud_codes {
inline constexpr int64_t kWrongAccountOrPassword = 0x102001;  // a login refused
inline constexpr int64_t kOldPasswordWrong = 0x102002;        // a password change refused
}  // namespace cloud_codes

class CommonUtilsUI {
public:
    // Toast timing: shown, then faded out, then removed.
    static constexpr double kToastShowSeconds = 2.0;
    static constexpr double kToastFadeSeconds = 1.0;
    // A tip about a field stays this long at full strength before it fades: time to read it.
    static constexpr double kFieldTipShowSeconds = 4.0;
    static constexpr CGFloat kFieldTipGap = 6;

    // The image of that name in the resource bundle "Cirrane", or nothing.
    static fnd::Ref<UIImage> getImgFromBundleWithName(const std::string& name);
    // The file-type icon for a file name ("icon_default" for kinds without their own).
    static fnd::Ref<UIImage> getIconWithFileName(const std::string& fileName);

    // An alert with one "confirm" button that only closes it, on `controller` or, without
    // one, on the top-most controller of the key window.
    static void showAlertCtrlFromVCTitleMessage(UIViewController* controller,
                                                const std::string& title,
                                                const std::string& message);
    // One line of white text on a grey rounded box, centred on the top-most controller.
    static void showTipMessage(const OptText& text);
    // The tip about a field, placed just below it (above when there is no room), covering no
    // part of it; a newer tip about the same field replaces the one shown. Without a field on
    // screen, the plain tip.
    static void showTipMessageBesideField(const OptText& text, UIView* field);
    // A bold title over a message on a dark 420 × 130 box; nothing when both are absent.
    static void showToastAlertMessage(const OptText& title, const OptText& message);

    // The progress overlay of a view. Shows and hides are counted per view: the overlay
    // stays until every show has had its hide, so nested requests share one overlay.
    static void showActivityIndicator(UIView* view);
    static void hideActivityIndicator(UIView* view);
    // The shows not yet hidden on the view.
    static int activityIndicatorCount(const UIView* view);

    // The one-line size of the text in the font, 10 points wider; absent text gives 10 × 0.
    static CGSize sizeForStrWithFont(const OptText& text, const UIFont* font);
    // Lets the box client turn the application's network-activity mark on and off.
    static void installNetworkActivityMark();

    // An opaque colour from its 0xRRGGBB value.
    static fnd::Ref<UIColor> colorWithRGB(uint32_t rgb);
    // The button's title colour for the state, or the colour its title shows when the button
    // has none set (the platform's default).
    static fnd::Ref<UIColor> titleColorForState(UIButton* button, unsigned state);

    // Yes when the file, opened as a media asset, has a video track.
    static bool isMovie(const std::string& path);

    // The sheet as a popover pointing at anchor, presented by controller.
    static void presentSheetFromView(UIViewController* controller, UIView* anchor,
                                     UIAlertController* sheet);

    // A sort menu pointing at anchor: one entry a (text key, sort type) pair, in order; the
    // chosen entry's type goes to choose.
    static void presentSortSheet(UIViewController* controller, UIView* anchor,
                                 std::initializer_list<std::pair<const char*, int64_t>> choices,
                                 const std::function<void(int64_t)>& choose);
};
