#include "View/AnswerSheet/UIQuizEditHandWrittingCell.h"

#include "View/AnswerSheet/AnswerSheetCells.h"

void UIQuizEditHandWrittingCell::initUI() {
    addNumberLabel();
    m_imageView = answersheet::handwritingThumbnail();
    auto tap = fnd::make<UITapGestureRecognizer>();
    tap->initWithTargetAction(this, &UIQuizEditHandWrittingCell::clickImage);
    m_imageView->addGestureRecognizer(tap.get());
    contentView()->addSubview(m_imageView.get());
}

void UIQuizEditHandWrittingCell::layoutView() {
    placeNumberLabel(bounds().size.height);
    m_imageView->setFrame({{kEditorX, kImageTop}, {kImageWidth, kImageHeight}});
}

void UIQuizEditHandWrittingCell::setHandWrittingImage(const std::string& path) {
    m_imagePath = path;
    m_imageView->setImage(
        path.empty() ? nullptr
                     : answersheet::handwritingThumbnailPicture(path, {kImageWidth, kImageHeight}));
}

void UIQuizEditHandWrittingCell::clickImage(UIGestureRecognizer*) {
    auto* d = m_delegate.get();
    if (!d) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    d->onHandWrittingImageClickedAtWithAns(_iCellIndex, m_imagePath);
}
