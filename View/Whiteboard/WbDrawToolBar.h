// wbDrawToolBar: the tool buttons of a drawing frame, a row for the shared and comment
// boards, a column for the student-role frame. Each button shows an icon over a short title
// and is reported to the delegate when released; the toolbar marks the tool in use and the
// button whose popup is open. Buttons are made once. Main thread only.
#pragma once

#include <vector>

#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/WBToolbarButtons.h"

class wbDrawToolBarDelegate {
public:
    virtual ~wbDrawToolBarDelegate() = default;
    virtual void toolbarButtonSelected(UIButton* button) = 0;
};

class wbToolBarButtonState : public NSObject {
public:
    int buttonTag = 0;
    bool bCorrespondingPopmenuShow = false;
    bool bCorrespondingItemChecked = false;
    CGSize buttonSize{};
    fnd::Ref<UIView> toolBarButton;
};

class wbDrawToolBar : public UIView {
public:
    enum Type : int { kSharedBoard = 0, kCommentBoard = 1, kVertical = 2 };
    enum Tag : int {
        kGallery = 0,
        kNew,
        kSaveAs,
        kDraw,
        kShape,
        kWidth,
        kColor,
        kErase,
        kInsert,
        kMore,
        kCollaboration,
        kSeparator = 12,
        kStopComment
    };
    static constexpr int kVerticalWidth = 60;

    UIView* initWithFrameToolbarType(CGRect frame, int type);

    int getToolBarWidth() const;
    int getToolBarHeight() const;
    void setCorrespondingItemChecked(int tag);
    void setButtonPopMenuShowWidthTag(bool show, int tag);
    void resetButtonPopMenuShow();

    WBWidthButton* mWidthButton() const { return m_widthButton.get(); }
    WBColorButton* mColorButton() const { return m_colorButton.get(); }
    void setToolBarDelegate(wbDrawToolBarDelegate* d) { toolBarDelegate = d; }
    const std::vector<fnd::Ref<wbToolBarButtonState>>& states() const { return mArrayButtonState; }
    int margin() const { return mnMargin; }

    void layoutSubviews() override;

private:
    void initToolBarButtons();
    void createToolBarButtonImageWidthTag(const std::string& titleKey, const std::string& icon,
                                          int tag);
    void addDrawnButton(fnd::Ref<UIButton> button, const std::string& titleKey, int tag);
    void addSeparator();
    void appendButton(fnd::Ref<UIButton> button, int tag);
    CGSize setCustomButton(UIButton* button, CGSize image);
    void updateButtonsState();
    void toolBarButtonClicked(NSObject* sender);

    int mToolBarType = kSharedBoard;
    int mnButtonInset = 1;
    int mnMargin = 0;
    std::vector<fnd::Ref<wbToolBarButtonState>> mArrayButtonState;
    fnd::Ref<WBWidthButton> m_widthButton;
    fnd::Ref<WBColorButton> m_colorButton;
    wbDrawToolBarDelegate* toolBarDelegate = nullptr;
};
