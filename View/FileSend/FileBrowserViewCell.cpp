#include "View/FileSend/FileBrowserViewCell.h"

#include "Library/LibOcUtils/Utilities.h"
#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

namespace {
void addVisualFormat(UIView* host, const char* format, const uik::ViewsDictionary& views) {
    host->addConstraints(
        NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(format, 0, {}, views));
}

void centreVertically(UIView* host, UIView* v) {
    host->addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            v, NSLayoutAttributeCenterY, NSLayoutRelationEqual, host, NSLayoutAttributeCenterY, 1,
            0)
            .get());
}

void place(UIView* host, std::initializer_list<std::pair<const char*, UIView*>> views) {
    for (const auto& [name, v] : views) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        host->addSubview(v);
    }
}
}  // namespace

UIView* FileBrowserViewCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    m_leftView->initWithFrame(CGRectZero);
    m_rightView->initWithFrame(CGRectZero);
    m_fileIcon->initWithFrame(CGRectZero);
    m_fileNameLabel->initWithFrame(CGRectZero);
    m_fileNameLabel->setFont(UIFont::systemFontOfSize(15));
    m_fileDescLabel->initWithFrame(CGRectZero);
    m_fileDescLabel->setFont(UIFont::systemFontOfSize(13));
    m_fileDescLabel->setTextColor(UIColor::grayColor());
    m_selectedButton->setFrame(CGRectZero);
    m_selectedButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_off.png"),
                                       UIControlStateNormal);
    m_selectedButton->setImageForState(UIImage::imageNamed("btn_multiselect_checkbox_on.png"),
                                       UIControlStateSelected);
    // The right part's tap toggles it, so the box itself takes no touches (one toggle a tap).
    m_selectedButton->setUserInteractionEnabled(false);
    auto line = fnd::make<BaseView>();
    line->initWithFrame(CGRectZero);
    line->setBackgroundColor(UIColor::lightGrayColor());

    place(this, {{"m_leftView", m_leftView.get()}, {"m_rightView", m_rightView.get()}});
    addVisualFormat(this, "H:|-0-[m_leftView]-0-[m_rightView(==130)]-0-|",
                    {{"m_leftView", m_leftView.get()}, {"m_rightView", m_rightView.get()}});
    for (const char* f : {"V:|-4-[m_leftView]-4-|", "V:|-4-[m_rightView]-4-|"})
        addVisualFormat(this, f,
                        {{"m_leftView", m_leftView.get()}, {"m_rightView", m_rightView.get()}});

    const uik::ViewsDictionary left{{"m_fileIcon", m_fileIcon.get()},
                                    {"m_fileNameLabel", m_fileNameLabel.get()},
                                    {"m_fileDescLabel", m_fileDescLabel.get()}};
    place(m_leftView.get(), {{"m_fileIcon", m_fileIcon.get()},
                             {"m_fileNameLabel", m_fileNameLabel.get()},
                             {"m_fileDescLabel", m_fileDescLabel.get()}});
    for (const char* f : {"H:|-10-[m_fileIcon(==32)]-10-[m_fileNameLabel]-0-|",
                          "H:[m_fileIcon]-10-[m_fileDescLabel]-0-|", "V:[m_fileIcon(==32)]",
                          "V:|-0-[m_fileNameLabel]-4-[m_fileDescLabel(==m_fileNameLabel)]-0-|"})
        addVisualFormat(m_leftView.get(), f, left);
    centreVertically(m_leftView.get(), m_fileIcon.get());

    const uik::ViewsDictionary right{{"VLine", line.get()},
                                     {"m_selectedButton", m_selectedButton.get()}};
    place(m_rightView.get(), {{"VLine", line.get()}, {"m_selectedButton", m_selectedButton.get()}});
    for (const char* f : {"H:[VLine(==1)]-50-[m_selectedButton(==30)]-50-|", "V:[VLine(==32)]",
                          "V:[m_selectedButton(==30)]"})
        addVisualFormat(m_rightView.get(), f, right);
    centreVertically(m_rightView.get(), line.get());
    centreVertically(m_rightView.get(), m_selectedButton.get());

    m_tapLeftGesture->initWithTargetAction(this, &FileBrowserViewCell::leftTapped);
    m_leftView->addGestureRecognizer(m_tapLeftGesture.get());
    m_tapRightGesture->initWithTargetAction(this, &FileBrowserViewCell::rightTapped);
    m_rightView->addGestureRecognizer(m_tapRightGesture.get());
    return this;
}

void FileBrowserViewCell::setFileBrowserItem(fnd::Ref<FileBrowserItemNew> item) {
    m_item = std::move(item);
    if (!m_item) return;
    m_fileNameLabel->setText(m_item->name);
    setSelected(m_item->checked);
    m_rightView->setHidden(!m_item->choosable);
    m_fileIcon->setImage(
        UIImage::imageNamed(m_item->directory ? "directoryIcon.png" : "fileIcon.png"));
    m_fileDescLabel->setText(m_item->directory ? std::string()
                                               : Utilities::formatFileSize(m_item->size));
}

void FileBrowserViewCell::leftTapped(UIGestureRecognizer*) {
    if (!m_item) return;
    fnd::Ref<FileBrowserItemNew> item = m_item;
    if (auto* d = m_delegate.get()) d->onClickItemFile(item->directory, item->name);
}

void FileBrowserViewCell::rightTapped(UIGestureRecognizer*) { toggle(); }

void FileBrowserViewCell::toggle() {
    if (!m_item || !m_item->choosable) return;
    fnd::Ref<FileBrowserItemNew> item = m_item;
    setSelected(!bSelected());
    item->checked = bSelected();
    if (auto* d = m_delegate.get()) d->onItemSelectedFile(item->checked, item->name);
}
