// WBFrameServer: how the console's list area gets the teacher's whiteboard screen: it makes
// the one WBTeacherFrameView on the first request and hands the same view out afterwards.
// Made and dropped by the list controller, which keeps the view. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "View/Whiteboard/WBTeacherFrameView.h"

class WBFrameServer : public NSObject {
public:
    // The first call makes the view with `frame`; later calls ignore the rectangle.
    WBTeacherFrameView* getWhiteboardViewWidthFrame(CGRect frame);
    // Passed on to the view; nothing before it exists.
    void setLocalInterface(uint32_t address);
    void setTeacherName(const std::string& name);

private:
    fnd::Ref<WBTeacherFrameView> frameTeacherView;
};
