// The history browser's two kinds of grid cell: a page thumbnail on its frame picture with a
// tick box (canvasThumbnailView), and a group's heading above a thin line (groupHeadView).
// Main thread only.
#pragma once

#include <string>

#include "Library/LibOcCustom/UIExtView.h"
#include "Platform/UIKit/Controls/UIButton.h"
#include "Platform/UIKit/Controls/UIImageView.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Input/UIGestureRecognizer.h"
#include "View/Whiteboard/HistoryGalleryItems.h"

class canvasThumbnailView : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "canvasThumbnailView";
    static constexpr CGFloat imageToBgBounds = 8;
    static constexpr CGFloat kTickSide = 24;
    static constexpr CGFloat kTickMargin = 6;

    UIView* initWithFrame(CGRect frame) override;
    void setCanvasItem(canvasItem* item);
    canvasItem* item() const { return m_item.get(); }
    void setSelected(bool ticked);
    void viewTap(UIGestureRecognizer* recogniser);
    static CGSize sizeWithThumnbSize(CGSize thumb);
    void layoutSubviews() override;

    UIImageView* thumbnailView() const { return m_imageView.get(); }
    UIButton* tickBox() const { return m_tickBox.get(); }

private:
    fnd::Ref<UIImageView> m_bgView, m_imageView;
    fnd::Ref<UIButton> m_tickBox;
    fnd::Ref<canvasItem> m_item;
};

class groupHeadView : public UIExtView {
public:
    static constexpr const char* kReuseIdentifier = "GroupHeadView";

    UIView* initWithFrame(CGRect frame) override;
    void setGroupName(const std::string& name);
    static CGFloat groupHeight() { return 28; }

    UILabel* nameLabel() const { return m_groupNameView.get(); }

private:
    fnd::Ref<UILabel> m_groupNameView;
    fnd::Ref<UIView> m_seperateLine;
};

namespace wbgallery {

// The grey hairline of the gallery's bars and headings, for constraint layout.
fnd::Ref<UIView> SeparatorLine();

}  // namespace wbgallery
