// ManualView: the teacher's manual of the current language folder ("manual/teacher.htm") in a
// popup with a Close button that also closes on a touch outside. The page is read as UTF-8,
// so localised manuals show; a missing or malformed page leaves the view empty. Main thread
// only.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"
#include "Platform/UIKit/Controls/UIWebView.h"

class ManualView : public CPopupView {
public:
    static constexpr CGSize kTabletSize{950, 650};

    UIView* initWithFrame(CGRect frame) override;
    // Close: tells the delegate, then closes.
    void clickedItem(NSInteger index) override;
    // Loads the manual below `languageFolder` (the current language's when empty).
    void loadManual(const std::string& languageFolder = {});
    UIWebView* webView() const { return m_webView.get(); }
    // Whether the last load found a readable page.
    bool hasPage() const { return m_hasPage; }

private:
    fnd::Ref<UIWebView> m_webView;
    bool m_hasPage = false;
};
