#include "View/AnswerSheet/AnswerSheetCells.h"

#include "View/AnswerSheet/AnswerSheetStyle.h"

namespace answersheet {

namespace {
constexpr const char* kCellOther = "CellOther";
constexpr CGFloat kThumbnailBorder = 2;
}  // namespace

fnd::Ref<UITableViewCell> emptyCell(UITableView* table) {
    fnd::Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellOther);
    if (!cell) {
        cell = fnd::make<UITableViewCell>();
        cell->initWithStyleReuseIdentifier(UITableViewCellStyleDefault, kCellOther);
    }
    return cell;
}

fnd::Ref<UIImageView> handwritingThumbnail() {
    auto image = fnd::make<UIImageView>();
    image->initWithFrame(CGRectZero);
    image->setContentMode(UIViewContentModeScaleAspectFit);
    image->layer()->setBorderColor(rgb(161, 201, 246).get());
    image->layer()->setBorderWidth(kThumbnailBorder);
    image->setUserInteractionEnabled(true);
    return image;
}

}  // namespace answersheet
