#include "Platform/UIKit/Services/UIDocumentInteractionController.h"

#include <QMimeDatabase>
#include <QUrl>
#include <filesystem>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/App/ExternalOpener.h"
#include "Platform/UIKit/Controls/UIButton.h"

namespace {
constexpr CGSize kMenuSize{300, 44};

std::string localPath(const std::string& url) {
    if (url.rfind("file://", 0) == 0)
        return QUrl(QString::fromStdString(url)).toLocalFile().toStdString();
    return url;
}
}  // namespace

fnd::Ref<UIDocumentInteractionController>
UIDocumentInteractionController::interactionControllerWithURL(const std::string& url) {
    auto c = fnd::make<UIDocumentInteractionController>();
    c->m_url = url;
    return c;
}

std::string UIDocumentInteractionController::name() const {
    return std::filesystem::path(localPath(m_url)).filename().string();
}

std::string UIDocumentInteractionController::UTI() const {
    return QMimeDatabase()
        .mimeTypeForFile(QString::fromStdString(localPath(m_url)))
        .name()
        .toStdString();
}

bool UIDocumentInteractionController::presentOpenInMenuFromRectInViewAnimated(CGRect rect,
                                                                              UIView* view,
                                                                              bool animated) {
    if (!uik::ExternalOpener::shared().accepts(m_url) || !view || !view->window()) return false;
    auto menu = fnd::make<UIViewController>();
    menu->init();
    menu->setPreferredContentSize(kMenuSize);
    auto row = UIButton::buttonWithType(UIButtonTypeSystem);
    row->setFrame({{0, 0}, kMenuSize});
    std::string title = NSLocalizedString("open_in_default_app");
    if (title == "open_in_default_app") title = "Open with default application";
    row->setTitleForState(title, UIControlStateNormal);
    row->addActionForControlEvents(
        [weak = fnd::Weak<UIDocumentInteractionController>(this)](UIControl*) {
            if (auto me = weak.lock()) me->openChosen();
        },
        UIControlEventTouchUpInside);
    menu->view()->addSubview(row.get());
    m_popover = fnd::make<UIPopoverController>();
    m_popover->initWithContentViewController(menu.get());
    m_popover->setDelegate(this);
    m_popover->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        rect, view, UIPopoverArrowDirectionAny, animated);
    return true;
}

void UIDocumentInteractionController::openChosen() {
    fnd::Ref<UIDocumentInteractionController> keep(this);
    uik::ExternalOpener::shared().openFile(
        m_url, [weak = fnd::Weak<UIDocumentInteractionController>(this)](
                   uik::ExternalOpener::FileOutcome outcome) {
            auto me = weak.lock();
            if (!me || outcome != uik::ExternalOpener::FileOutcome::kNoHandler) return;
            if (me->m_delegate)
                me->m_delegate->documentInteractionControllerFoundNoApplication(me.get());
        });
    dismissMenuAnimated(false);
    if (m_delegate) m_delegate->documentInteractionControllerDidDismissOpenInMenu(this);
}

void UIDocumentInteractionController::dismissMenuAnimated(bool animated) {
    if (m_popover) m_popover->dismissPopoverAnimated(animated);
}

void UIDocumentInteractionController::popoverControllerDidDismissPopover(UIPopoverController*) {
    if (m_delegate) m_delegate->documentInteractionControllerDidDismissOpenInMenu(this);
}
