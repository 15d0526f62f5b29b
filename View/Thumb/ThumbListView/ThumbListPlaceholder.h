// ThumbListPlaceholder: stands in the list area for the whiteboard, whose screen is still to
// come: it shows its name. Main thread only.
#pragma once

#include "View/Thumb/ThumbListView/ThumbListView.h"

class ThumbListPlaceholder : public ThumbListView {
public:
    ThumbListPlaceholder* initWithFrameName(CGRect frame, Classroom* classroom,
                                            const std::string& name);
    const std::string& name() const { return m_name; }

    void layoutSubviews() override;

private:
    std::string m_name;
    fnd::Ref<UILabel> m_caption;
};
