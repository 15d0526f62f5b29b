#include "Library/LibOcCustom/CPopupView.h"

#include "Library/LibOcCustom/TopView.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/String.h"

namespace {

constexpr int kTabletBarHeight = 50;
constexpr int kPhoneBarHeight = 40;
constexpr CGFloat kTitleFontSize = 24;

fnd::Ref<UIColor> titleColour() {
    return UIColor::colorWithRedGreenBlueAlpha(0, 163 / 255.0, 232 / 255.0, 1);
}

}  // namespace

UIView* CPopupView::initWithFrame(CGRect frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    const bool tablet = UIDevice::currentDevice().userInterfaceIdiom() == UIUserInterfaceIdiomPad;
    m_nTitleHeight = tablet ? kTabletBarHeight : kPhoneBarHeight;
    m_nItemHeight = tablet ? kTabletBarHeight : kPhoneBarHeight;
    setHidden(true);
    m_bDismissWhenTouch = true;
    initView();
    return this;
}

void CPopupView::constrain(UIView* host, const std::string& format,
                           const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

fnd::Ref<BaseView> CPopupView::createTitleView() {
    auto titleView = fnd::make<BaseView>();
    titleView->initWithFrame(CGRectZero);
    m_titleLabel = fnd::make<BaseLabel>();
    m_titleLabel->initWithFrame(CGRectZero);
    m_titleLabel->setTextColor(titleColour());
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    auto lineView = fnd::make<UIView>();
    lineView->initWithFrame(CGRectZero);
    lineView->setBackgroundColor(titleColour());
    titleView->addSubview(m_titleLabel.get());
    titleView->addSubview(lineView.get());
    m_titleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    lineView->setTranslatesAutoresizingMaskIntoConstraints(false);
    const uik::ViewsDictionary views{{"m_titleLabel", m_titleLabel.get()},
                                     {"lineView", lineView.get()}};
    constrain(titleView.get(), "H:|-10-[m_titleLabel]-0-|", views);
    constrain(titleView.get(), "H:|-0-[lineView]-0-|", views);
    constrain(titleView.get(), "V:|-0-[m_titleLabel]-0-[lineView(==2)]-0-|", views);
    return titleView;
}

fnd::Ref<BaseView> CPopupView::createContentView() {
    auto v = fnd::make<BaseView>();
    v->initWithFrame(CGRectZero);
    return v;
}

fnd::Ref<BaseView> CPopupView::createItemsView() {
    auto v = fnd::make<BaseView>();
    v->initWithFrame(CGRectZero);
    v->setBackgroundColor(UIColor::grayColor());  // shows through the gaps as lines
    return v;
}

void CPopupView::initView() {
    auto titleView = createTitleView();
    m_itemsView = createItemsView();
    m_contentView = createContentView();
    addSubview(titleView.get());
    addSubview(m_itemsView.get());
    addSubview(m_contentView.get());
    for (UIView* v :
         {static_cast<UIView*>(titleView.get()), static_cast<UIView*>(m_itemsView.get()),
          static_cast<UIView*>(m_contentView.get())})
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
    const uik::ViewsDictionary views{{"titleView", titleView.get()},
                                     {"m_itemsView", m_itemsView.get()},
                                     {"m_contentView", m_contentView.get()}};
    constrain(this, fnd::stringWithFormat("V:|-0-[titleView(==%d)]", m_nTitleHeight), views);
    constrain(this, "H:|-0-[titleView]-0-|", views);
    constrain(this, fnd::stringWithFormat("V:[m_itemsView(==%d)]-0-|", m_nItemHeight), views);
    constrain(this, "H:|-0-[m_itemsView]-0-|", views);
    constrain(this, "H:|-0-[m_contentView]-0-|", views);
    setViewConstraints();
}

void CPopupView::setViewConstraints() {
    const int bottom = m_arrItem.empty() ? 0 : m_nItemHeight;
    removeConstraints(m_arrConstraintsOfContentView);
    m_arrConstraintsOfContentView =
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            fnd::stringWithFormat("V:|-%d-[m_contentView]-%d-|", m_nTitleHeight, bottom), 0, {},
            {{"m_contentView", m_contentView.get()}});
    addConstraints(m_arrConstraintsOfContentView);
}

void CPopupView::setTitle(const std::string& title) { m_titleLabel->setText(title); }

void CPopupView::setItems(const std::vector<std::string>& titles) {
    m_bCancelItem = false;
    const bool wasEmpty = m_arrItem.empty();
    for (auto& b : m_arrItem) b->removeFromSuperview();
    m_arrItem.clear();
    for (size_t i = 0; i < titles.size(); ++i) {
        auto b = BaseButton::button();
        b->setTag(static_cast<NSInteger>(i));
        b->setTitleForState(titles[i], UIControlStateNormal);
        b->setBackgroundColor(UIColor::whiteColor());
        b->setBackgroundImageForState(UIImage::imageNamed("popViewButtonPressed.png"),
                                      UIControlStateHighlighted);
        b->setTitleColorForState(UIColor::blackColor(), UIControlStateNormal);
        b->setTitleColorForState(UIColor::lightGrayColor(), UIControlStateDisabled);
        b->addTargetActionForControlEvents(this, &CPopupView::itemClicked,
                                           UIControlEventTouchUpInside);
        b->setTranslatesAutoresizingMaskIntoConstraints(false);
        m_arrItem.push_back(b);
        m_itemsView->addSubview(b.get());
    }
    setItemsConstraints();
    if (wasEmpty != titles.empty()) setViewConstraints();
}

void CPopupView::setItemsConstraints() {
    m_itemsView->removeConstraints(m_itemsView->constraints());
    for (size_t i = 0; i < m_arrItem.size(); ++i) {
        UIView* item = m_arrItem[i].get();
        if (i == 0) {
            constrain(m_itemsView.get(), "H:|-0-[item]", {{"item", item}});
        } else {
            constrain(m_itemsView.get(), "H:[lastItem]-1-[item(==lastItem)]",
                      {{"lastItem", m_arrItem[i - 1].get()}, {"item", item}});
        }
        if (i + 1 < m_arrItem.size()) {
            constrain(m_itemsView.get(), "H:[item]-1-[nextItem(==item)]",
                      {{"item", item}, {"nextItem", m_arrItem[i + 1].get()}});
        } else {
            constrain(m_itemsView.get(), "H:[item]-0-|", {{"item", item}});
        }
        constrain(m_itemsView.get(), "V:|-1-[item]-0-|", {{"item", item}});
    }
}

void CPopupView::setCancelItem() {
    setItems({oc::localizedText("btn_cancel")});
    m_bCancelItem = true;
}

void CPopupView::setItemForIndex(const std::string& title, size_t index) {
    if (index < m_arrItem.size()) m_arrItem[index]->setTitleForState(title, UIControlStateNormal);
}

void CPopupView::setItemEnbaleForIndex(bool enabled, size_t index) {
    if (index < m_arrItem.size()) m_arrItem[index]->setEnabled(enabled);
}

void CPopupView::setView(UIView* view) {
    if (m_view && m_view->superview()) m_view->removeFromSuperview();
    m_view = view;
    if (!m_view) return;
    m_contentView->addSubview(m_view.get());
    m_view->setFrame(
        CGRectMake(0, 0, m_contentView->frame().size.width, m_contentView->frame().size.height));
    m_view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_contentView->setAutoresizesSubviews(true);
}

void CPopupView::show() {
    if (!isHidden()) return;
    auto layer = fnd::make<TopView>();
    layer->init();
    layer->setSubView(this);
    layer->setDismissByTouch(m_bDismissWhenTouch);
    layer->setPlacement(m_placement);
    fnd::Ref<CPopupView> self(this);
    layer->setDismissedByTouch([self] {
        if (auto* d = self->m_delegate.get()) d->dismissByTouch(self.get());
    });
    layer->show();
}

void CPopupView::dismiss() {
    if (auto* layer = dynamic_cast<TopView*>(superview())) layer->dismiss();
}

void CPopupView::moveView(CGPoint offset) {
    if (auto* layer = dynamic_cast<TopView*>(superview())) layer->moveView(offset);
}

void CPopupView::dismissAsByTouch() {
    fnd::Ref<CPopupView> keep(this);
    dismiss();
    if (auto* d = m_delegate.get()) d->dismissByTouch(this);
}

void CPopupView::clickedItem(NSInteger index) {
    if (m_bCancelItem) {
        dismissAsByTouch();
        return;
    }
    if (auto* d = m_delegate.get()) d->cPopupViewClickedItemAtIndex(this, index);
}

bool CPopupView::accessibilityPerformEscape() {
    const std::string cancel = oc::localizedText("btn_cancel");
    for (size_t i = 0; i < m_arrItem.size(); ++i) {
        BaseButton* item = m_arrItem[i].get();
        if (item->titleForState(UIControlStateNormal) != cancel || !item->isEnabled()) continue;
        fnd::Ref<CPopupView> keep(this);
        clickedItem(item->tag());
        return true;
    }
    return false;
}

void CPopupView::itemClicked(NSObject* sender) {
    if (auto* v = dynamic_cast<UIView*>(sender)) clickedItem(v->tag());
}
