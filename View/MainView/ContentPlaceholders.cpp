#include "View/MainView/ContentPlaceholders.h"

#include "Platform/Graphics/Font.h"

ContentPlaceholder* ContentPlaceholder::initWithFrameName(CGRect frame, const std::string& name) {
    BaseView::initWithFrame(frame);
    m_name = name;
    setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.96, 0.97, 0.98, 1));
    m_caption = fnd::make<UILabel>();
    m_caption->initWithFrame(bounds());
    m_caption->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                   UIViewAutoresizingFlexibleHeight);
    m_caption->setTextAlignment(NSTextAlignmentCenter);
    m_caption->setNumberOfLines(0);
    m_caption->setFont(UIFont::systemFontOfSize(18));
    m_caption->setTextColor(UIColor::colorWithRedGreenBlueAlpha(0.45, 0.47, 0.5, 1));
    addSubview(m_caption.get());
    setAutoresizesSubviews(true);
    showCaption();
    return this;
}

void ContentPlaceholder::setMembers(const Classroom::Members& members) {
    m_members = members;
    showCaption();
}

void ContentPlaceholder::showCaption() {
    size_t loggedIn = 0;
    for (const auto& member : m_members)
        if (member->bLoggedIn()) ++loggedIn;
    m_caption->setText(m_name + " (placeholder)\n" + std::to_string(m_members.size()) +
                       " students, " + std::to_string(loggedIn) + " connected");
}
