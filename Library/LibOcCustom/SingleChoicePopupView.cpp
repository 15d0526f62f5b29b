#include "Library/LibOcCustom/SingleChoicePopupView.h"

UIView* SingleChoicePopupView::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    m_dataListView = fnd::make<UITableView>();
    m_dataListView->initWithFrame(CGRectZero);
    m_dataListView->setRowHeight(CheckmarkList::kRowHeight);
    m_dataListView->setDataSource(m_list.get());
    m_dataListView->setDelegate(m_list.get());
    fnd::Weak<SingleChoicePopupView> weak(this);
    m_list->onChoose([weak](NSInteger row) {
        auto self = weak.lock();
        if (!self) return;
        if (auto* d = self->m_choiceSelectedDelegate.get())
            d->singleChoicePopupViewClickedItemAtIndex(self.get(), row);
    });
    setView(m_dataListView.get());
    return this;
}

void SingleChoicePopupView::setDefaultSelectedIndex(NSInteger row) {
    if (row < 0) return;
    layoutIfNeeded();  // a list still without its size has no row to select
    m_list->selectRow(m_dataListView.get(), static_cast<size_t>(row));
}
