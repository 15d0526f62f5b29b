// Stand-ins for the cloud box's pages until their screens land. Each shows its name in the place
// and frame the console gives it, and keeps what the console hands it, so the console's layout and
// member following work before they land. Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/BaseViews.h"
#include "View/Classroom/Classroom.h"

class ContentPlaceholder : public BaseView {
public:
    // `name`: what will stand here, shown centred.
    ContentPlaceholder* initWithFrameName(CGRect frame, const std::string& name);
    const std::string& name() const { return m_name; }

    void setMembers(const Classroom::Members& members);
    const Classroom::Members& members() const { return m_members; }
    void setViewType(int64_t type) { m_viewType = type; }
    int64_t viewType() const { return m_viewType; }
    void resizeViewFrame() { setNeedsLayout(); }
    bool isFullScreenMode() const { return m_fullScreen; }
    void setFullScreenMode(bool on) { m_fullScreen = on; }

    // What the console asks of the thumbnail wall's file collection, the message panel and
    // the file-distribution view; kept so the console's calls can be followed.
    bool isFileCollectRunning() const { return m_submitting; }
    void setFileCollectRunning(bool on) { m_submitting = on; }
    void startFileCollect(bool on) { m_collecting = on; }
    bool isCollecting() const { return m_collecting; }
    void stopAllSubmitting() { m_submitting = false; }
    void talkWithMembers(const Classroom::Members& members) { m_talkingWith = members; }
    const Classroom::Members& talkingWith() const { return m_talkingWith; }

private:
    void showCaption();

    std::string m_name;
    fnd::Ref<UILabel> m_caption;
    Classroom::Members m_members;
    int64_t m_viewType = 0;
    bool m_fullScreen = false;
    bool m_submitting = false;
    bool m_collecting = false;
    Classroom::Members m_talkingWith;
};
