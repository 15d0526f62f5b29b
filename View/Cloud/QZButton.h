// QZButton: a button that lays its image and title out side by side (axis 0) or the image
// above the title (axis 1), `spacing` points apart, and sizes itself to that arrangement; any
// other axis leaves both to the platform button. An optional count label sits over it. Used
// by the box screens' policy buttons, device lists and tool bars. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/UIKit/Controls/UIButton.h"

class QZButton : public UIButton {
public:
    static constexpr int64_t kAxisHorizontal = 0;
    static constexpr int64_t kAxisVertical = 1;

    int64_t axis() const { return m_axis; }
    void setAxis(int64_t axis);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

    // Shows a positive number over the button, right-aligned; 0 or less changes nothing.
    void setNum(int64_t num);
    UILabel* numLbl() const { return m_numLbl.get(); }

    void layoutSubviews() override;
    CGSize intrinsicContentSize() const override;

private:
    CGSize currentImageSize() const;
    // The title's text rectangle within `size`, without a limit on lines.
    CGSize titleTextSize(CGSize size) const;

    fnd::Ref<UILabel> m_numLbl;
    int64_t m_axis = kAxisHorizontal;
    double m_spacing = 0;
};
