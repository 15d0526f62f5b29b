// wbDrawFrame: the teacher's drawing frame: one canvas, the toolbar in a sideways scrolling
// strip along the bottom, the eight tool popups, the clear dialog, the history browser and the
// saving of the page on the board as a picture (Save As). Its Insert menu places text or a
// picture chosen from the teacher's documents.
// It turns the choices into canvas settings and whole-canvas actions and passes the share,
// co-draw, individual-drawing and stop-comment requests on to its two delegates.
// Its menus answer as one menu bar: one open at a time, a second press on a button closes its
// menu, and a touch anywhere on the frame closes the open one and does what it does there (a
// stroke on the board draws).
//
// Made by the board page (type 0) or the comment page (type 1), which own it. The popups live
// as long as the frame and are shown on the console's overlay host. Main thread only.
#pragma once

#include <array>
#include <optional>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/ColorPickerDlg.h"
#include "Library/LibTeacherFrame/TeacherDocuments.h"
#include "View/LoginView/ClassModelChooser.h"
#include "View/Whiteboard/MenuContentView.h"
#include "View/Whiteboard/PagePictureExport.h"
#include "View/Whiteboard/PopMenuView.h"
#include "View/Whiteboard/SbCanvas.h"
#include "View/Whiteboard/WBColorSelectView.h"
#include "View/Whiteboard/WBHistoryView.h"
#include "View/Whiteboard/WbDrawToolBar.h"
#include "View/Whiteboard/WbToolMenus.h"
#include "View/Whiteboard/WidthSelectView.h"

// The teacher whiteboard view: each request is optional.
class WbCodrawDelegate {
public:
    virtual ~WbCodrawDelegate() = default;
    virtual bool startShare() { return false; }
    virtual void stopShare() {}
    virtual void startCollaboration() {}
    virtual void startDrawIndividually() {}
};

// The comment page, told when the teacher ends the comment.
class wbCommentDelegate {
public:
    virtual ~wbCommentDelegate() = default;
    virtual void stopComment() {}
};

class wbDrawFrame : public UIView,
                    public wbDrawToolBarDelegate,
                    public popMenuViewDelegate,
                    public menuContentViewDelegate,
                    public widthSelectButtonClick,
                    public WBColorSelectDelegate,
                    public CPopupViewDelegate,
                    public WBHistoryViewDelegate,
                    public ClassModelChooserDelegate,
                    public UIGestureRecognizerDelegate {
public:
    enum ClearAnswer : int { kCancel = 0, kOk = 1 };
    static constexpr CGSize kClearDialogSize{600, 200};

    // The history browser keeps the pages of the teacher's history folder.
    wbDrawFrame* initWithFrameType(CGRect frame, int type);

    SbCanvas* getCanvas() const { return mCanvasView.get(); }
    void layoutSubviews() override;
    WBHistoryHelper* getHistoryHelper() const { return mpHistoryView->getHistoryHelper(); }
    void setShareState(bool share);
    void updateCollaborationState(bool on);
    void setDraw(bool canDraw);
    void restoreInitState();

    void setCodrawStuDelegate(fnd::WeakProtocol<WbCodrawDelegate> d) { codrawStuDelegate = d; }
    WbCodrawDelegate* getCodrawStuDelegate() const { return codrawStuDelegate.get(); }
    // Where the picture chooser looks; until given, the signed-in teacher's documents.
    void setDocuments(TeacherDocuments documents) { mDocuments = std::move(documents); }
    void setCommentDelegate(fnd::WeakProtocol<wbCommentDelegate> d) { commentDelegate = d; }
    wbCommentDelegate* getCommentDelegate() const { return commentDelegate.get(); }

    // From the frame's parts.
    void toolbarButtonSelected(UIButton* button) override;
    void menuContentViewItemSelectedWidthTag(menuContentView* list, int tag) override;
    void widthSelectedWidthRow(int width, int row) override;
    void colorSelected(UIColor* color) override;
    void popMenuViewDismiss(popMenuView* popup) override;
    void cPopupViewClickedItemAtIndex(CPopupView* dialog, NSInteger index) override;
    void applyCanvasWithRecordCanvas(int record, const CANVAS_INFO& canvas) override;
    // The picture chooser's file: placed on the board, or the teacher is told it cannot be.
    void selectedFile(const std::string& path) override;
    // Each touch going down on the frame closes the open menu, but for a press on its own
    // button, which closes it when released; the touch goes on.
    std::optional<bool> gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                            UITouch* touch) override;

    // One popup's items each; the pen strip reports to brushViewItemSelected too.
    void brushViewItemSelected(int tag);
    void shapeItemSelected(int tag);
    void eraseItemSelected(int tag);
    void insertViewItemSelected(int tag);
    void moreItemSelected(int tag);
    void shareItemsSelected(int tag);

    // Read by the owners' tests.
    wbDrawToolBar* toolBar() const { return mDrawToolBar.get(); }
    UIScrollView* toolBarStrip() const { return mScrollToolBar.get(); }
    // The popup opened by the toolbar button of that tag; none for other tags.
    popMenuView* popupForTag(int tag) const;
    menuContentView* brushList() const { return mBrushContentView.get(); }
    menuContentView* shapeList() const { return mShapeContentView.get(); }
    menuContentView* eraseList() const { return mEraseContentView.get(); }
    menuContentView* insertList() const { return mInsertContentView.get(); }
    menuContentView* shareList() const { return mShareContentView.get(); }
    menuContentView* moreList() const { return mMoreContentView.get(); }
    menuContentView* lastCheckedList() const { return mLastItemCheckedContentView; }
    WidthSelectView* widthList() const { return mWidthSelectView.get(); }
    WBColorSelectView* palette() const { return mColorSelectView.get(); }
    // The colour wheel of the palette's More colours; made when first asked for.
    ColorPickerDlg* colourChooser() const { return mColourChooser.get(); }
    // The Insert menu's picture chooser; made anew each time it is opened.
    ClassModelChooser* pictureChooser() const { return mPictureChooser.get(); }
    WBHistoryView* historyView() const { return mpHistoryView.get(); }
    CPopupView* clearDialog() const { return mPopupClearTip.get(); }
    PagePictureExport* pictureExport() const { return mPictureExport.get(); }
    bool isSharing() const { return mbShare; }
    bool canDraw() const { return mbCanDraw; }
    // Shown over the canvas's corner while the board is shared.
    UILabel* shareSign() const { return mShareSign.get(); }

private:
    void relayoutSubViews();
    void createPopups();
    fnd::Ref<popMenuView> makePopup(int tag, fnd::Ref<UIView> content);
    void createClearDialog();
    // The palette's More colours: the colour wheel in place of the palette.
    void showColourChooser();
    void showPictureChooser();
    // The page on the board, as the teacher sees it, to a picture where the teacher chooses.
    void saveBoardAsPicture();
    void openPopup(popMenuView* popup, UIView* list, UIButton* button);
    // Closes every open menu but the one whose button holds `pressed`.
    void closeMenusBeside(const UIView* pressed);
    // Puts the open popup over its button again, where the button is now.
    void placePopup(popMenuView* popup, UIButton* button);
    // Turns colour picking and canvas dragging off before a tool is chosen.
    void leaveCanvasModes();
    // A tool family's button: its last item becomes the tool, so the next drag draws with it
    // even when it only closes the family's popup.
    void takeUpFamily(int buttonTag);
    void showWidths(const std::array<int, 4>& widths, int selected);
    // Marks item `tag` of `list` alone and names `list` as the one showing the tool in use.
    void checkItemNamingList(menuContentView* list, int tag);
    static void checkItemOnly(menuContentView* list, int tag);

    fnd::Ref<SbCanvas> mCanvasView;
    fnd::Ref<wbDrawToolBar> mDrawToolBar;
    fnd::Ref<UIScrollView> mScrollToolBar;
    fnd::Ref<UILabel> mShareSign;
    fnd::Ref<popMenuView> mPopupBrushView;
    fnd::Ref<menuContentView> mBrushContentView;
    fnd::Ref<popMenuView> mPopupShapeView;
    fnd::Ref<menuContentView> mShapeContentView;
    fnd::Ref<popMenuView> mPopupEraseView;
    fnd::Ref<menuContentView> mEraseContentView;
    fnd::Ref<popMenuView> mPopupInsertView;
    fnd::Ref<menuContentView> mInsertContentView;
    fnd::Ref<popMenuView> mPopupWidthView;
    // The popup last opened and its button: a size change moves it along with the bar.
    fnd::Weak<popMenuView> mOpenPopup;
    fnd::Weak<UIButton> mOpenPopupButton;
    fnd::Ref<WidthSelectView> mWidthSelectView;
    fnd::Ref<popMenuView> mPopupColorView;
    fnd::Ref<WBColorSelectView> mColorSelectView;
    fnd::Ref<ColorPickerDlg> mColourChooser;
    fnd::Ref<ClassModelChooser> mPictureChooser;
    std::optional<TeacherDocuments> mDocuments;
    fnd::Ref<popMenuView> mPopupShareView;
    fnd::Ref<menuContentView> mShareContentView;
    fnd::Ref<popMenuView> mPopupMoreView;
    fnd::Ref<menuContentView> mMoreContentView;
    menuContentView* mLastItemCheckedContentView = nullptr;
    fnd::Ref<WBHistoryView> mpHistoryView;
    fnd::Ref<CPopupView> mPopupClearTip;
    fnd::Ref<PagePictureExport> mPictureExport = fnd::make<PagePictureExport>();
    bool mbShare = false;
    bool mbCanDraw = true;
    // The item each tool family last drew with; its toolbar button takes it up again at once.
    std::optional<wbtools::ToolFamilies> mToolFamilies;  // once the menus are made
    CGRect rcHistoryFrame{};
    int mnType = wbDrawToolBar::kSharedBoard;
    fnd::WeakProtocol<WbCodrawDelegate> codrawStuDelegate;
    fnd::WeakProtocol<wbCommentDelegate> commentDelegate;
};
