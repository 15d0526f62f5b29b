// The width button's face on the handwriting tool column: four outlined bars of growing
// thickness, the one of the current index filled. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/UIKit/UIKit.h"

class UILineWidthBtn : public UILabel {
public:
    void setLineIndex(int32_t index);
    int32_t lineIndex() const { return _iLineIndex; }
    // Points of the current index; 0 for an index outside 1-4.
    int32_t getLineWidth() const;
    void drawRect(CGRect rect) override;

private:
    int32_t _iLineIndex = 0;
};
