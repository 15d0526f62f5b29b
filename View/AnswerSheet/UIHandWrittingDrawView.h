// The screen on which a handwriting answer is drawn: a column of seven tools (pen, colour,
// width, eraser, picture, camera, clear) beside an 800 × 600 canvas or the camera's preview.
// The tool popups are popovers on a tablet and the whiteboard's popup menus on a phone.
// Confirming saves the canvas as a new PNG and hands its path to the owner; a save that fails
// keeps the previous answer and tells the student. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Library/LibOcCustom/BaseViews.h"
#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIImagePicker.h"
#include "Platform/UIKit/Controllers/UIPopoverController.h"
#include "View/AnswerSheet/CaptureSessionManager.h"
#include "View/AnswerSheet/InsertPicMoreView.h"
#include "View/AnswerSheet/UICanvas.h"
#include "View/AnswerSheet/UIColorMoreBtn.h"
#include "View/AnswerSheet/UIColorMoreCtrl.h"
#include "View/AnswerSheet/UILineWidthBtn.h"
#include "View/AnswerSheet/UILineWidthCtrl.h"
#include "View/AnswerSheet/UIPictureMoreCtrl.h"
#include "View/Whiteboard/PopMenuView.h"

class UIHandWrittingDrawViewDelegate {
public:
    virtual ~UIHandWrittingDrawViewDelegate() = default;
    virtual void onEditHandWrittingFinishAndAnswer(int32_t index, const std::string& path) = 0;
    virtual void onEditHandWrittingCancel() = 0;
    // The camera's preview is up: the owner shows the take-picture and cancel controls.
    virtual void onShowCamera() = 0;
};

class UIHandWrittingDrawView : public BaseView,
                               public CaptureSessionManagerDelegate,
                               public UIImagePickerDelegate,
                               public CPopupViewDelegate,
                               public popMenuViewDelegate {
public:
    enum Tool : NSInteger {
        kPen = 100,
        kColour = 101,
        kWidth = 102,
        kEraser = 103,
        kPicture = 104,
        kCamera = 105,
        kClear = 106,
    };
    static constexpr CGFloat kToolColumnWidth = 60;
    static constexpr CGSize kCanvasSize{800, 600};
    // Where confirmed answers are saved, under the documents folder.
    static constexpr const char* kAnswerFolder =
        "/Quiz/AnswerSheet/AnswerSheetTemp/QuizPaperImageTemp";

    UIView* initWithFrame(CGRect frame) override;
    template <class T>
    void setDelegate(T* d) {
        delegate = fnd::WeakProtocol<UIHandWrittingDrawViewDelegate>(d);
    }
    // A path without a readable image gives an empty background.
    void setQsIndexAndAnswer(int32_t index, const std::string& path);
    void clearCanvas();
    void onDoneClicked();
    void onCancelClicked() {}
    void onCameraDoneClicked() { captureCamera(); }
    void onCameraCancelClicked() { showCanvas(); }
    void dismissAllDlg();

    void didFinishedCapture(UIImage* image) override;
    void foucusStatus(bool) override {}
    void imageSelected(UIImage* image) override;
    void cPopupViewClickedItemAtIndex(CPopupView* popup, NSInteger index) override;
    void popMenuViewDismiss(popMenuView*) override {}

    // Read by tests.
    UICanvas* canvas() const { return m_pUICanvas.get(); }
    UIView* cameraView() const { return m_pCameraView.get(); }
    UIButton* toolButton(Tool tool) const;
    UIButton* finishButton() const { return mFinishOperareView.get(); }
    UIColorMoreBtn* colourFace() const { return m_pBtnColor2.get(); }
    UILineWidthBtn* widthFace() const { return m_pBtnLineWidth2.get(); }
    UIColorMoreCtrl* colourController() const { return m_pUIColorMoreCtrl.get(); }
    UILineWidthCtrl* widthController() const { return m_pUILineWidthCtrl.get(); }
    UIPictureMoreCtrl* pictureController() const { return m_pUIInsertPicCtrl.get(); }
    UIPopoverController* colourPopover() const { return m_pUIColorMorePopoverCtrl.get(); }
    UIPopoverController* widthPopover() const { return m_pUILinewidthPopoverCtrl.get(); }
    UIPopoverController* picturePopover() const { return m_pUIInsertPicPopoverCtrl.get(); }
    popMenuView* colourMenu() const { return m_pUIColorMorePop.get(); }
    popMenuView* widthMenu() const { return m_pUILinewidthPop.get(); }
    popMenuView* pictureMenu() const { return m_pUIInsertPicPop.get(); }
    CPopupView* clearConfirmation() const { return mPopupClearTip.get(); }
    InsertPicMoreView* photoLibrary() const { return mInsertPicMoreView.get(); }
    CaptureSessionManager* camera() const { return _CameraManager.get(); }
    const std::string& answer() const { return m_strAnswer; }

private:
    void initUI();
    fnd::Ref<UIView> makeToolColumn();
    fnd::Ref<UIButton> makeToolButton(Tool tool, const char* picture);
    void initFinishOperateView();
    void initClearPopupView();
    void makeToolControllers();
    void initPopovers();
    void evTouchUpInside(NSObject* sender);
    void evTouchDownInside(NSObject* sender);

    void onBtnPenClick();
    void onBtnEraserClick();
    void onBtnColorClick();
    void onBtnLineWidthClick();
    void onBtnInsertPicClick();
    void onBtnClearClick();
    void synColor(UIColor* colour);
    void synLineWidthWithIndex(int32_t index);
    void showColourPicker(CGSize size);
    void pictureChosen(UIImage* image);
    void showSysPicturePickerDlg();
    // A phone tool popup on the shared popup host, its middle level with the tool's.
    fnd::Ref<popMenuView> makeMenu(UIViewController* content);
    void placeMenu(popMenuView* menu, UIButton* tool, bool atBottom);
    void presentPopover(UIPopoverController* popover, UIButton* tool);

    void showFinishOperationView(CGPoint point);
    void hideFinishOperationView();

    void showCamera();
    void initCamera();
    void captureCamera();
    void showCanvas();
    void setToolsHidden(bool hidden);
    static fnd::Ref<UIImage> reSizeImageToSize(UIImage* image, CGSize size);
    // Renders the canvas to a new file; the path, or empty when it could not be written.
    std::string saveAnswerImage();

    fnd::Ref<UIView> m_pCanvasView;
    fnd::Ref<UICanvas> m_pUICanvas;
    fnd::Ref<UIView> m_pCameraView;
    fnd::Ref<UIView> m_pToolBar;
    fnd::Ref<UIButton> m_pBtnPen, m_pBtnColor, m_pBtnLineWidth, m_pBtnErase, m_pBtnSelPicture,
        m_pBtnCamera, m_pBtnClear;
    fnd::Ref<UIColorMoreBtn> m_pBtnColor2;
    fnd::Ref<UILineWidthBtn> m_pBtnLineWidth2;
    fnd::Ref<UIColorMoreCtrl> m_pUIColorMoreCtrl;
    fnd::Ref<UILineWidthCtrl> m_pUILineWidthCtrl;
    fnd::Ref<UIPictureMoreCtrl> m_pUIInsertPicCtrl;
    fnd::Ref<UIPopoverController> m_pUIColorMorePopoverCtrl, m_pUILinewidthPopoverCtrl,
        m_pUIInsertPicPopoverCtrl;
    fnd::Ref<popMenuView> m_pUIColorMorePop, m_pUILinewidthPop, m_pUIInsertPicPop;
    fnd::Ref<CaptureSessionManager> _CameraManager;
    int32_t m_qsIndex = 0;
    std::string m_strAnswer;
    fnd::Ref<InsertPicMoreView> mInsertPicMoreView;
    fnd::Ref<CPopupView> mPopupClearTip;
    fnd::Ref<UIButton> mFinishOperareView;
    fnd::WeakProtocol<UIHandWrittingDrawViewDelegate> delegate;
};
