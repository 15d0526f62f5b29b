#include "View/Whiteboard/WBFrameClient.h"

#include <mutex>

WBFrameClient* WBFrameClient::shareInstance() {
    static std::mutex classLock;
    static fnd::Ref<WBFrameClient> instance;
    std::lock_guard lock(classLock);
    if (!instance) {
        instance = fnd::make<WBFrameClient>();
        instance->init();
        WBClientMainWork::SetFrameSink(instance.get());
    }
    return instance.get();
}

WBStudentFrameView* WBFrameClient::getWhiteboardViewWidthFrame(CGRect frame) {
    if (!m_frameStudentView) {
        m_frameStudentView = fnd::make<WBStudentFrameView>();
        m_frameStudentView->initWithFrame(frame);
    }
    return m_frameStudentView.get();
}

void WBFrameClient::setLocalInterface(uint32_t address) {
    if (m_frameStudentView) m_frameStudentView->setLocalInterface(address);
}

void WBFrameClient::reset() {
    if (m_frameStudentView) m_frameStudentView->reset();
}

bool WBFrameClient::isAllItemsFinished() const {
    return !m_frameStudentView || m_frameStudentView->getCordrawCanvas()->isAllItemsFinished();
}

void WBFrameClient::EnableCanvas(bool enable) {
    if (m_frameStudentView) m_frameStudentView->getCordrawCanvas()->setEnableDraw(enable);
}

void WBFrameClient::startShareSync(bool share) {
    if (m_frameStudentView) m_frameStudentView->getCordrawCanvas()->startShare(share);
}

void WBFrameClient::nativeNotifySyncBufSizeBuffer(int code, int size, const uint8_t* buffer) {
    if (m_frameStudentView) m_frameStudentView->nativeNotifySyncBufSizeBuffer(code, size, buffer);
}
