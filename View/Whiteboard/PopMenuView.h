// popMenuView: the whiteboard tools' popup. It floats on one shared parent view over a
// transparent touch catcher as large as that parent; a touch going down outside it or Escape
// closes it and tells the dismiss delegate. A touch over the owner's pass-through view is not
// caught: it goes on to that view, whose owner closes the popup as it sees fit. It shows its
// content on a stretched background image (direction 0) or on a drawn gradient body with an
// arrow on the side its direction names. Main thread only.
#pragma once

#include "Platform/UIKit/UIKit.h"

class popMenuView;

class popMenuViewDelegate {
public:
    virtual ~popMenuViewDelegate() = default;
    virtual void popMenuViewDismiss(popMenuView* view) = 0;
};

class popMenuView : public UIView {
public:
    enum ArrowDirection : int { kNoArrow = 0, kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

    UIView* initWithFrame(CGRect frame) override;

    // The one parent every popup is shown on; held strongly.
    static void setSuperView(fnd::Ref<UIView> parent);
    static UIView* getSuperView();

    void setContentView(fnd::Ref<UIView> view);  // placed at the margin with its own size
    void setContentViewNoSize(fnd::Ref<UIView> view);
    UIView* contentView() const { return mContentView.get(); }
    void setBkImage(fnd::Ref<UIImage> image) { bkImage = std::move(image); }
    void setBkImageInSetLeftTopRightBottom(int left, int top, int right, int bottom);
    // The frame size the caller gives the popup around its content.
    CGSize getAdaptSize() const;

    void show();
    // Closes without telling the dismiss delegate.
    void dismiss();

    void setArrowDirection(int direction) { _arrowDirection = direction; }
    int arrowDirection() const { return _arrowDirection; }
    void setDismissDelegate(popMenuViewDelegate* delegate) { dismissDelegate = delegate; }
    void setPassthroughView(UIView* view);
    UIButton* touchCatcher() const { return touchButton.get(); }

    void drawRect(CGRect dirty) override;
    // Escape does what a touch outside does.
    bool accessibilityPerformEscape() override;

private:
    void touchButtonPressed();
    static void drawBackgroundInContext(CGRect r, int direction, CGContext* c);

    fnd::Ref<UIButton> touchButton;
    int nContentMargin = 2;
    int nBkImageLeftInset = 0, nBkImageTopInset = 0, nBkImageRightInset = 0,
        nBkImageBottomInset = 0;
    fnd::Ref<UIImage> bkImage;
    fnd::Ref<UIView> mContentView;
    int _arrowDirection = kNoArrow;
    popMenuViewDelegate* dismissDelegate = nullptr;
};
