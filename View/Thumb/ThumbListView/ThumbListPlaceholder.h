// ThumbListPlaceholder: stands in the list area for a list whose screen is still to come (the
// application policies, the file collection) and for the whiteboard: it shows its name and
// keeps what the console asks of the file collection. Main thread only.
#pragma once

#include "View/Thumb/ThumbListView/ThumbListView.h"

class ThumbListPlaceholder : public ThumbListView {
public:
    ThumbListPlaceholder* initWithFrameName(CGRect frame, Classroom* classroom,
                                            const std::string& name);
    const std::string& name() const { return m_name; }

    bool isFileCollectRunning() const { return m_submitting; }
    void startFileCollect() { m_collecting = true; }
    void stopFileCollect() { m_collecting = false; }
    bool isCollecting() const { return m_collecting; }
    void stopAllSubmitting() { m_submitting = false; }
    void layoutSubviews() override;

private:
    std::string m_name;
    fnd::Ref<UILabel> m_caption;
    bool m_submitting = false;
    bool m_collecting = false;
};
