// The viewer of a handwriting answer beside the reference answer: one image at a time, the
// student's first, and an arrow to switch to the other and back. The close button and a touch
// outside (when the caller allows it) close it. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/CPopupView.h"

class QuizPaperPopupHandwritting : public CPopupView {
public:
    static constexpr NSInteger kLeftTag = 100, kRightTag = 101;

    UIView* initWithFrame(CGRect frame) override;
    // A path without a readable image gives no image.
    void setImagesStuAndTea(const std::string& student, const std::string& teacher);
    void onButtonClicked(NSObject* sender);
    void clickedItem(NSInteger index) override;

    UIButton* leftButton() const { return m_btnLeft.get(); }
    UIButton* rightButton() const { return m_btnRight.get(); }
    UIImageView* imageView() const { return m_imageView.get(); }
    UIImage* studentImage() const { return m_stuImage.get(); }
    UIImage* teacherImage() const { return m_teaImage.get(); }

protected:
    fnd::Ref<BaseView> createContentView() override;

private:
    fnd::Ref<UIButton> arrow(const char* picture, NSInteger tag);
    void showStudent(bool student);

    fnd::Ref<UIButton> m_btnLeft;
    fnd::Ref<UIButton> m_btnRight;
    fnd::Ref<UIImageView> m_imageView;
    fnd::Ref<UIImage> m_stuImage;
    fnd::Ref<UIImage> m_teaImage;
};
