// HotPoints: the nine handle points of a shape's selection frame, stored unrotated. A value
// owned by its shape; main thread only.
#pragma once

#include <initializer_list>

#include "Platform/Foundation/Geometry.h"

class HotPoints {
public:
    CGPoint mptTC;      // top centre
    CGPoint mptBC;      // bottom centre
    CGPoint mptLC;      // left centre
    CGPoint mptRC;      // right centre
    CGPoint mptLT;      // left top
    CGPoint mptLB;      // left bottom
    CGPoint mptRT;      // right top
    CGPoint mptRB;      // right bottom
    CGPoint mptRotate;  // the rotate handle, kRotateHandleGap above the top centre

    // How far the rotate handle stands above the frame.
    static constexpr CGFloat kRotateHandleGap = 30;

    void setHotPoints(const HotPoints& other) { *this = other; }
    void offsetYOffset(int dx, int dy) {
        for (CGPoint* p :
             {&mptTC, &mptBC, &mptLC, &mptRC, &mptLT, &mptLB, &mptRT, &mptRB, &mptRotate}) {
            p->x += dx;
            p->y += dy;
        }
    }
    // The eight frame handles from a rectangle, and the rotate handle above its top centre.
    void placeOnRect(CGRect r) {
        const CGFloat l = r.origin.x, t = r.origin.y;
        const CGFloat cx = l + r.size.width / 2, cy = t + r.size.height / 2;
        const CGFloat rt = l + r.size.width, b = t + r.size.height;
        mptLT = {l, t};
        mptTC = {cx, t};
        mptRT = {rt, t};
        mptLC = {l, cy};
        mptRC = {rt, cy};
        mptLB = {l, b};
        mptBC = {cx, b};
        mptRB = {rt, b};
        mptRotate = {mptTC.x, mptTC.y - kRotateHandleGap};
    }
};
