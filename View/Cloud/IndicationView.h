// IndicationView: a legend entry, a small image followed by a short text in 12-point black
// type. It takes its size from the text; the owner only places it. Made with fnd::make, then
// initWithImgName. Main thread only.
#pragma once

#include <string>

#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"

class IndicationView : public UIView {
public:
    static constexpr CGFloat kNameFontSize = 12;
    static constexpr CGFloat kNameGap = 4;
    static constexpr CGFloat kNameMargin = 10;  // added to the text's width and height

    IndicationView* initWithImgName(fnd::Ref<UIImage> image, const std::string& name);

    UIImageView* imageView() const { return m_imageView.get(); }
    void setImageView(fnd::Ref<UIImageView> view) { m_imageView = std::move(view); }
    UILabel* nameLbl() const { return m_nameLbl.get(); }
    void setNameLbl(fnd::Ref<UILabel> label) { m_nameLbl = std::move(label); }

private:
    fnd::Ref<UIImageView> m_imageView;
    fnd::Ref<UILabel> m_nameLbl;
};
