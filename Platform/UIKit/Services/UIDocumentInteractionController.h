// UIDocumentInteractionController: "open in" for a received or downloaded file. The menu is a
// popover with one row, "Open with default application", which hands the file to the external
// opener; when no application of the desktop takes it, the delegate hears so. The caller keeps
// the controller while the menu shows. Main thread only.
#pragma once

#include "Platform/UIKit/Controllers/UIPopoverController.h"

class UIDocumentInteractionController;

class UIDocumentInteractionControllerDelegate {
public:
    virtual ~UIDocumentInteractionControllerDelegate() = default;
    virtual void documentInteractionControllerDidDismissOpenInMenu(
        UIDocumentInteractionController*) {}
    // The chosen file found no application to open it.
    virtual void documentInteractionControllerFoundNoApplication(UIDocumentInteractionController*) {
    }
};

class UIDocumentInteractionController : public NSObject, public UIPopoverControllerDelegate {
public:
    static fnd::Ref<UIDocumentInteractionController> interactionControllerWithURL(
        const std::string& url);
    const std::string& URL() const { return m_url; }
    void setURL(const std::string& url) { m_url = url; }
    std::string name() const;
    // The file's type name from the MIME database ("image/png").
    std::string UTI() const;
    template <class T>
    void setDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIDocumentInteractionControllerDelegate>(d);
    }
    // YES when the opener accepts the file; the menu shows only then.
    bool presentOpenInMenuFromRectInViewAnimated(CGRect rect, UIView* view, bool animated);
    void dismissMenuAnimated(bool animated);
    bool isMenuVisible() const { return m_popover && m_popover->isPopoverVisible(); }

    void popoverControllerDidDismissPopover(UIPopoverController*) override;

private:
    void openChosen();
    std::string m_url;
    fnd::WeakProtocol<UIDocumentInteractionControllerDelegate> m_delegate;
    fnd::Ref<UIPopoverController> m_popover;
};
