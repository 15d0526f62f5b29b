#include "View/AnswerSheet/QuizPaperPages.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UIKit/UIKit.h"

namespace quizpaper {

namespace {
fnd::Ref<UIImage> redrawn(const UIImage* image, CGSize size) {
    UIGraphicsBeginImageContextWithOptions(size, false, UIScreen::mainScreen()->scale());
    if (image) gfx::drawInRect(image, {{0, 0}, size});
    auto made = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return made;
}
}  // namespace

fnd::Ref<UIImage> loadInitBitmap(const std::string& path, CGFloat& factor) {
    factor = 1;
    auto image = UIImage::imageWithContentsOfFile(path);
    if (!image) return nullptr;
    const float w = static_cast<float>(image->size().width);
    const float h = static_cast<float>(image->size().height);
    const float longer = std::max(w, h);
    if (longer <= kLongestSide) return image;
    const float ratio = static_cast<float>(kLongestSide) / longer;
    factor = ratio;
    const CGSize size =
        w >= h ? CGSize{kLongestSide, static_cast<CGFloat>(static_cast<int>(h * ratio))}
               : CGSize{static_cast<CGFloat>(static_cast<int>(w * ratio)), kLongestSide};
    return redrawn(image.get(), size);
}

fnd::Ref<UIImage> loadCurrentBitmap(const std::string& path, int width, int height) {
    auto image = UIImage::imageWithContentsOfFile(path);
    const CGSize size{static_cast<CGFloat>(width), static_cast<CGFloat>(height)};
    if (image && image->size().width == size.width && image->size().height == size.height)
        return image;
    return redrawn(image.get(), size);
}

}  // namespace quizpaper
