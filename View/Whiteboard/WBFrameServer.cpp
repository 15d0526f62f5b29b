// The whiteboard screen's facade: one view, made on demand.
#include "View/Whiteboard/WBFrameServer.h"

WBTeacherFrameView* WBFrameServer::getWhiteboardViewWidthFrame(CGRect frame) {
    if (!frameTeacherView) {
        frameTeacherView = fnd::make<WBTeacherFrameView>();
        frameTeacherView->initWithFrame(frame);
    }
    return frameTeacherView.get();
}

void WBFrameServer::setLocalInterface(uint32_t address) {
    if (frameTeacherView) frameTeacherView->setLocalInterface(address);
}

void WBFrameServer::setTeacherName(const std::string& name) {
    if (frameTeacherView) frameTeacherView->setTeacherName(name);
}
