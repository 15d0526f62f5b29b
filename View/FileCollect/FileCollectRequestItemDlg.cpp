#include "View/FileCollect/FileCollectRequestItemDlg.h"

#include "Library/LibComm/TextMarks.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/UIKit.h"
#include "View/Thumb/PolicyView/PolicyAdvancedViewCell.h"

UIView* FileCollectRequestItemDlg::initWithFrame(CGRect frame) {
    CPopupView::initWithFrame(frame);
    auto content = fnd::make<BaseView>();
    content->initWithFrame(CGRectZero);
    content->setBackgroundColor(UIColor::whiteColor());
    m_scrollView = fnd::make<UIExtScrollView>();
    m_scrollView->initWithFrame(CGRectZero);
    m_scrollView->setScrollType(0);
    m_scrollView->setRowspace(2);
    m_scrollView->setViewDataSource(this);
    m_scrollView->setViewDelegate(this);
    m_scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(m_scrollView.get());
    const uik::ViewsDictionary views{{"list", m_scrollView.get()}};
    for (const char* f : {"H:|-0-[list]-0-|", "V:|-0-[list]-0-|"})
        content->addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    setView(content.get());
    setItems({oc::localizedText("btn_deny"), oc::localizedText("btn_accecpt")});
    return this;
}

void FileCollectRequestItemDlg::setRequestName(const std::string& name) {
    setTitle(oc::localizedText("frm_filereceive_dlg_file_list") +
             fnd::stringWithFormat(" - %@", textmarks::Isolated(name)));
}

void FileCollectRequestItemDlg::setFileNames(const std::string& names) {
    m_arrItems.clear();
    size_t start = 0;
    for (size_t end; (end = names.find('\n', start)) != std::string::npos; start = end + 1)
        m_arrItems.push_back(names.substr(start, end - start));
    m_arrItems.push_back(names.substr(start));
    m_scrollView->loadView();
}

void FileCollectRequestItemDlg::clickedItem(NSInteger index) {
    fnd::Ref<FileCollectRequestItemDlg> keep(this);
    dismiss();
    auto* d = m_requestDelegate.get();
    if (!d) return;
    if (index == kAccept)
        d->onAccept(m_guid.data());
    else if (index == kDeny)
        d->onDeny(m_guid.data());
}

fnd::Ref<UIExtView> FileCollectRequestItemDlg::extScrollViewViewAtRowColumn(UIExtScrollView* grid,
                                                                            uint64_t row,
                                                                            uint64_t) {
    if (row >= m_arrItems.size()) return nullptr;
    fnd::Ref<UIExtView> reused = grid->dequeueReusableCellWithIdentifier(kCellIdentifier);
    fnd::Ref<PolicyAdvancedViewCell> cell(dynamic_cast<PolicyAdvancedViewCell*>(reused.get()));
    if (!cell) {
        cell = fnd::make<PolicyAdvancedViewCell>();
        cell->initWithReuseIdentifier(kCellIdentifier);
        cell->setCellType(PolicyAdvancedViewCell::kFooter);
    }
    cell->setFooterName(m_arrItems[row]);
    return cell;
}
