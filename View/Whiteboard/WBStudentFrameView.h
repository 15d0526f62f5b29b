// WBStudentFrameView: the student role's whiteboard screen. It shows the co-draw canvas (the
// teacher's shared board, on which the student draws while made an operator) or the
// demonstration canvas, under a title bar with the state text and a save-to-photos button;
// left of the co-draw canvas a vertical toolbar stands while the student may draw. It applies
// the client's notification codes, the teacher's command records and the client notices, and
// sends the student's own packets through the registered client.
//
// Made and kept by WBFrameClient for the life of the process. The tool popups live as long as
// the frame and show on the console's overlay host. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/ColorPickerDlg.h"
#include "Library/LibWhiteboard/WhiteboardClientRecords.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UIKit/Containers/UIScrollView.h"
#include "View/Whiteboard/MenuContentView.h"
#include "View/Whiteboard/PopMenuView.h"
#include "View/Whiteboard/SbCanvas.h"
#include "View/Whiteboard/WBColorSelectView.h"
#include "View/Whiteboard/WBInsertPicView.h"
#include "View/Whiteboard/WbDrawToolBar.h"
#include "View/Whiteboard/WbToolMenus.h"
#include "View/Whiteboard/WidthSelectView.h"

// ORVSB_CMD_SHARE_STATE: the five share values, in the order command 11 carries them.
struct ORVSB_CMD_SHARE_STATE {
    int32_t bShare = 0;
    int32_t bLocked = 0;
    int32_t bEnableChangeBk = 0;
    int32_t bDisName = 0;
    int32_t bDisIcon = 0;
};

class WBStudentFrameView : public UIView,
                           public CanvasDelegate,
                           public wbDrawToolBarDelegate,
                           public popMenuViewDelegate,
                           public menuContentViewDelegate,
                           public widthSelectButtonClick,
                           public WBColorSelectDelegate,
                           public CPopupViewDelegate,
                           public UIImagePickerDelegate {
public:
    static constexpr int kDemoCanvasId = 5;
    static constexpr const char* kNoticeName = "WhiteboardClientNotice";
    static constexpr const char* kNoticeKey = "naticeNoticeInfo";
    enum NoticeType : int {
        kNoticeShare = 15,
        kNoticeWait = 16,
        kNoticeTip = 17,
        kNoticeThumb = 18
    };
    enum ShownCanvas : int { kShowCodraw = 0, kShowDemo = 1 };
    enum ClearAnswer : int { kClearNo = 0, kClearYes = 1 };

    ~WBStudentFrameView() override;
    UIView* initWithFrame(CGRect frame) override;

    void setLocalInterface(uint32_t address);
    void reset();
    SbCanvas* getCordrawCanvas() const { return m_pCodrawCanvas.get(); }
    SbCanvas* demoCanvas() const { return m_pDemoCanvas.get(); }
    void setCanvasDraw(bool share) { m_pCodrawCanvas->startShare(share); }

    void nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer);
    void nativeNotice(NSNotification* notice);
    void processRecvCommand(std::span<const uint8_t> record);
    void shareCanvas(int value);
    void setShowType(int type);
    void showTipActiveName(int type, const std::string& name);
    void setShowWaittingViewWaitType(bool show, int waitType);
    void showAppNotification(const std::string& text);
    void savePicButtonClicked(NSObject* sender);
    void showDrawToolbar(bool show);
    void dismissAllDlg();
    void restoreShoardStates();
    void resetShareBoardParams();

    // CanvasDelegate, for both canvases.
    void SendDataSize(const uint8_t* data, size_t size) override;
    void SendCommandSize(const uint8_t* data, size_t size) override;
    void canvasHasReady(int canvasId) override;
    int saveCanvasWithRcordForeImageBkImage(int record, UIImage* fore, UIImage* back) override;
    void resetGlobalPacketNo() override;
    void restore2NormalPen() override;

    // The tools' widgets.
    void toolbarButtonSelected(UIButton* button) override;
    void menuContentViewItemSelectedWidthTag(menuContentView* list, int tag) override;
    void popMenuViewDismiss(popMenuView* popup) override;
    void widthSelectedWidthRow(int width, int row) override;
    void colorSelected(UIColor* color) override;
    void imageSelected(UIImage* image) override;
    void cPopupViewClickedItemAtIndex(CPopupView* dialog, NSInteger index) override;
    void dismissByTouch(CPopupView* dialog) override;

    // The tool operations and the returns to the previous tool.
    void brushViewItemSelected(int index);
    void shapeItemSelected(int type);
    void eraseItemSelected(int width);
    void insertViewItemSelected(int index);
    void moreItemSelected(int index);
    void showSysPicturePickerDlg();
    void showMoreColorPickerDlg();
    void restore2LastState(int type);
    void restore2OldDrawType(int type);

    // Read by tests.
    const ORVSB_CMD_SHARE_STATE& shareState() const { return m_shareState; }
    bool isToolbarVisible() const { return m_bToolbarVisiable; }
    bool isSharing() const { return m_bShare; }
    int showType() const { return m_nShowType; }
    int shownCanvas() const { return m_nShowCanvasType; }
    bool resetsFinishNo() const { return m_bResetFinishNo; }
    int drawType() const { return mDrawType; }
    int drawWidth() const { return mDrawWidth; }
    UIColor* drawColor() const { return mDrawColor.get(); }
    const std::string& titleText() const { return mTitleLabel->text(); }
    UIView* titleBar() const { return m_pTitleView.get(); }
    UIView* contentArea() const { return m_pContentView.get(); }
    UIScrollView* toolBarStrip() const { return mScrollToolBar.get(); }
    wbDrawToolBar* toolBar() const { return mDrawToolBar.get(); }
    UIButton* saveButton() const { return mSaveButton.get(); }
    UIView* waitingCover() const { return mWaittingView.get(); }
    popMenuView* popupForTag(int tag) const;
    menuContentView* brushList() const { return mBrushContentView.get(); }
    menuContentView* shapeList() const { return mShapeContentView.get(); }
    menuContentView* eraseList() const { return mEraseContentView.get(); }
    menuContentView* insertList() const { return mInsertContentView.get(); }
    menuContentView* moreList() const { return mMoreContentView.get(); }
    menuContentView* lastCheckedList() const { return mLastItemCheckedContentView; }
    WidthSelectView* widthList() const { return mWidthSelectView.get(); }
    WBColorSelectView* palette() const { return mColorSelectView.get(); }
    CPopupView* clearDialog() const { return mPopupClearTip.get(); }
    popMenuView* picturePopup() const { return mPopupImagePickerView.get(); }
    WBInsertPicMoreView* pictureChooser() const { return mWBInsertPicMoreView.get(); }
    ColorPickerDlg* colourChooser() const { return mColorMoreDlg.get(); }

    void layoutSubviews() override;

private:
    void buildTitleBar();
    void buildContent();
    void layoutCanvases();
    void buildTools();
    void buildClearDialog();
    fnd::Ref<popMenuView> makePopup(int tag, fnd::Ref<UIView> content, int arrow);
    void openPopup(popMenuView* popup, UIButton* button);
    void closeAllPopups();
    void leaveCanvasModes();
    void showWidths(const int* widths, int selected);
    // Marks item `tag` in `own` and clears the marks of the other tool menus.
    void markToolItem(menuContentView* own, int tag);
    void pickFromMenu(menuContentView* list, int tag);
    void refreshStateTitle();
    void setTitleState(const std::string& state);
    void toastAndNotify(const std::string& text);
    void imageSaved(UIImage* image, NSError* error, void* context);
    void setToolbarHidden();
    void canvasNotReady(int canvasId);

    fnd::Ref<SbCanvas> m_pCodrawCanvas;
    fnd::Ref<SbCanvas> m_pDemoCanvas;
    fnd::Ref<UIView> m_pTitleView;
    fnd::Ref<UIView> m_pContentView;
    fnd::Ref<UIScrollView> mScrollToolBar;
    fnd::Ref<wbDrawToolBar> mDrawToolBar;
    fnd::Ref<UILabel> mTitleLabel;
    fnd::Ref<UIButton> mSaveButton;
    fnd::Ref<UIView> mWaittingView;
    ORVSB_CMD_SHARE_STATE m_shareState;
    bool m_bToolbarVisiable = false;
    bool m_bShare = false;
    int m_nShowType = 0;
    bool m_bResetFinishNo = false;
    int m_nShowCanvasType = kShowCodraw;
    int mDrawType = 17;
    fnd::Ref<UIColor> mDrawColor = UIColor::redColor();
    int mDrawWidth = 4;

    fnd::Ref<popMenuView> mPopupBrushView;
    fnd::Ref<menuContentView> mBrushContentView;
    fnd::Ref<popMenuView> mPopupShapeView;
    fnd::Ref<menuContentView> mShapeContentView;
    fnd::Ref<popMenuView> mPopupEraseView;
    fnd::Ref<menuContentView> mEraseContentView;
    fnd::Ref<popMenuView> mPopupInsertView;
    fnd::Ref<menuContentView> mInsertContentView;
    fnd::Ref<popMenuView> mPopupMoreView;
    fnd::Ref<menuContentView> mMoreContentView;
    fnd::Ref<popMenuView> mPopupWidthView;
    fnd::Ref<WidthSelectView> mWidthSelectView;
    fnd::Ref<popMenuView> mPopupColorView;
    fnd::Ref<WBColorSelectView> mColorSelectView;
    menuContentView* mLastItemCheckedContentView = nullptr;
    std::optional<wbtools::ToolFamilies> mToolFamilies;  // once the menus are made
    fnd::Ref<CPopupView> mPopupClearTip;
    fnd::Ref<popMenuView> mPopupImagePickerView;
    fnd::Ref<WBInsertPicView> mInsertPicView;
    fnd::Ref<WBInsertPicMoreView> mWBInsertPicMoreView;
    fnd::Ref<ColorPickerDlg> mColorMoreDlg;
};
