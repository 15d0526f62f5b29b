// AboutView: the about box: what the console is for, the version of the application bundle,
// its producer, its web site (when there is one), where the manual is, and a legal warning, in
// a popup with a Close button that also closes on a touch outside. Main thread.
#pragma once

#include "Library/LibOcCustom/CPopupView.h"

class AboutView : public CPopupView {
public:
    static constexpr CGSize kTabletSize{610, 450};

    UIView* initWithFrame(CGRect frame) override;
    // Close: tells the delegate, then closes.
    void clickedItem(NSInteger index) override;

    BaseLabel* versionLabel() const { return m_version.get(); }
    BaseLabel* producerLabel() const { return m_producer.get(); }
    BaseLabel* websiteLabel() const { return m_website.get(); }
    BaseTextView* warningView() const { return m_warning.get(); }
    BaseTextView* descriptionView() const { return m_description.get(); }

private:
    fnd::Ref<BaseLabel> m_version, m_producer, m_website;
    fnd::Ref<BaseTextView> m_description, m_warning;
};
