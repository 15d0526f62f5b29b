// A bare frame shape for the base's geometry: its points and frame set directly.
#pragma once

#include <vector>

#include "Library/LibShGraphics/ShGraph.h"

class FrameShape : public ShGraph {
public:
    FrameShape() = default;
    void form(std::vector<CGPoint> points, int margin) {
        mptArray = std::move(points);
        mbDataFormed = true;
        setHotDataVerticalGaps(margin, margin);
    }
    void setModifyType(int type) { mnModifyType = type; }
    void setAngle(float angle) { mfRotateAngle = angle; }
    void setOrgTouchGap(float gap) { mnOrgTouchGap = gap; }
    CGRect getUpdateRect() override { return getRotateUpdateRect(); }
};
