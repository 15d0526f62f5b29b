#include "Platform/UIKit/App/ViewTreeReport.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "Platform/Foundation/ImageName.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/UIWindow.h"
#include "Platform/UIKit/Text/UITextField.h"
#include "Platform/UIKit/Text/UITextView.h"

namespace uik {

namespace {

std::string className(const UIView* v) {
    const char* mangled = typeid(*v).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// Tabs and line ends would break the line's fields.
std::string field(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

std::string textOf(const UIView* v) {
    if (const auto* button = dynamic_cast<const UIButton*>(v)) return button->currentTitle();
    if (const auto* label = dynamic_cast<const UILabel*>(v)) return label->text();
    // As the field shows it: a secure field's bullets, never its text.
    if (const auto* field = dynamic_cast<const UITextField*>(v)) return field->displayText();
    return {};
}

std::string imageOf(const UIView* v) {
    const UIImage* image = nullptr;
    if (const auto* button = dynamic_cast<const UIButton*>(v))
        image = button->currentImage() ? button->currentImage()
                                       : button->backgroundImageForState(button->state());
    else if (const auto* view = dynamic_cast<const UIImageView*>(v))
        image = view->image();
    return fnd::bundleNameOfImage(image);
}

std::string rect(CGRect r) {
    char out[96];
    std::snprintf(out, sizeof out, "%d %d %d %d", int(r.origin.x), int(r.origin.y),
                  int(r.size.width), int(r.size.height));
    return out;
}

bool within(const UIView* v, const UIView* ancestor) {
    for (; v; v = v->superview())
        if (v == ancestor) return true;
    return false;
}

// `clip` is what the clipping ancestors below the window leave, in window coordinates; the
// window itself does not clip, so a view beyond its edges shows as such.
// `reach` is where a touch can still reach: inside every ancestor (a view's hit test never
// looks beyond its bounds); `takes`: every ancestor takes touches.
void report(UIWindow* window, UIView* v, int depth, CGRect clip, CGRect reach, bool takes,
            std::string& out) {
    if (v->isHidden() || v->alpha() < 0.01) return;
    const CGRect frame = v->convertRectToView(v->bounds(), window);
    const CGRect shown = CGRectIntersection(frame, clip);
    std::string flags;
    if (const auto* control = dynamic_cast<const UIControl*>(v)) {
        flags += 'C';
        if (control->isEnabled()) flags += 'E';
    }
    if (const auto* text = dynamic_cast<const UITextView*>(v); text && text->isEditable())
        flags += 'K';
    // A scroll view whose content runs past its foot: a list the checks may scroll to its end.
    if (const auto* scroll = dynamic_cast<const UIScrollView*>(v);
        scroll && scroll->isScrollEnabled() &&
        scroll->contentSize().height > scroll->bounds().size.height + 1)
        flags += 'S';
    const CGRect reachable = CGRectIntersection(reach, frame);
    takes = takes && v->isUserInteractionEnabled();
    if (takes) flags += 'T';
    if (!CGRectIsEmpty(shown) && takes) {
        const CGRect inWindow = CGRectIntersection(shown, window->bounds());
        if (!CGRectIsEmpty(inWindow)) {
            const CGPoint middle{CGRectGetMidX(inWindow), CGRectGetMidY(inWindow)};
            if (CGRectContainsPoint(reachable, middle)) flags += 'R';
            if (within(window->hitTestWithEvent(middle, nullptr), v)) flags += 'H';
        }
    }
    out += std::to_string(depth) + '\t' + className(v) + '\t' + rect(frame) + '\t' +
           (CGRectIsEmpty(shown) ? "0 0 0 0" : rect(shown)) + '\t' + flags + '\t' +
           field(v->accessibilityIdentifier()) + '\t' + field(imageOf(v)) + '\t' +
           field(textOf(v)) + '\n';
    const CGRect inner = v->clipsToBounds() ? shown : clip;
    for (const auto& sub : v->subviews())
        report(window, sub.get(), depth + 1, inner, reachable, takes, out);
}

void answer(const std::filesystem::path& path) {
    std::filesystem::path ask = path;
    ask += ".ask";
    std::error_code error;
    if (!std::filesystem::exists(ask, error)) return;
    std::string all;
    for (const auto& window : UIApplication::sharedApplication()->windows())
        all += viewTreeReport(window.get());
    std::filesystem::path written = path;
    written += ".tmp";
    {
        std::ofstream file(written, std::ios::trunc);
        file << all;
    }
    std::filesystem::rename(written, path, error);
    std::filesystem::remove(ask, error);
}

}  // namespace

std::string viewTreeReport(UIWindow* window) {
    std::string out;
    if (!window || window->isHidden()) return out;
    const CGSize size = window->bounds().size;
    out +=
        "window " + std::to_string(int(size.width)) + ' ' + std::to_string(int(size.height)) + '\n';
    // A clip as large as any window can be: only the ancestors below the window cut.
    const CGRect everything{{-1e6, -1e6}, {2e6, 2e6}};
    for (const auto& sub : window->subviews())
        report(window, sub.get(), 0, everything, window->bounds(), true, out);
    return out;
}

void answerViewTreeAsk() {
    if (const char* given = std::getenv(kViewTreeVariable); given && *given) answer(given);
}

}  // namespace uik
