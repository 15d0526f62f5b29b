// AnswersheetView: the frame of the student's answer-sheet screen. A top bar whose controls
// follow the screen's mode (normal, testing, handwriting, camera, result), below it the split
// view with one or two content views, or one full-area view for handwriting; the submit
// button asks for confirmation first. It holds no quiz logic: its owner says what to show and
// hears the buttons through its delegate. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseButton.h"
#include "Library/LibOcCustom/BaseViews.h"
#include "View/AnswerSheet/SplitView.h"

class AnswerSheetTopBarButtonDelegate {
public:
    virtual ~AnswerSheetTopBarButtonDelegate() = default;
    virtual void onSubmitClick() = 0;
    virtual void onCloseClick() = 0;
    virtual void onHandWrittingDone() = 0;
    virtual void onHandWrittingCancel() = 0;
    virtual void onCameraDone() = 0;
    virtual void onCameraCancel() = 0;
};

class AnswersheetView : public UIView, public UIAlertViewDelegate {
public:
    enum ButtonTag : NSInteger {
        kSubmitTag = 1001,
        kHandWrittingDoneTag = 1002,
        kHandWrittingCancelTag = 1003,
        kCloseTag = 1004,
        kCameraDoneTag = 1005,
        kCameraCancelTag = 1006,
    };
    static constexpr NSInteger kConfirmSubmitIndex = 1;

    ~AnswersheetView() override;
    UIView* initWithFrame(CGRect frame) override;
    fnd::Ref<BaseView> createTopBar();
    void show() {}
    void dismiss() { removeFromSuperview(); }

    void addContentView(UIView* view);
    void addContentViewsAndThe(UIView* left, UIView* right);
    void removeContentView();
    void addHandWrittingView(UIView* view);
    void removeHandwrittingView();

    void setTopBarNormal();
    void setTopBarTesting();
    void setTopBarHandwritting();
    void setTopBarCamera();
    void setTopBarResult();
    void setTitleWith(const std::string& title);
    void setTimeWith(const std::string& time);
    void setScoreWith(int score);

    void buttonClicked(NSObject* sender);
    void alertViewClickedButtonAtIndex(UIAlertView* alert, NSInteger index) override;

    template <class T>
    void setAsTopBarButtonDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<AnswerSheetTopBarButtonDelegate>(d);
    }
    AnswerSheetTopBarButtonDelegate* asTopBarButtonDelegate() const { return m_delegate.get(); }

    static CGFloat topBarHeight();
    SplitView* splitView() const { return m_splitView.get(); }
    BaseView* contentView() const { return m_contentView.get(); }
    UIAlertView* alertView() const { return m_alertView.get(); }
    BaseButton* button(NSInteger tag) const;
    BaseLabel* timeLabel() const { return m_textLeftTime.get(); }
    BaseLabel* titleLabel() const { return m_textTitle.get(); }
    BaseLabel* scoreLabel() const { return m_textScore.get(); }
    BaseImageView* clockImage() const { return m_imgClock.get(); }

private:
    static constexpr CGFloat kPadBarHeight = 54, kPhoneBarHeight = 40;
    static constexpr CGFloat kButtonHeight = 46, kEdge = 20, kClockWidth = 32, kTitleMaxWidth = 600;
    static constexpr CGFloat kTextPadding = 30, kScorePadding = 20;
    static constexpr CGFloat kTimeFontSize = 18, kTitleFontSize = 26, kScoreFontSize = 18;

    static std::string scoreText(int score);
    struct Shown {
        bool submit, handwritting, camera, close, time, score;
    };
    void showTopBar(const Shown& shown);

    fnd::Ref<BaseButton> m_btnSubmit, m_btnHWDone, m_btnHWCancel, m_btnCameraDone,
        m_btnCameraCancel, m_btnClose;
    fnd::Ref<BaseLabel> m_textLeftTime, m_textTitle, m_textScore;
    fnd::Ref<BaseImageView> m_imgClock;
    fnd::Ref<BaseView> m_contentView;
    fnd::Ref<UIView> m_singleView;
    fnd::Ref<SplitView> m_splitView;
    fnd::Ref<UIView> m_addedListView, m_addedQuizView;
    fnd::Ref<UIAlertView> m_alertView;
    fnd::WeakProtocol<AnswerSheetTopBarButtonDelegate> m_delegate;
};
