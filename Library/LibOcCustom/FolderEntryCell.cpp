#include "Library/LibOcCustom/FolderEntryCell.h"

#include "Platform/UIKit/Layout/NSLayoutConstraint.h"

FolderEntryCell::FolderEntryCell(std::string folderIcon, std::string fileIcon)
    : m_folderIcon(std::move(folderIcon)), m_fileIcon(std::move(fileIcon)) {}

UIView* FolderEntryCell::initWithFrame(CGRect frame) {
    UIExtView::initWithFrame(frame);
    m_contentIcon->initWithFrame(CGRectZero);
    m_contentNameLabel->initWithFrame(CGRectZero);
    for (UIView* v : {static_cast<UIView*>(m_contentIcon.get()),
                      static_cast<UIView*>(m_contentNameLabel.get())}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    const uik::ViewsDictionary views{{"m_contentIcon", m_contentIcon.get()},
                                     {"m_contentNameLabel", m_contentNameLabel.get()}};
    for (const char* f : {"H:|-20-[m_contentIcon(==48)]-5-[m_contentNameLabel]-10-|",
                          "V:[m_contentIcon(==48)]", "V:|-0-[m_contentNameLabel]-0-|"}) {
        addConstraints(
            NSLayoutConstraint::constraintsWithVisualFormatOptionsMetricsViews(f, 0, {}, views));
    }
    addConstraint(
        NSLayoutConstraint::constraintWithItemAttributeRelatedByToItemAttributeMultiplierConstant(
            m_contentIcon.get(), NSLayoutAttributeCenterY, NSLayoutRelationEqual, this,
            NSLayoutAttributeCenterY, 1, 0)
            .get());
    return this;
}

void FolderEntryCell::setBDirectoty(bool folder) {
    m_bDirectory = folder;
    m_contentIcon->setImage(UIImage::imageNamed(iconName()));
}

void FolderEntryCell::setFileName(const std::string& name) {
    m_name = name;
    m_contentNameLabel->setText(name);
}
