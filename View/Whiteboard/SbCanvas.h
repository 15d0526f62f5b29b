// SbCanvas: the view in which one whiteboard page is drawn and shown, on every whiteboard
// surface (the teacher's shared board, the detail and comment views, the student's co-draw and
// viewer canvases). It keeps the page's three layers (PageLayers), its size, scroll position
// and margins; hands received packets to its graph manager and redraws what they changed;
// applies the page-wide options (background picture or colour, foreground picture, whole
// canvas file, feedback bundle); and lets the shared board be stretched by eight handles.
//
// Owned by its whiteboard view, which sets its id and delegate and delivers each received
// packet with putFrame then flushDraw. Main thread only; the canvas's own lock guards the
// shape being drawn and the own-packet list, held only while they are touched.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <vector>

#include "Library/LibShGraphics/GraphManager.h"
#include "Library/LibWhiteboard/PacketInfo.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Core/UIView.h"
#include "View/Whiteboard/CanvasDelegate.h"
#include "View/Whiteboard/CanvasGeometry.h"
#include "View/Whiteboard/PageLayers.h"
#include "View/Whiteboard/TextFontSetView.h"
#include "View/Whiteboard/WBPreView.h"

class SbCanvas : public UIView, public GraphManagerDelegate, public TextFontSetViewDelegate {
public:
    static constexpr int kNoTool = 1;
    static constexpr int kRegionSelect = 44;

    SbCanvas();
    UIView* initWithFrame(CGRect frame) override;

    // Identity, permissions and the graph manager's settings.
    void setCanvasId(int id) { mnCanvasId = id; }
    int canvasId() const { return mnCanvasId; }
    void setCanvasDelegate(fnd::WeakProtocol<CanvasDelegate> delegate) { mpDelegate_ = delegate; }
    CanvasDelegate* mpDelegate() const { return mpDelegate_.get(); }
    void setLocalInterface(uint32_t address);
    void setDrawerName(const DrawerName& name) { mGraphManager.SetDrawerName(name); }
    void showDrawerName(bool show) { mGraphManager.ShowDrawerName(show); }
    void showDrawerIcon(bool show) { mGraphManager.ShowDrawerIcon(show); }
    void setFinishNo(uint32_t finishNo) { mGraphManager.SetFinishNo(finishNo); }
    bool isAllItemsFinished() const { return mGraphManager.IsAllItemsFinished(); }
    void setEnableDraw(bool enable) { mbEnable = enable; }
    void setCanShareAndCanStertch(bool share, bool stretch);
    void setShareState(bool sharing) { mbStartShare = sharing; }
    void setStretchType(int type) { mnStretchType = type; }
    bool isCanvasReady() const { return mbBkAndForeImgFormed; }
    int getType() const { return mnType; }
    int getOldType() const { return mnOldType; }
    int getShWidth() const { return mnWidth; }
    int getEraserWidth() const { return mnEraserWidth; }
    UIColor* getShcolor() const { return mColor.get(); }
    int brushWidth() const { return mnBrushWidth; }
    void setBrushWidth(int w) { mnBrushWidth = w; }
    int shapeWidth() const { return mnShapeWidth; }
    void setShapeWidth(int w) { mnShapeWidth = w; }
    int pencilWidth() const { return mnPencilWidth; }
    void setPencilWidth(int w) { mnPencilWidth = w; }
    int eraserWidth() const { return mnEraserWidth; }
    void setEraserWidth(int w) { mnEraserWidth = w; }

    // Page state, for the owner and for tests.
    wbcanvas::PageSize pageSize() const { return {mnCanvasWidth, mnCanvasHeight}; }
    wbcanvas::Offset scrollPosition() const { return {mnScrollPosX, mnScrollPosY}; }
    wbcanvas::Offset margins() const { return {mnCanvasMarginX, mnCanvasMarginY}; }
    const PageLayers& layers() const { return mLayers; }
    uint32_t commandNo() const { return mnCommandNo; }
    int stretchType() const { return mnStretchType; }
    bool isStretching() const { return mbStretchCanvas; }
    CGRect stretchFrame() const { return mrcStretchFrame; }
    bool hasDrawContent() const { return mbHasDrawContent; }
    const CGraphManager& graphManager() const { return mGraphManager; }
    WBPreView* preView() const { return mPreView.get(); }
    TextFontSetView* fontSetView() const { return fontSetView_.get(); }

    // Life cycle.
    void dismissAll();
    void clearCanvas();
    void reset();
    void resetForStudent();
    void resetCanvasPacketInfo();
    void clearCurGraphItems() { mGraphManager.ResetSelfFinish(); }
    // A new empty page of 600 × 480, the current one saved first.
    void setEmptyCanvas();
    // Keeps the page in the gallery, as the record it came from or was last kept as.
    void saveCanvas();

    // Geometry and drawing.
    void layoutSubviews() override;
    void drawRect(CGRect dirty) override;
    CGPoint adjustNormalPoint(CGPoint viewPoint) const;
    CGRect adjustUpdateRect(CGRect canvasRect) const;
    CGRect viewRect2CanvasRect(CGRect viewRect) const;
    // Drags the page by (dx, dy) canvas units within the overscroll.
    void moveCanvasOffsetY(int dx, int dy);

    // Received packets.
    void putFrameFrameSize(std::span<const uint8_t> packet);
    void flushDraw();
    void processCanvasOptionPackets(std::span<const uint8_t> packet);
    void SetBkPicByPacket(std::span<const uint8_t> payload) override;
    void SetBkColorByPacket(std::span<const uint8_t> payload) override;
    void setForePicByPacket(std::span<const uint8_t> packet);
    void setCanvasFileByPacket(std::span<const uint8_t> packet);
    void dealFeedBackPacket(std::span<const uint8_t> packet);
    void drawCanvasFileWidthHeight(int width, int height);
    // The page changed: the shared board's page is kept in the gallery kKeepPageSeconds
    // later, so a crash loses no more than that.
    static constexpr double kKeepPageSeconds = 5.0;
    void SetCanvasHasDraw() override;

    // Stretching.
    void setStretchRectsCanvasHeight(int width, int height);
    int DecideStretchType(CGPoint canvasPoint) const;
    // The stretch part of touch dispatch (phase 0 press, 1 move, 2 lift, view point): true
    // while a stretch takes the touch.
    bool processStretchTouch(int phase, CGPoint viewPoint);
    void formStretchFrame(CGPoint viewPoint);
    void stretchCanvas(CGRect rect);
    void resizeCanvasAndBitmaps(CGRect rect);
    void sendStretchCmd();
    // A stretch command from the teacher's canvas, applied as the teacher's was.
    void applyStretchCommand(const wb::ORVSB_CMD& command);

    // Pictures.
    static std::vector<uint8_t> getImageData(const UIImage* image);
    static fnd::Ref<UIImage> reSizeImageToSize(const UIImage* image, CGSize size);
    static fnd::Ref<UIImage> getImageFromWidthRect(const UIImage* image, CGRect rect);

    void textFontSetViewSetText(TextFontSetView* view, NSAttributedString* text) override;

    // Touch input and tools (phase 0 press, 1 move, 2 lift).
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;
    // The touch that changed; the other fingers on the canvas come from those held down.
    void processTouchsWithTouchType(const UITouchList& touches, int phase);
    void setDrawType(int type);
    void setGraphType(int type);
    void startNextGraph();
    void finishGraph(bool redraw);
    void doWidthFinishGraph(bool deleted);
    void undo();
    void setColor(fnd::Ref<UIColor> color);
    void setWidth(int width);
    void setEraseWidth(int width);
    void setPicColorState(bool on);
    void setDragCanvasState(bool on);
    void insertPic(fnd::Ref<UIImage> image);
    void InsertPicturePosition(UIImage* image, CGPoint position) override;
    void StartNextFloodFill() override { startNextGraph(); }
    void showFinishOperationView();
    void hideFinishOperationView();
    const ShGraph* currentShape() const { return mgraph.get(); }
    int graphNo() const { return mnGraphNo; }
    UIButton* finishButton() const { return mFinishOperareView.get(); }
    // Spray radius for a brush width: a random value below half the width, 0 below width 2.
    static int SprayRadius(unsigned random, int brushWidth);

    // Packets sent while drawing.
    void sendMouseGraphDataPoint(int action, CGPoint point);
    void sendBeginGraphDataPoint(int action, CGPoint point);
    void sendMiddleGraphDataPoint(int action, CGPoint point);
    void sendMultiTouchConvertPoints(CGPoint pt1, CGPoint pt2, CGPoint ptRB1, CGPoint ptRB2);
    void sendSetColorPacket();
    void sendSetWidthPacket();
    void sendFinishGraphPacket();
    void sendTextGraphData();
    void sendExpandTextRectPacket(CGRect rect);
    void formAndSendSprayPointPacket();
    void sendInsetPicturePacketPoint(UIImage* image, CGPoint point);
    void sendFloodFillExBitmapGraphNo(UIImage* image, int graphNo) override;
    void sendSetBkColorPacket(UIColor* color);
    void sendSetBkPicPacket();
    void sendUndoCmd();
    // Colour word of the packets: red + green·256 + blue·65536 of the 0..255 components.
    static uint32_t ColorWord(const UIColor* color);
    bool isSprayRunning() const;

    // Page-wide operations and sharing.
    void startShare(bool newNumber);
    // The page as the class must take it: finished graphs committed first, and, while graphs
    // the class has numbered are still on their way here, sent once they are in (or after
    // kSnapshotWaitSeconds, so a lost echo cannot hold the page back).
    static constexpr double kSnapshotWaitSeconds = 2.0;
    static constexpr double kSnapshotPollSeconds = 0.05;
    void sendSetCanvasFilePacket(bool newNumber);
    void sendFeedBackData();
    void sendFeedBackPacket2Student();
    void addSelfPacket(const Packet_Info& packet);
    void freeSelfPackets();
    void resetSelPacketArrayNo();
    void setForeGroundImg(UIImage* image);
    void sendSetForePicPacket();
    void setCanvasWithForeImageBkImage(UIImage* fore, UIImage* back);
    void setCanvasWithForeImageBkImageRecord(UIImage* fore, UIImage* back, int record);
    fnd::Ref<UIImage> getForeImage() const;
    fnd::Ref<UIImage> getBkImage() const;
    fnd::Ref<UIImage> getCanvasImage() const;
    void sendThumbnailWidthHeight(int width, int height);
    // The photo album's answer to saving the page's picture: a corner toast either way.
    void imageDidFinishSavingWithErrorContextInfo(UIImage* image, NSError* error, void* context);
    size_t selfPacketCount() const { return mSelfPacketArray.size(); }

private:
    // Resizes the page with the content offsets of `stretchType` (none: from the origin).
    void resizePage(wbcanvas::PageSize size, int stretchType);
    void ensureLayers();
    void recomputeMargins();
    void adjustScroll();
    // Shows the rebuilt fixed layer: in the frame being composed during a redraw, else by a
    // redraw of the view.
    void showFixedLayer();
    void uniteUpdate(CGRect canvasRect);
    void dropCurrentShape();
    // Deletes the shape being drawn (as undo does) and starts the tool's next one.
    void finishShapeForReset();
    void drawStretchRect(CGContext* c) const;
    void drawStretchFrame(CGContext* c) const;
    void drawStretchTouch(CGContext* c) const;
    void paintGreyBands(CGContext* c, CGRect page) const;
    void normalHandler(int phase, CGPoint p);
    // The text panel opens near the lift's view point, inside the canvas.
    void textHandler(int phase, CGPoint viewPoint, CGPoint p);
    void floodFillHandler(int phase, CGPoint viewPoint, CGPoint p);
    bool dragTouch(int phase, CGPoint p);
    wb::ORVSB_PACKET graphHeader() const;
    void send(std::span<const uint8_t> packet);
    void sendCommand(std::span<const uint8_t> command);
    void setUpFinishButton();
    void dispatchTouch(const UITouch* touch, int phase, bool mayReplay);
    void sprayTick(NSTimer* timer);
    void startSprayTimer();
    void parkSprayTimer();
    uint32_t nextCommandNo() const;
    // Commits what is finished, so the layers show every graph below the finish number.
    void commitFinishedShapes();
    void sendCanvasFileWhenSettled(bool newNumber, double waitLeft);
    void sendCanvasFileNow(bool newNumber);

    PageLayers mLayers;
    // The page-size frame a redraw composes (kept between redraws), and the context drawing
    // into it during a redraw only.
    CGContext* frameContext();
    fnd::Ref<CGContext> mFrame;
    CGContext* curContext = nullptr;
    int mnCanvasWidth = wbcanvas::kDefaultWidth, mnCanvasHeight = wbcanvas::kDefaultHeight;
    int mnScrollPosX = 0, mnScrollPosY = 0;
    int mnCanvasMarginX = 0, mnCanvasMarginY = 0;
    int mnType = kNoTool, mnOldType = kNoTool;
    bool mbStretchCanvas = false;
    CGRect mrcStretchFrame = CGRectZero;
    int mnStretchType = wbcanvas::kStretchNone;
    std::array<CGRect, 8> mrcStretchArray{};
    bool mbCutBefore = false;
    bool mbCanvasResized = false;
    bool mbDragCanvas = false;
    bool mbPickClolor = false;
    bool mbHasDrawContent = false;
    bool mbKeepPagePending = false;
    bool mbBkAndForeImgFormed = false;
    bool mbHasProcessFeedBack = false;
    bool mbStartShare = false;
    uint32_t mdwLocalInterface = 0;
    CGPoint mPtStretchTouchPos{}, mptDragOrg{}, mCurPos{}, mptInsertBmp{}, mptActionDown{};
    CGRect mrcUpdate = CGRectZero;
    ShGraphFactory mShapes = ShGraphFactory::withBuiltInShapes();
    CGraphManager mGraphManager{mShapes};
    std::unique_ptr<ShGraph> mgraph;
    int mnCanvasId = 1;
    int mnCanvasRecordIndex = -1;
    int mnGraphNo = 0;
    int mnWidth = 1;
    int mnBrushWidth = 8, mnShapeWidth = 1, mnPencilWidth = 4, mnEraserWidth = 8;
    int mnBkMode = 0;
    uint32_t mnCommandNo = 0;
    fnd::Ref<UIColor> mColor = UIColor::redColor();
    fnd::Ref<UIImage> mBmpInsert;
    fnd::Ref<UIButton> mFinishOperareView;
    fnd::Ref<WBPreView> mPreView;
    std::vector<Packet_Info> mSelfPacketArray;
    fnd::Ref<TextFontSetView> fontSetView_;
    bool mbCanShare = true;
    bool mbCanStretch = true;
    bool mbEnable = true;
    fnd::Ref<UIImage> mpBkImg, mpForeImg;
    fnd::WeakProtocol<CanvasDelegate> mpDelegate_;
    std::recursive_mutex mLock;
    fnd::Ref<NSTimer> mSprayTimer;
    // Fingers down on the canvas, in touch order: each touch arrives in an event of its own.
    UITouchList mFingers;
    std::minstd_rand mSprayRandom;
};
