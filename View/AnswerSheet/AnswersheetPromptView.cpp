#include "View/AnswerSheet/AnswersheetPromptView.h"

#include "Library/LibOcUtils/LocalizedText.h"
#include "View/AnswerSheet/AnswerSheetStyle.h"

UIView* AnswersheetPromptView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    auto bgView = fnd::make<BaseImageView>();
    bgView->initWithFrame(CGRectZero);
    bgView->setBackgroundColor(UIColor::whiteColor());
    bgView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(bgView.get());
    answersheet::constrain(this, {"H:|-0-[bgView]-0-|", "V:|-0-[bgView]-0-|"}, UIK_VIEWS(bgView));

    m_statusLabel =
        answersheet::label(oc::localizedText("IDS_ANSWERSHEET_VIEW_STUDENT_STATE_READY"),
                           kStatusFontSize, answersheet::rgb(65, 105, 225));
    bgView->addSubview(m_statusLabel.get());
    answersheet::centre(bgView.get(), m_statusLabel.get(), NSLayoutAttributeCenterX);
    answersheet::centre(bgView.get(), m_statusLabel.get(), NSLayoutAttributeCenterY);
    return this;
}

void AnswersheetPromptView::setStatusText(const std::string& text) { m_statusLabel->setText(text); }
