// CALayer: the painting attributes of its view (corner radius, border, masking) and
// sublayers painted after the view's drawRect. Not a widget. CAShapeLayer strokes a fraction
// of a path. Owned by its view (or its superlayer); main thread only.
#pragma once

#include "Platform/Foundation/Color.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Graphics/Path.h"

#include <string>
#include <vector>

class CAAnimation;
class CGContext;
class UIView;

class CALayer : public NSObject {
public:
    static fnd::Ref<CALayer> layer() { return fnd::make<CALayer>(); }

    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat r);
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat w);
    UIColor* borderColor() const { return m_borderColor.get(); }
    void setBorderColor(const UIColor* c);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool m);
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool r) { m_shouldRasterize = r; }  // no effect
    // Shared with the view when the layer is a view's own.
    UIColor* backgroundColor() const;
    void setBackgroundColor(const UIColor* c);
    float opacity() const;
    void setOpacity(float o);

    CGRect frame() const;
    void setFrame(CGRect f);
    CGRect bounds() const;

    void addSublayer(CALayer* layer);
    void removeFromSuperlayer();
    const std::vector<fnd::Ref<CALayer>>& sublayers() const { return m_sublayers; }
    CALayer* superlayer() const { return m_superlayer; }

    // Layer animations (CAAnimation.h). Adding under a key in use replaces that animation.
    void addAnimationForKey(CAAnimation* animation, const std::string& key);
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    CAAnimation* animationForKey(const std::string& key) const;

    // Paints this layer's own content (frame's origin already applied), then its sublayers.
    void renderInContext(CGContext* c) const;

    // The view's own layer: set by the view.
    void attachToView(UIView* v) { m_view = v; }

protected:
    virtual void drawInContext(CGContext*) const {}
    void changed() const;

private:
    UIView* m_view = nullptr;         // the view whose layer this is (it owns us)
    CALayer* m_superlayer = nullptr;  // owns us
    std::vector<fnd::Ref<CALayer>> m_sublayers;
    CGRect m_frame;
    CGFloat m_cornerRadius = 0, m_borderWidth = 0;
    fnd::Ref<UIColor> m_borderColor = UIColor::blackColor();
    fnd::Ref<UIColor> m_backgroundColor;  // a detached layer's own
    float m_opacity = 1;
    bool m_masksToBounds = false, m_shouldRasterize = false;
};

enum CALineCap : int { kCALineCapButt = 0, kCALineCapRound = 1, kCALineCapSquare = 2 };

class CAShapeLayer : public CALayer {
public:
    static fnd::Ref<CAShapeLayer> layer() { return fnd::make<CAShapeLayer>(); }
    const CGPath& path() const { return m_path; }
    void setPath(const CGPath& p);
    UIColor* strokeColor() const { return m_strokeColor.get(); }
    void setStrokeColor(const UIColor* c);
    UIColor* fillColor() const { return m_fillColor.get(); }
    void setFillColor(const UIColor* c);  // clear or nullptr: no fill
    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat w);
    CALineCap lineCap() const { return m_lineCap; }
    void setLineCap(CALineCap c);
    CGFloat strokeStart() const { return m_strokeStart; }
    void setStrokeStart(CGFloat s);
    CGFloat strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(CGFloat e);

protected:
    void drawInContext(CGContext* c) const override;

private:
    CGPath m_path;
    fnd::Ref<UIColor> m_strokeColor, m_fillColor = UIColor::blackColor();
    CGFloat m_lineWidth = 1, m_strokeStart = 0, m_strokeEnd = 1;
    CALineCap m_lineCap = kCALineCapButt;
};
