// The controller the handwriting view shows in the picture popup: its view is a picture panel
// sized to the application area less 50 points (150 wide on a phone), whose taps reach the
// controller's callbacks while it lives. Main thread only.
#pragma once

#include <functional>

#include "Platform/UIKit/UIKit.h"
#include "View/AnswerSheet/UIPictureMore.h"

class UIPictureMoreCtrl : public UIViewController {
public:
    void viewDidLoad() override;
    UIPictureMore* pictureMore() const { return m_pictureMore.get(); }
    void setPictureClickBlockSelected(std::function<void(UIImage*)> block) {
        pictureClickBlockSelected = std::move(block);
    }
    void setPictureClickBlockMore(std::function<void()> block) {
        pictureClickBlockMore = std::move(block);
    }

private:
    fnd::Ref<UIPictureMore> m_pictureMore;
    std::function<void(UIImage*)> pictureClickBlockSelected;
    std::function<void()> pictureClickBlockMore;
};
