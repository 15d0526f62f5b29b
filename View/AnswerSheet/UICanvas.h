// The drawing surface of a handwriting answer: one shape in progress (a pen or eraser stroke,
// or a picture being adjusted) over a fixed layer that holds everything committed. A finished
// shape waits one draw to be committed; a redraw copies the fixed layer and draws only the
// shape in progress and the waiting one. The answer image is the fixed layer. Main thread
// only.
#pragma once

#include <functional>
#include <memory>

#include "Library/LibShGraphics/ShGraph.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Whiteboard/PageLayers.h"

class UICanvas : public UIView {
public:
    static constexpr double kEraserFactor = 5;

    UIView* initWithFrame(CGRect frame) override;

    // Leaves eraser mode; a pending picture is discarded, not committed.
    void setPenWithWidth(fnd::Ref<UIColor> colour, int width);
    void setIsEraser();
    void setLineWidth(double width);
    double lineWidth() const { return m_lineWidth; }
    void setLineColor(fnd::Ref<UIColor> colour);
    UIColor* lineColor() const { return m_lineColor.get(); }
    // A picture placed for the user to adjust; it stays until committed or replaced.
    void setCanvasImage(fnd::Ref<UIImage> image);
    // A picture drawn in at once, fitted to the canvas.
    void setCanvasBackground(fnd::Ref<UIImage> image);
    void startNextGraph();
    void clearCanvas();
    // Commits what is open and returns the canvas at its size in points; none when the layers
    // cannot be made.
    fnd::Ref<UIImage> getCanvasImage();
    // Called with a canvas point when the shape in progress becomes adjustable.
    void setShowFinishOperationViewBlock(std::function<void(CGPoint)> block) {
        showFinishOperationViewBlock = std::move(block);
    }

    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;

    bool isEraser() const { return m_bIsEraser; }
    const ShGraph* currentShape() const { return mgraph.get(); }

private:
    enum TouchType : int { kDown = 0, kMove = 1, kUp = 2 };

    void processTouchsWithTouchType(const UITouchList& touches, int type);
    void handleNormalGraphPointPointRect(int type, CGPoint point, CGRect* rect);
    void doWidthFinishGraph();
    void commitWaitingShape();
    void showFinishOperationView();
    bool initCanvasLayer();
    void placePicture(fnd::Ref<UIImage> image);
    // Draws a shape into the layers and the frame being composed.
    void drawShape(ShGraph* shape, CGContext* current);
    wbcanvas::PageSize canvasSize() const;
    int strokeWidth() const;

    bool m_bIsEraser = false;
    fnd::Ref<UIColor> m_pUIBkClr;
    std::unique_ptr<ShGraph> mgraph;
    std::unique_ptr<ShGraph> moldgraph;
    PageLayers m_layers;
    double m_lineWidth = 2;
    fnd::Ref<UIColor> m_lineColor;
    std::function<void(CGPoint)> showFinishOperationViewBlock;
};
