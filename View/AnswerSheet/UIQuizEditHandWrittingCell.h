// UIQuizEditHandWrittingCell: a framed thumbnail of the drawn answer; a tap asks the list to
// open the handwriting editor. Main thread only.
#pragma once

#include "View/AnswerSheet/UIQuizEditAnswerSheetCell.h"

class UIQuizEditHandWrittingCellDelegate {
public:
    virtual ~UIQuizEditHandWrittingCellDelegate() = default;
    virtual void onHandWrittingImageClickedAtWithAns(int32_t row, const std::string& path) = 0;
};

class UIQuizEditHandWrittingCell : public UIQuizEditAnswerSheetCell {
public:
    static constexpr CGFloat kHeight = 112;

    CGFloat getHeight() const override { return kHeight; }
    // Shows the image of that file (nothing when it cannot be read) and keeps the path.
    void setHandWrittingImage(const std::string& path);
    void clickImage(UIGestureRecognizer*);

    template <class T>
    void setQuizEditHandWrittingCellDelegate(T* d) {
        m_delegate = fnd::WeakProtocol<UIQuizEditHandWrittingCellDelegate>(d);
    }
    UIImageView* imageView() const { return m_imageView.get(); }
    const std::string& imagePath() const { return m_imagePath; }

protected:
    void initUI() override;
    void layoutView() override;

private:
    static constexpr CGFloat kImageTop = 6, kImageWidth = 120, kImageHeight = 100;

    fnd::Ref<UIImageView> m_imageView;
    std::string m_imagePath;
    fnd::WeakProtocol<UIQuizEditHandWrittingCellDelegate> m_delegate;
};
