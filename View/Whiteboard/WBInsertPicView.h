// Picture insertion for the student frame: a panel of the 20 clip-art pictures with a browse
// button, and the photo-library dialog the browse button opens. Both only report a choice to
// their host, which closes them and places the picture. Main thread only.
#pragma once

#include <functional>

#include "Library/LibOcCustom/CPopupView.h"
#include "Library/LibOcCustom/UIImagePicker.h"
#include "Platform/UIKit/UIKit.h"

class WBInsertPicView : public UIView, public UIImagePickerDelegate {
public:
    static constexpr int kClipArtCount = 20;
    static constexpr CGFloat kBarHeight = 48;  // the label's and the button's

    UIView* initWithFrame(CGRect frame) override;
    void layoutSubviews() override;

    void setBtnMoreClicked(std::function<void()> action) { m_btnMoreClicked = std::move(action); }
    void setImageSelected(std::function<void(UIImage*)> action) {
        m_imageSelected = std::move(action);
    }
    void imageSelected(UIImage* image) override;
    void btnMoreClicked();

    UILabel* titleLabel() const { return m_label.get(); }
    UIImagePicker* picker() const { return m_picker.get(); }
    UIButton* browseButton() const { return m_browse.get(); }

private:
    void initLayout();

    fnd::Ref<UILabel> m_label;
    fnd::Ref<UIImagePicker> m_picker;
    fnd::Ref<UIButton> m_browse;
    std::function<void()> m_btnMoreClicked;
    std::function<void(UIImage*)> m_imageSelected;
};

class WBInsertPicMoreView : public CPopupView {
public:
    UIView* initWithFrame(CGRect frame) override;
    UIImagePicker* imagePicker() const { return m_imagePicker.get(); }
    void setImagePicker(fnd::Ref<UIImagePicker> picker) { m_imagePicker = std::move(picker); }

private:
    fnd::Ref<UIImagePicker> m_imagePicker;
};
