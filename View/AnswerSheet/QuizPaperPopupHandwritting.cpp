#include "View/AnswerSheet/QuizPaperPopupHandwritting.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* QuizPaperPopupHandwritting::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    setTitle(oc::localizedText("frm_answersheet_reference_answer"));
    setItems({oc::localizedText("btn_close")});
    return this;
}

fnd::Ref<UIButton> QuizPaperPopupHandwritting::arrow(const char* picture, NSInteger tag) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setImageForState(UIImage::imageNamed(picture), UIControlStateNormal);
    button->setTag(tag);
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    button->addTargetActionForControlEvents(this, &QuizPaperPopupHandwritting::onButtonClicked,
                                            UIControlEventTouchUpInside);
    return button;
}

fnd::Ref<BaseView> QuizPaperPopupHandwritting::createContentView() {
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    m_btnLeft = arrow("handwritting_answer_last.png", kLeftTag);
    m_btnLeft->setHidden(true);
    m_btnRight = arrow("handwritting_answer_next.png", kRightTag);
    m_imageView = fnd::make<UIImageView>();
    m_imageView->initWithFrame(CGRectZero);
    m_imageView->setContentMode(UIViewContentModeScaleAspectFit);
    m_imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIView* left = m_btnLeft.get();
    UIView* right = m_btnRight.get();
    UIView* image = m_imageView.get();
    for (UIView* v : {left, right, image}) content->addSubview(v);
    const bool pad = answersheet::isPad();
    answersheet::constrain(content.get(),
                           {"H:|-0-[left(==70)]", "H:[right(==70)]-0-|", "V:|-0-[left]-0-|",
                            "V:|-0-[right]-0-|", "H:[image(==w)]", "V:[image(==h)]"},
                           UIK_VIEWS(left, right, image),
                           {{"w", pad ? 600 : 300}, {"h", pad ? 450 : 200}});
    answersheet::centre(content.get(), image, NSLayoutAttributeCenterX);
    answersheet::centre(content.get(), image, NSLayoutAttributeCenterY);
    return content;
}

void QuizPaperPopupHandwritting::setImagesStuAndTea(const std::string& student,
                                                    const std::string& teacher) {
    m_stuImage = student.empty() ? nullptr : UIImage::imageWithContentsOfFile(student);
    m_teaImage = teacher.empty() ? nullptr : UIImage::imageWithContentsOfFile(teacher);
    showStudent(true);
}

void QuizPaperPopupHandwritting::showStudent(bool student) {
    m_btnLeft->setHidden(student);
    m_btnRight->setHidden(!student);
    m_imageView->setImage(student ? m_stuImage : m_teaImage);
}

void QuizPaperPopupHandwritting::onButtonClicked(NSObject* sender) {
    auto* button = dynamic_cast<UIButton*>(sender);
    if (!button) return;
    if (button->tag() == kLeftTag)
        showStudent(true);
    else if (button->tag() == kRightTag)
        showStudent(false);
}

void QuizPaperPopupHandwritting::clickedItem(NSInteger) { dismiss(); }
