// ImageThumbView: one square of the picture grid: a button showing the picture that reports
// the cell's index when touched. Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Controls/UIButton.h"

class ImageThumbView : public UIExtView {
public:
    using CellClickBlock = std::function<void(int64_t index)>;

    ImageThumbView* initWithReuseIdentifier(const std::string& identifier);
    void didTouch(NSObject* sender);

    UIButton* imageView() const { return m_imageView.get(); }
    int64_t index() const { return m_index; }
    void setIndex(int64_t i) { m_index = i; }
    void setCellClickBlock(CellClickBlock block) { m_cellClickBlock = std::move(block); }

private:
    fnd::Ref<UIButton> m_imageView;
    int64_t m_index = 0;
    CellClickBlock m_cellClickBlock;
};
