// ShGraph: the base of every whiteboard drawing shape. Holds what all shapes share (canvas
// size, colour, width, points, owner and drawer, the selection frame with its nine handles,
// the finish states) and does the frame's hit test, move, stretch, rotate and two-finger
// scale, and the layered drawing into the canvas's contexts. Subclasses say how they take
// points and how they draw.
//
// Made through ShGraph::make<T>(w, h) (two-phase: initCanvasWidthCanvasHeight may call
// virtuals). Owned by the canvas or the graph item that made it; main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Library/LibShGraphics/HotPoints.h"
#include "Platform/Graphics/Graphics.h"

// Touch actions of addPointPointClipRectFrom and of point packets.
enum ShTouch : int {
    kShTouchDown = 1,
    kShTouchUp = 2,
    kShTouchClose = 4,  // the polygon's closing request
    kShTouchMove = 5,
    kShTwoFingersDown = 7,
    kShTwoFingersUp = 8,
};

// Modify types of a selected shape.
enum ShModify : int {
    kShModifyNone = 1,
    kShModifyLT = 2,
    kShModifyTC = 3,
    kShModifyRT = 4,
    kShModifyLC = 5,
    kShModifyRC = 6,
    kShModifyLB = 7,
    kShModifyBC = 8,
    kShModifyRB = 9,
    kShModifyMove = 10,
    kShModifyRotate = 11,
    kShModifyScale = 13,
    kShModifyOutside = 14,
};

// Origin of a touch: this device's user, or a replayed packet.
inline constexpr int kShFromPacket = 0;
inline constexpr int kShFromLocal = 1;

class ShGraph {
public:
    virtual ~ShGraph() = default;
    ShGraph(const ShGraph&) = delete;
    ShGraph& operator=(const ShGraph&) = delete;

    template <class T>
    static std::unique_ptr<T> make(int canvasWidth, int canvasHeight) {
        std::unique_ptr<T> shape(new T());
        shape->initCanvasWidthCanvasHeight(canvasWidth, canvasHeight);
        return shape;
    }

    virtual void initCanvasWidthCanvasHeight(int width, int height);
    void setCanvasSize(CGSize size);

    // Attributes.
    virtual void setWidth(int width) { mnWidth = width; }
    int getWidth() const { return mnWidth; }
    virtual void setColor(fnd::Ref<UIColor> color) { mclr = std::move(color); }
    const UIColor* getColor() const { return mclr.get(); }
    int getModifyType() const { return mnModifyType; }
    UIImage* getBitmap() const { return mbitmap.get(); }
    CGRect getHotRect() const { return mrcHot; }
    float getRotateAngle() const { return mfRotateAngle; }
    virtual int getPointCount() const { return static_cast<int>(mptArray.size()); }
    const std::vector<CGPoint>& points() const { return mptArray; }
    const HotPoints& hotPoints() const { return mHotpoints; }
    CGPoint getCenter() const { return mptCenter; }

    bool isFinished() const { return mbFinish; }
    bool isHalfFinished() const { return mbHalfFinish; }
    bool isDataFormed() const { return mbDataFormed; }
    void setFinish(bool finish) { mbFinish = finish; }
    bool isSparePoint() const { return mbSparePoint; }
    void setSparePoint(bool spare) { mbSparePoint = spare; }

    void setOwnerIP(uint32_t ip) { mdwOwnerIP = ip; }
    void setDrawerIP(uint32_t ip) { mdwDrawerIp = ip; }
    void setDrawerName(const std::string& name) { mszDrawername = name; }
    void setOwnerName(const std::string& name);
    const std::string& ownerName() const { return mszOwnerName; }
    const std::string& drawerName() const { return mszDrawername; }
    void showDrawerName(bool show) { mbDisName = show; }
    void showDrawerIcon(bool show) { mbDisIcon = show; }
    CGSize labelSize() const { return mcsLabel; }

    // The frame corners when the two-finger scale began, and now.
    CGPoint getOriginHotLTpoint() const { return mptOriginLT; }
    CGPoint getOriginHotRBpoint() const { return mprOriginRB; }
    CGPoint getHotLTpoint() const { return mrcHot.origin; }
    CGPoint getHotRBpoint() const;
    bool isStartMultiScaleState() const { return mbStartMultiScale; }
    void stopMultiScale() { mbStartMultiScale = false; }

    // Touches: the base takes none. `clip` is the caller's redraw rectangle.
    virtual void addPointPointClipRectFrom(int action, CGPoint point, CGRect* clip, int from);
    virtual void addTwoPointsFirstPointSecondPointClipRect(int action, CGPoint first,
                                                           CGPoint second, CGRect* clip);
    virtual bool finishGraph() { return false; }
    virtual CGRect getUpdateRect() { return CGRectZero; }

    // Contents that received packets bring; only the shapes that carry them take them.
    virtual void setTextImage(fnd::Ref<UIImage> /*image*/) {}
    virtual void setFloodFillBitmap(fnd::Ref<UIImage> /*bitmap*/) {}
    virtual void resetHotData(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}

    // Drawing.
    virtual void drawClipRect(CGContext* context, CGRect clip);
    // Into the canvas: fixed, fore and back layers' contexts, the current frame context, the
    // three layers, the update rectangle. Unfinished shapes paint the current frame only.
    virtual void drawForeGndBkGndCurrentFixelayerForlayerBklayerClipRect(
        CGContext* fixedContext, CGContext* foreContext, CGContext* backContext,
        CGContext* currentContext, CGLayer* fixedLayer, CGLayer* foreLayer, CGLayer* backLayer,
        CGRect clip);
    virtual void drawHotShape(CGContext* context);

    // Editing a formed shape.
    virtual int decideModifyTypeFrom(int from, CGPoint point);
    virtual void stretchGraph(CGPoint point);
    virtual void moveGraphOffsetY(int dx, int dy);
    virtual CGPoint getModifyPoint();
    virtual CGPoint getLeftBottomBorder();
    void modifyGraphModifyType(int modifyType, CGPoint point);
    void adjustGraph(float angle);
    void scaleGraph(float scale);

    // Geometry shared by all shapes.
    static CGPoint getLeftTop(CGRect r) { return {r.origin.x, r.origin.y}; }
    static CGPoint getLeftCenter(CGRect r) { return {r.origin.x, midY(r)}; }
    static CGPoint getLeftBottom(CGRect r) { return {r.origin.x, maxY(r)}; }
    static CGPoint getRightTop(CGRect r) { return {maxX(r), r.origin.y}; }
    static CGPoint getRightCenter(CGRect r) { return {maxX(r), midY(r)}; }
    static CGPoint getRightBottom(CGRect r) { return {maxX(r), maxY(r)}; }
    static CGPoint getTopCenter(CGRect r) { return {midX(r), r.origin.y}; }
    static CGPoint getBottomCenter(CGRect r) { return {midX(r), maxY(r)}; }
    static CGRect makeCGRectSecondPoint(CGPoint a, CGPoint b);
    static float calcGapOfpointsSecondPoint(CGPoint a, CGPoint b);
    static CGPoint getPointFromArrayIndex(const std::vector<CGPoint>* points, int index);
    static float calcRotateAngleRotateCenter(CGPoint point, CGPoint center);
    void transformPoint(CGPoint* point) const;
    void storeOriginLTAndRBPoints();
    void moveHotDataOffSetY(int dx, int dy);
    CGRect getRotateUpdateRect() const;

    // The layer's picture as an image; nil when it cannot be made.
    static fnd::Ref<UIImage> UIImageFromLaye(const CGLayer* layer);

    // Drawing contexts; each enter saves the state, leaveDrawContext restores it.
    void enterNormalDrawContext(CGContext* c) const;
    static void enterHotFrameDrawContext(CGContext* c);
    static void enterRgnFrameDrawContext(CGContext* c);
    static void enterHotStretchDrawContext(CGContext* c);
    static void enterOtherHotDrawContext(CGContext* c);
    static void enterRotateDrawContext(CGContext* c);
    static void enterModifyRotateDrawContext(CGContext* c);
    static void enterModifyHotDrawContext(CGContext* c);
    static void leaveDrawContext(CGContext* c) { c->restoreGState(); }
    // The hot frame with its rotate stalk; another drawer's shape is only tinted. True when the
    // shape is the drawer's own, whose handles come next.
    bool drawHotFrame(CGContext* c) const;

    // Hit tolerances of the frame handles, by touch origin.
    static constexpr CGFloat kLocalHitTolerance = 20;
    static constexpr CGFloat kPacketHitTolerance = 10;
    // A stretch keeps the frame at least this wide and high.
    static constexpr CGFloat kMinStretchSide = 15;
    // A two-finger step below this size (or at twice the canvas) is refused.
    static constexpr int kMinScaleSide = 16;

protected:
    ShGraph() = default;

    void setHotDataVerticalGaps(CGFloat horizontal, CGFloat vertical);
    // `factor` times the width, at least `atLeast`: in 64 bits, since a received width may be
    // any 32-bit value.
    CGFloat widthMargin(int factor, int atLeast) const {
        return static_cast<CGFloat>(std::max(int64_t{factor} * mnWidth, int64_t{atLeast}));
    }
    // The begin / move / end protocol of a formed frame shape (curve, polygon, templates);
    // `wholeMoveOrigin` cuts the move origin to whole numbers.
    void editFormedGraph(int action, CGPoint point, int from, bool wholeMoveOrigin);
    bool ownedByDrawer() const { return mdwOwnerIP == mdwDrawerIp; }
    CGAffineTransform rotation(float angle) const;  // about mptCenter
    // The smallest rectangle holding the points; the zero rectangle for none.
    static CGRect boundsOfPoints(const std::vector<CGPoint>& points);

    static CGFloat midX(CGRect r) { return r.origin.x + r.size.width / 2; }
    static CGFloat midY(CGRect r) { return r.origin.y + r.size.height / 2; }
    static CGFloat maxX(CGRect r) { return r.origin.x + r.size.width; }
    static CGFloat maxY(CGRect r) { return r.origin.y + r.size.height; }

    int mnWidth = 3;
    fnd::Ref<UIColor> mclr;
    int mnAddPoints = 0;
    bool mbSparePoint = false;
    CGPoint mptOriginLT;
    CGPoint mprOriginRB;
    float mfRotateAngle = 0;
    CGPoint mptCenter;
    CGPoint mptModifyOrg;
    CGRect mrcHot = CGRectZero;
    HotPoints mHotpoints;
    int mnModifyType = kShModifyNone;
    std::vector<CGPoint> mptArray;
    bool mbFinish = false;
    bool mbHalfFinish = false;
    bool mbDataFormed = false;
    bool mbStartMultiScale = false;
    bool mbDisName = false;
    bool mbDisIcon = false;
    uint32_t mdwOwnerIP = 0;
    uint32_t mdwDrawerIp = 0;
    std::string mszOwnerName;
    std::string mszDrawername;
    fnd::Ref<UIImage> mbmpGraphIcon;
    CGRect mrcName = CGRectZero;
    CGRect mrcIcon = CGRectZero;
    CGSize mcsLabel;
    int mnCanvasWidth = 0;
    int mnCanvasHeight = 0;
    fnd::Ref<UIImage> mbitmap;
    float mnOrgTouchGap = 1.0f;
    bool mbShouldNotDraw = false;

private:
    void calcStretchPointRBPtInputPtCtrlPtModifyType(CGPoint* lt, CGPoint* rb, CGPoint input,
                                                     CGPoint* control, int modifyType) const;
    void stretchGraphRightPtCtrlPt(CGPoint lt, CGPoint rb, CGPoint control);
};

namespace shg {
// Truncation toward zero as the shapes' int() casts do, clamped to int's range (NaN gives 0),
// so points from any packet never overflow a conversion.
int toInt(double v);
}  // namespace shg
