// The handwriting view's camera mode: the preview in place of the canvas with the tools
// hidden; a photo, stretched to the canvas, becomes its background and the pen is chosen.
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/App/UIApplication.h"
#include "View/AnswerSheet/UIHandWrittingDrawView.h"

void UIHandWrittingDrawView::setToolsHidden(bool hidden) {
    for (UIButton* b :
         {m_pBtnPen.get(), m_pBtnColor.get(), m_pBtnLineWidth.get(), m_pBtnErase.get(),
          m_pBtnSelPicture.get(), m_pBtnCamera.get(), m_pBtnClear.get()})
        b->setHidden(hidden);
}

void UIHandWrittingDrawView::initCamera() {
    _CameraManager = fnd::make<CaptureSessionManager>();
    _CameraManager->setDelegate(this);
    m_pCameraView->layoutIfNeeded();
    _CameraManager->embedPreviewInView(m_pCameraView.get());
    _CameraManager->changePreviewOrientation(
        UIApplication::sharedApplication()->statusBarOrientation());
}

void UIHandWrittingDrawView::showCamera() {
    m_pUICanvas->setHidden(true);
    m_pCameraView->setHidden(false);
    setToolsHidden(true);
    if (!_CameraManager) initCamera();
    _CameraManager->startRunning();
    if (auto* owner = delegate.get()) owner->onShowCamera();
}

void UIHandWrittingDrawView::captureCamera() {
    if (_CameraManager) _CameraManager->CaptureStillImage();
}

void UIHandWrittingDrawView::didFinishedCapture(UIImage* image) {
    m_pUICanvas->setCanvasBackground(reSizeImageToSize(image, kCanvasSize));
    showCanvas();
    onBtnPenClick();
}

void UIHandWrittingDrawView::showCanvas() {
    if (_CameraManager) _CameraManager->stopRunning();
    m_pUICanvas->setHidden(false);
    m_pCameraView->setHidden(true);
    setToolsHidden(false);
}

fnd::Ref<UIImage> UIHandWrittingDrawView::reSizeImageToSize(UIImage* image, CGSize size) {
    if (!image) return nullptr;
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    gfx::drawInRect(image, {{0, 0}, size});
    auto scaled = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return scaled;
}
