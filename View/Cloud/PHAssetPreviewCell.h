// PHAssetPreviewCell: the upload preview's thumbnail tile: a photo tile without the selection
// mark, framed in blue while selected. A video keeps its mark. Made by the strip
// (initWithFrame). Main thread only.
#pragma once

#include "View/Cloud/PHAssetCell.h"

class PHAssetPreviewCell : public PHAssetCell {
public:
    static constexpr CGFloat kBorderWidth = 2;

    UIView* initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    // The frame's border: on a view over the picture, as subviews paint over a cell's own layer.
    UIView* selectionFrame() const { return m_selectionFrame.get(); }

private:
    fnd::Ref<UIView> m_selectionFrame;
};
