// Every question marker of a quiz paper, drawn by one view over the page images: a paper of
// a thousand questions costs one view, and a paint draws only the markers in the dirty part.
// Each marker draws as its two buttons did (question part, score part) and answers touches as
// they did: the pressed question part takes its pressed background, and a touch lifted within
// the slop of the part it began on taps the marker. Only points on a marker belong to the
// layer; touches elsewhere reach the pages and the paper below. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/QuizPaperMarker.h"

class QuizPaperMarkerLayer : public UIControl {
public:
    using Tapped = std::function<void(int32_t position)>;

    void setTapped(Tapped tapped) { m_tapped = std::move(tapped); }
    // One marker a position: its question part's frame in this view and its look.
    void setMarkers(std::vector<CGRect> questionFrames, std::vector<QuizPaperMarker::Look> looks);
    void setLook(int32_t position, QuizPaperMarker::Look look);

    size_t count() const { return m_markers.size(); }
    // Null or zero for a position without a marker.
    const QuizPaperMarker::Look* lookAt(int32_t position) const;
    CGRect questionFrame(int32_t position) const;
    CGRect scoreFrame(int32_t position) const;
    // The marker drawn on top at `p`, or -1.
    int32_t markerAtPoint(CGPoint p) const;
    // What a touch lifted on the marker does.
    void tap(int32_t position);
    // The marker whose question part shows pressed, or -1.
    int32_t pressedPosition() const { return m_pressedShown ? m_pressed : -1; }
    // Markers the last paint drew.
    size_t markersDrawn() const { return m_drawn; }

    bool pointInsideWithEvent(CGPoint p, UIEvent* event) const override;
    void drawRect(CGRect dirty) override;
    void touchesBeganWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesMovedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesEndedWithEvent(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelledWithEvent(const UITouchList& touches, UIEvent* event) override;

private:
    struct Marker {
        CGRect question;
        QuizPaperMarker::Look look;
    };
    struct Hit {
        int32_t position = -1;
        bool onQuestion = false;
    };
    Hit hitAt(CGPoint p) const;
    const Marker* markerOf(int32_t position) const;
    bool insidePressedPart(const UITouch* touch) const;
    void setPressedHighlight(bool on);
    void drawMarker(CGContext* c, Marker& marker, bool pressed);

    std::vector<Marker> m_markers;
    Tapped m_tapped;
    int32_t m_pressed = -1;
    bool m_pressedOnQuestion = false;
    bool m_pressedShown = false;
    size_t m_drawn = 0;
};
