#include "View/Thumb/ThumbListView/ThumbListPlaceholder.h"

#include "Platform/UIKit/UIKit.h"

ThumbListPlaceholder* ThumbListPlaceholder::initWithFrameName(CGRect frame, Classroom* classroom,
                                                              const std::string& name) {
    initWithFrameClassroom(frame, classroom);
    m_name = name;
    setBackgroundColor(UIColor::whiteColor());
    m_caption = fnd::make<UILabel>();
    m_caption->initWithFrame(CGRectZero);
    m_caption->setText(name);
    m_caption->setTextAlignment(NSTextAlignmentCenter);
    m_caption->setTextColor(UIColor::grayColor());
    m_caption->setFont(UIFont::systemFontOfSize(20));
    addSubview(m_caption.get());
    return this;
}

void ThumbListPlaceholder::layoutSubviews() {
    ThumbListView::layoutSubviews();
    m_caption->setFrame(bounds());
}
