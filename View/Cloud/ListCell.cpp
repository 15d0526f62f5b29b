#include "View/Cloud/ListCell.h"

#include <algorithm>

#include "View/Cloud/CommonUtilsUI.h"

namespace {

constexpr CGFloat kCellNameWidthShare = 0.25;
constexpr CGFloat kCellNameMostShare = 0.6;
constexpr CGFloat kCellTextGap = 12;

fnd::Ref<UILabel> cellLabel(CGRect frame) {
    auto label = fnd::make<UILabel>();
    label->initWithFrame(frame);
    label->setTextColor(UIColor::blackColor());
    return label;
}

}  // namespace

UIView* ListCell::initWithFrame(CGRect frame) {
    UIView::initWithFrame(frame);
    const CGFloat w = frame.size.width;
    const CGFloat h = frame.size.height;
    m_bkImgView = fnd::make<UIImageView>();
    m_bkImgView->initWithFrame(CGRectMake(0, 0, w, h));
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName("list_cell_nomal"));
    addSubview(m_bkImgView.get());
    const CGFloat nameWidth = w * kCellNameWidthShare;
    m_websiteNameLbl = cellLabel(CGRectMake(kLabelInset, 0, nameWidth, h));
    m_websiteUrlLbl =
        cellLabel(CGRectMake(nameWidth + kLabelInset, 0, w - nameWidth - kLabelInset, h));
    addSubview(m_websiteNameLbl.get());
    addSubview(m_websiteUrlLbl.get());
    auto press = fnd::make<UILongPressGestureRecognizer>();
    press->initWithTargetAction(this, &ListCell::longPressed);
    press->setMinimumPressDuration(kLongPressSeconds);
    addGestureRecognizer(press.get());
    return this;
}

void ListCell::setWebsiteNameWebsiteUrl(const std::string& name, const std::string& url) {
    const CGFloat w = bounds().size.width;
    const CGFloat h = bounds().size.height;
    if (name.empty()) {
        m_websiteUrlLbl->setFrame(CGRectMake(kLabelInset, 0, w - kLabelInset, h));
    } else {
        // A quarter of the cell as a column, wider for a longer name while the URL keeps what
        // it needs: no name is cut while the URL leaves room.
        const UIFont* font = m_websiteNameLbl->font();
        const CGFloat nameText = CommonUtilsUI::sizeForStrWithFont(name, font).width + kCellTextGap;
        const CGFloat urlText = CommonUtilsUI::sizeForStrWithFont(url, font).width;
        const CGFloat room = w - 2 * kLabelInset - urlText;
        const CGFloat nameWidth =
            std::max(w * kCellNameWidthShare, std::min({nameText, room, w * kCellNameMostShare}));
        m_websiteNameLbl->setFrame(CGRectMake(kLabelInset, 0, nameWidth, h));
        m_websiteUrlLbl->setFrame(
            CGRectMake(nameWidth + kLabelInset, 0, w - nameWidth - kLabelInset, h));
    }
    m_websiteNameLbl->setText(name);
    m_websiteUrlLbl->setText(url);
}

void ListCell::setSelected(bool selected) {
    m_bkImgView->setImage(CommonUtilsUI::getImgFromBundleWithName(selected ? "list_cell_selected"
                                                                           : "list_cell_nomal"));
    m_bSelected = selected;
}

void ListCell::touchesEndedWithEvent(const UITouchList&, UIEvent*) {
    setSelected(!m_bSelected);
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (ListCellProtocol* delegate = m_delegate.get()) delegate->cellSelected(this);
}

void ListCell::longPressed(UIGestureRecognizer* recognizer) {
    if (recognizer->state() != UIGestureRecognizerStateBegan) return;
    const fnd::Ref<NSObject> keep = m_delegate.lockObject();
    if (ListCellProtocol* delegate = m_delegate.get()) delegate->longPressed(this);
}
