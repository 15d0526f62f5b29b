// ListCell: one website of the website grid: its name and URL over a background image that
// marks it selected or not. The end of a touch that began on it flips the selection; a press
// of one second reports a long press. Both go to the grid, its delegate. Made with fnd::make,
// then initWithFrame. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"

class ListCell;

// Both optional: the defaults do nothing.
class ListCellProtocol {
public:
    virtual void cellSelected(ListCell*) {}
    virtual void longPressed(ListCell*) {}

protected:
    ~ListCellProtocol() = default;
};

class ListCell : public UIView {
public:
    static constexpr CGFloat kLabelInset = 10;
    static constexpr double kLongPressSeconds = 1.0;

    UIView* initWithFrame(CGRect frame) override;
    // A site without a name gives the URL the whole width after the inset.
    void setWebsiteNameWebsiteUrl(const std::string& name, const std::string& url);
    // Sets the flag and the background image.
    void setSelected(bool selected);

    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void longPressed(UIGestureRecognizer* recognizer);

    bool bSelected() const { return m_bSelected; }
    // The flag alone, not the image.
    void setBSelected(bool selected) { m_bSelected = selected; }
    UILabel* websiteNameLbl() const { return m_websiteNameLbl.get(); }
    UILabel* websiteUrlLbl() const { return m_websiteUrlLbl.get(); }
    UIImageView* bkImgView() const { return m_bkImgView.get(); }
    template <class T>
    void setDelegate(T* delegate) {
        m_delegate = fnd::WeakProtocol<ListCellProtocol>(delegate);
    }

private:
    fnd::Ref<UIImageView> m_bkImgView;
    fnd::Ref<UILabel> m_websiteNameLbl;
    fnd::Ref<UILabel> m_websiteUrlLbl;
    bool m_bSelected = false;
    fnd::WeakProtocol<ListCellProtocol> m_delegate;
};
