// WBTeacherFrameView: the teacher's whiteboard screen in the console's list area. For now it
// holds only the board page with the shared board's drawing frame; the teacher's name and the
// local address are kept for the pages still to come. Made once by WBFrameServer and kept by
// the list controller. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "View/Whiteboard/WBFrameCodrawView.h"

class WBTeacherFrameView : public UIView {
public:
    UIView* initWithFrame(CGRect frame) override;

    void setLocalInterface(uint32_t address);
    void setTeacherName(const std::string& name) { m_teacherName = name; }
    uint32_t localInterface() const { return m_localInterface; }
    const std::string& teacherName() const { return m_teacherName; }
    WBFrameCodrawView* boardPage() const { return mpFrameCodrawView.get(); }

private:
    fnd::Ref<WBFrameCodrawView> mpFrameCodrawView;
    uint32_t m_localInterface = 0;
    std::string m_teacherName;
};
