// UIVerticallyAlignedLabel: a label that puts its text at the top, middle or bottom of its
// bounds (the platform label always centres it). Main thread only.
#pragma once

#include "Platform/UIKit/Controls/UILabel.h"

enum VerticalAlignment : int32_t {
    VerticalAlignmentTop = 0,
    VerticalAlignmentMiddle = 1,  // also any unknown value
    VerticalAlignmentBottom = 2,
};

class UIVerticallyAlignedLabel : public UILabel {
public:
    int32_t verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(int32_t alignment);

    CGRect textRectForBoundsLimitedToNumberOfLines(CGRect bounds, NSInteger lines) const override;
    void drawTextInRect(CGRect rect) override;
    void drawRect(CGRect dirty) override;

private:
    int32_t m_verticalAlignment = VerticalAlignmentMiddle;
};
