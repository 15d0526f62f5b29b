#include "View/LoginView/AccountDetailView.h"

#include <algorithm>

#include "Library/LibOcCustom/FolderNamePopup.h"
#include "Library/LibOcUtils/LocalizedText.h"
#include "Platform/UIKit/Controllers/UITableViewController.h"

namespace {

// The class list with the chooser's row height.
class ClassChooseList : public CheckmarkList {
public:
    ClassChooseList() : CheckmarkList(false) {}
    std::optional<CGFloat> tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath) override {
        return AccountDetailView::kClassRowHeight;
    }
};

fnd::Ref<UIImage> Stretched(const char* name) {
    auto image = UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsets({15, 15, 15, 15}) : nullptr;
}

}  // namespace

UIView* AccountDetailView::initWithFrame(CGRect frame) {
    if (frame.size.width <= 0) frame.size = {150, 100};
    UIExtView::initWithFrame(frame);
    m_headImageView->initWithFrame(CGRectZero);
    m_headImageView->setImage(UIImage::imageNamed("login_user.png"));
    m_nameLabel->initWithFrame(CGRectZero);
    m_nameLabel->setTextAlignment(NSTextAlignmentCenter);
    m_nameLabel->setTextColor(UIColor::blackColor());
    m_passwordView->setFrame(CGRectZero);
    oc::styleNameField(m_passwordView.get(), false);
    m_passwordView->setPlaceholder(oc::localizedText("frm_login_password"));
    m_passwordView->setSecureTextEntry(true);
    m_classButton->setFrame(CGRectZero);
    m_classButton->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    m_classButton->setContentEdgeInsets({0, 7, 0, 7});
    m_classButton->setTitleColorForState(UIColor::grayColor(), UIControlStateNormal);
    m_classButton->setBackgroundImageForState(Stretched("AccountClassChooseBtBg_Normal.png"),
                                              UIControlStateNormal);
    m_classButton->setBackgroundImageForState(Stretched("AccountClassChooseBtBg_Pressed.png"),
                                              UIControlStateHighlighted);
    m_classButton->addTargetActionForControlEvents(this, &AccountDetailView::classButtonPressed,
                                                   UIControlEventTouchUpInside);
    for (UIView* v :
         {static_cast<UIView*>(m_headImageView.get()), static_cast<UIView*>(m_nameLabel.get()),
          static_cast<UIView*>(m_passwordView.get()), static_cast<UIView*>(m_classButton.get())})
        addSubview(v);
    return this;
}

void AccountDetailView::layoutSubviews() {
    UIExtView::layoutSubviews();
    const CGSize size = bounds().size;
    if (m_bOnlyShowHead) {
        m_headImageView->setFrame(
            CGRectMake((size.width - kHeadSide) / 2, 0, kHeadSide, kHeadSide));
        m_nameLabel->setFrame(CGRectMake(0, kHeadSide + 2, size.width, 26));
        return;
    }
    m_headImageView->setFrame(CGRectMake(0, 0, kHeadSide, kHeadSide));
    m_nameLabel->setFrame(CGRectMake(0, kHeadSide + 2, kHeadSide, 26));
    const CGFloat left = kHeadSide + 20;
    const CGFloat width = std::max<CGFloat>(0, size.width - left);
    const CGFloat height = (kHeadSide - 15) / 2;
    m_passwordView->setFrame(CGRectMake(left, 5, width, height));
    m_classButton->setFrame(CGRectMake(left, 5 + height + 10, width, height));
}

void AccountDetailView::setAccount(Account* account) {
    m_account = fnd::Ref<Account>(account);
    m_arrClasses = account ? account->classNames() : std::vector<std::string>{};
    m_nameLabel->setText(account ? account->name() : std::string());
    m_passwordView->setText("");
    showClassTitle();
    if (m_classPopController) m_classPopController->dismissPopoverAnimated(false);
    m_classPopController = nullptr;  // rebuilt for this account on next use
    m_classTableView = nullptr;
    m_classChooseView = nullptr;
}

void AccountDetailView::setOnlyShowHead(bool onlyHead) {
    m_bOnlyShowHead = onlyHead;
    m_passwordView->setHidden(onlyHead);
    m_classButton->setHidden(onlyHead);
    if (onlyHead) {
        setAccount(nullptr);
        m_classButton->setTitleForState("", UIControlStateNormal);
        m_nameLabel->setText(oc::localizedText("frm_login_new_account"));
    }
    setNeedsLayout();
}

void AccountDetailView::showClassTitle() {
    std::string title;
    if (m_account) {
        const int64_t index = m_account->selectedClassIndex();
        if (index >= 0 && index < static_cast<int64_t>(m_arrClasses.size()))
            title = m_arrClasses[static_cast<size_t>(index)];
    }
    m_classButton->setTitleForState(title, UIControlStateNormal);
}

void AccountDetailView::classButtonPressed() {
    if (!m_account) return;
    m_passwordView->resignFirstResponder();
    if (!m_classPopController) {
        m_classChooseView = fnd::make<ClassChooseList>();
        m_classChooseView->lines() = m_arrClasses;
        fnd::Weak<AccountDetailView> weakSelf(this);
        m_classChooseView->onChoose([weakSelf](NSInteger row) {
            if (auto self = weakSelf.lock()) self->chooseClass(row);
        });
        auto table = fnd::make<UITableViewController>();
        table->initWithStyle(UITableViewStylePlain);
        table->tableView()->setDataSource(m_classChooseView.get());
        table->tableView()->setDelegate(m_classChooseView.get());
        m_classTableView = fnd::Ref<UITableView>(table->tableView());
        m_classPopController = fnd::make<UIPopoverController>();
        m_classPopController->initWithContentViewController(table.get());
    }
    const size_t rows = std::min(m_arrClasses.size(), kVisibleClassRows);
    m_classPopController->setPopoverContentSize(
        {m_classButton->bounds().size.width, kClassRowHeight * static_cast<CGFloat>(rows)});
    m_classPopController->presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(
        m_classButton->bounds(), m_classButton.get(), UIPopoverArrowDirectionUp, true);
    m_classTableView->reloadData();
    m_classChooseView->selectRow(m_classTableView.get(), static_cast<size_t>(std::max<int64_t>(
                                                             0, m_account->selectedClassIndex())));
}

void AccountDetailView::chooseClass(NSInteger row) {
    if (!m_account || row < 0 || row >= static_cast<NSInteger>(m_arrClasses.size())) return;
    m_account->setSelectedClassIndex(row);
    showClassTitle();
    if (m_classPopController) m_classPopController->dismissPopoverAnimated(true);
}
