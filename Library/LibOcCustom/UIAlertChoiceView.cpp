#include "Library/LibOcCustom/UIAlertChoiceView.h"

UIAlertChoiceView::UIAlertChoiceView() {
    fnd::Weak<UIAlertChoiceView> weak(this);
    m_list->onChoose([weak](NSInteger row) {
        auto self = weak.lock();
        if (!self) return;
        if (auto* d = self->m_choiceSelectedDelegate.get())
            d->itemChoicePopupViewClickedItemAtIndex(self.get(), row);
    });
}

fnd::Ref<BaseView> UIAlertChoiceView::createContentView() {
    auto content = CPopupView::createContentView();
    m_dataListView = fnd::make<UITableView>();
    m_dataListView->initWithFrame(CGRectZero);
    m_dataListView->setDataSource(m_list.get());
    m_dataListView->setDelegate(m_list.get());
    content->addSubview(m_dataListView.get());
    m_dataListView->setTranslatesAutoresizingMaskIntoConstraints(false);
    const uik::ViewsDictionary views{{"m_dataListView", m_dataListView.get()}};
    for (const char* format : {"H:|-0-[m_dataListView]-0-|", "V:|-0-[m_dataListView]-0-|"})
        content->addConstraints(NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(
            format, 0, {}, views));
    return content;
}

void UIAlertChoiceView::setDataArray(const std::vector<std::string>& lines) {
    m_list->lines() = lines;
    m_dataListView->reloadData();
}

void UIAlertChoiceView::setDefaultSelectedIndex(size_t index) {
    layoutIfNeeded();  // a list still without its size has no row to select
    m_list->selectRow(m_dataListView.get(), index);
}
