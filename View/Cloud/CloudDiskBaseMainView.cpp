// The browser's frame: the tool bar strip, the directory bar with its crumbs, the table and
// the empty-list notice, the two tabs, and what leaving the browser stops.
#include "View/Cloud/CloudDiskBaseMainView.h"

#include "Library/LibCloud/CommonUtils.h"
#include "Library/LibCloud/DataCenter.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Controls/UILabel.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/SMBFileMgrCenter.h"

CloudDiskBaseMainView::~CloudDiskBaseMainView() {
    // Transfers are only asked to stop; the session disconnects behind its queued work.
    if (m_downloader) m_downloader->intermit();
    if (m_uploader) m_uploader->intermit();
    // An open name dialog sits on a controller's view: it goes with the browser.
    if (m_popView) m_popView->removeFromSuperview();
    m_session.reset();
    // A preview is a copy for the moment: none outlives the disk.
    SMBFileMgrCenter::clearTemp();
}

CloudDiskBaseMainView* CloudDiskBaseMainView::init() {
    initWithFrame(CGRectZero);
    setBackgroundColor(UIColor::whiteColor());
    layer()->setCornerRadius(kCornerRadius);
    buildLayout();
    return this;
}

void CloudDiskBaseMainView::buildLayout() {
    UIView* top = topView();
    UIView* directory = directoryView();
    UIView* list = fileItemListView();
    uik::makeConstraints(top, [this](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kSideInset);
        make.top().right().equalTo(this);
        make.height().equalTo(heightAnchor()).multipliedBy(kTopShare);
    });
    uik::makeConstraints(directory, [&](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kSideInset);
        make.right().equalTo(this).offset(-kSideInset);
        make.top().equalTo(top->bottomAnchor());
        make.height().equalTo(kDirectoryHeight);
    });
    uik::makeConstraints(list, [&](uik::ConstraintMaker& make) {
        make.left().equalTo(this).offset(kSideInset);
        make.right().equalTo(this).offset(-kSideInset);
        make.top().equalTo(directory->bottomAnchor());
        make.bottom().equalTo(this);
    });
}

UIView* CloudDiskBaseMainView::topView() {
    if (m_topView) return m_topView.get();
    m_topView = fnd::make<UIView>();
    m_topView->initWithFrame(CGRectZero);
    addSubview(m_topView.get());
    m_toolBar = fnd::make<ToolBar>();
    m_toolBar->initWithType(ToolBar::kTypeCloudDisk);
    m_toolBar->setDelegate(this);
    m_topView->addSubview(m_toolBar.get());
    UIView* strip = m_topView.get();
    uik::makeConstraints(m_toolBar.get(), [strip](uik::ConstraintMaker& make) {
        make.centerY().equalTo(strip);
        make.right().equalTo(strip).offset(-kToolBarRightInset);
    });
    return strip;
}

UIView* CloudDiskBaseMainView::directoryView() {
    if (m_directoryView) return m_directoryView.get();
    m_directoryView = fnd::make<UIView>();
    m_directoryView->initWithFrame(CGRectZero);
    m_directoryView->setBackgroundColor(CommonUtilsUI::colorWithRGB(kDirectoryRGB));
    m_directoryView->layer()->setCornerRadius(kDirectoryCorner);
    addSubview(m_directoryView.get());
    UIView* bar = m_directoryView.get();

    m_rootDirBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_rootDirBtn->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    m_rootDirBtn->addTargetActionForControlEvents(this, &CloudDiskBaseMainView::rootDirAction,
                                                  UIControlEventTouchUpInside);
    bar->addSubview(m_rootDirBtn.get());
    uik::makeConstraints(m_rootDirBtn.get(), [bar](uik::ConstraintMaker& make) {
        make.left().equalTo(bar);
        make.centerY().equalTo(bar);
    });

    m_selectAllBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_selectAllBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("selectAll_normal"),
                                     UIControlStateNormal);
    m_selectAllBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("fileItem_sel"),
                                     UIControlStateSelected);
    m_selectAllBtn->addTargetActionForControlEvents(this, &CloudDiskBaseMainView::selectAllAction,
                                                    UIControlEventTouchUpInside);
    bar->addSubview(m_selectAllBtn.get());
    uik::makeConstraints(m_selectAllBtn.get(), [bar](uik::ConstraintMaker& make) {
        make.right().equalTo(bar).offset(-kSelectAllInset);
        make.centerY().equalTo(bar);
        make.width().height().equalTo(kSelectAllSide);
    });

    m_dirScrollView = fnd::make<UIScrollView>();
    m_dirScrollView->initWithFrame(CGRectZero);
    m_dirScrollView->setShowsHorizontalScrollIndicator(false);
    m_dirScrollView->setShowsVerticalScrollIndicator(false);
    bar->addSubview(m_dirScrollView.get());
    attachCrumbsTo(m_rootDirBtn.get(), true);
    return bar;
}

// The crumbs start at the root button's right edge (cloud tab) or the bar's left edge.
void CloudDiskBaseMainView::attachCrumbsTo(UIView* leftNeighbour, bool rightEdge) {
    UIView* bar = m_directoryView.get();
    UIView* selectAll = m_selectAllBtn.get();
    uik::remakeConstraints(m_dirScrollView.get(), [&](uik::ConstraintMaker& make) {
        if (rightEdge)
            make.left().equalTo(leftNeighbour->rightAnchor());
        else
            make.left().equalTo(leftNeighbour);
        make.top().bottom().equalTo(bar);
        make.right().equalTo(selectAll->leftAnchor()).offset(-kCrumbsGap);
    });
}

UIView* CloudDiskBaseMainView::fileItemListView() {
    if (m_fileItemListView) return m_fileItemListView.get();
    m_fileItemListView = fnd::make<UIView>();
    m_fileItemListView->initWithFrame(CGRectZero);
    m_fileItemListView->setBackgroundColor(uik::systemBlue());
    addSubview(m_fileItemListView.get());
    m_fileItemTableView = fnd::make<UITableView>();
    m_fileItemTableView->initWithFrameStyle(CGRectZero, UITableViewStylePlain);
    m_fileItemTableView->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    m_fileItemTableView->setRowHeight(kRowHeight);
    m_fileItemTableView->setDataSource(this);
    m_fileItemTableView->setDelegate(this);
    m_fileItemListView->addSubview(m_fileItemTableView.get());
    UIView* list = m_fileItemListView.get();
    uik::makeConstraints(m_fileItemTableView.get(),
                         [list](uik::ConstraintMaker& make) { make.edges().equalTo(list); });
    return list;
}

UIView* CloudDiskBaseMainView::listEmptyView() {
    if (m_listEmptyView) return m_listEmptyView.get();
    m_listEmptyView = fnd::make<UIView>();
    m_listEmptyView->initWithFrame(CGRectZero);
    m_listEmptyView->setBackgroundColor(UIColor::whiteColor());
    auto image = fnd::make<UIImageView>();
    image->initWithImage(CommonUtilsUI::getImgFromBundleWithName("fileListEmpty"));
    auto label = fnd::make<UILabel>();
    label->initWithFrame(CGRectZero);
    label->setText(CommonUtils::cirraneText("listIsEmpty"));
    label->setTextColor(UIColor::lightGrayColor());
    label->setFont(UIFont::systemFontOfSize(kEmptyFontSize));
    label->setTextAlignment(NSTextAlignmentCenter);
    m_listEmptyView->addSubview(image.get());
    m_listEmptyView->addSubview(label.get());
    UIView* empty = m_listEmptyView.get();
    uik::makeConstraints(image.get(), [empty](uik::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        make.centerY().equalTo(empty).offset(-kEmptyImageLift);
    });
    uik::makeConstraints(label.get(), [&](uik::ConstraintMaker& make) {
        make.centerX().equalTo(empty);
        make.top().equalTo(image->bottomAnchor()).offset(kEmptyLabelGap);
    });
    return empty;
}

void CloudDiskBaseMainView::loadListEmptyView() {
    const bool fresh = !m_listEmptyView;
    UIView* empty = listEmptyView();
    empty->setHidden(false);
    if (!fresh) return;
    addSubview(empty);
    UIView* list = fileItemListView();
    uik::makeConstraints(empty, [list](uik::ConstraintMaker& make) { make.edges().equalTo(list); });
}

void CloudDiskBaseMainView::removeListEmptyView() {
    if (!m_listEmptyView) return;
    m_listEmptyView->removeFromSuperview();
    m_listEmptyView = nullptr;
}

fnd::Ref<UIImageView> CloudDiskBaseMainView::getDirectoryIndexImgView() {
    auto view = fnd::make<UIImageView>();
    view->initWithImage(CommonUtilsUI::getImgFromBundleWithName("directoryIndex"));
    return view;
}

std::optional<std::string> CloudDiskBaseMainView::getServerPath() {
    return DataCenter::sharedInstance().getCloudDiskPath();
}

std::string CloudDiskBaseMainView::getUptoStr() { return std::string(); }

fnd::Ref<UIView> CloudDiskBaseMainView::crumb(const std::string& title, bool withIndex) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitleForState(title, UIControlStateNormal);
    button->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, &CloudDiskBaseMainView::directoryBtnAction,
                                            UIControlEventTouchUpInside);
    const CGSize text = CommonUtilsUI::sizeForStrWithFont(title, button->titleLabel()->font());
    const CGFloat textWidth = text.width - 10;
    auto container = fnd::make<UIView>();
    container->initWithFrame(CGRectMake(0, 0, textWidth + 20, kDirectoryHeight));
    if (withIndex) {
        fnd::Ref<UIImageView> index = getDirectoryIndexImgView();
        container->addSubview(index.get());
        UIView* box = container.get();
        uik::makeConstraints(index.get(), [box](uik::ConstraintMaker& make) {
            make.left().centerY().equalTo(box);
            make.width().equalTo(kIndexWidth);
            make.height().equalTo(kIndexHeight);
        });
    }
    container->addSubview(button.get());
    UIView* box = container.get();
    uik::makeConstraints(button.get(), [&](uik::ConstraintMaker& make) {
        make.right().centerY().equalTo(box);
        make.width().equalTo(text.width);
        make.height().equalTo(text.height);
    });
    return container;
}

void CloudDiskBaseMainView::removeCrumbs() {
    const std::vector<fnd::Ref<UIView>> crumbs = m_dirScrollView->subviews();
    for (const fnd::Ref<UIView>& one : crumbs) one->removeFromSuperview();
}

void CloudDiskBaseMainView::layoutDirectoryView() {
    removeCrumbs();
    CGFloat x = 0;
    for (const std::string& name : m_directoryArr) {
        fnd::Ref<UIView> one = crumb(name, true);
        CGRect frame = one->frame();
        frame.origin.x = x;
        one->setFrame(frame);
        m_dirScrollView->addSubview(one.get());
        x += frame.size.width;
    }
    m_dirScrollView->setContentSize(CGSizeMake(x, kDirectoryHeight));
}

void CloudDiskBaseMainView::layoutLocalDownloadDirectoryView() {
    removeCrumbs();
    fnd::Ref<UIView> one = crumb(CommonUtils::cirraneText("localDownload"), false);
    m_dirScrollView->addSubview(one.get());
    m_dirScrollView->setContentSize(CGSizeMake(one->frame().size.width, kDirectoryHeight));
}

std::vector<UIButton*> CloudDiskBaseMainView::crumbButtons() const {
    std::vector<UIButton*> buttons;
    for (const fnd::Ref<UIView>& container : m_dirScrollView->subviews())
        for (const fnd::Ref<UIView>& part : container->subviews())
            if (auto* button = dynamic_cast<UIButton*>(part.get())) buttons.push_back(button);
    return buttons;
}

void CloudDiskBaseMainView::loadCloudDiskFile() {
    m_rootDirBtn->setHidden(false);
    attachCrumbsTo(m_rootDirBtn.get(), true);
    removeSelectedAllStatus();
    removeSelectedIndexs();
    m_bLocalDownload = false;
    m_fileItemTableView->reloadData();
    layoutDirectoryView();
}

void CloudDiskBaseMainView::loadLocalDownload() {
    removeSelectedAllStatus();
    removeSelectedIndexs();
    m_bLocalDownload = true;
    m_localFileItemArr = SMBFileMgrCenter::getDownloadItem(
        DataCenter::sharedInstance().getAccountName().value_or(""));
    sortLocalItemListSortType(m_localFileItemArr, m_curLocalSortType);
    m_fileItemTableView->reloadData();
    layoutLocalDownloadDirectoryView();
    m_rootDirBtn->setHidden(true);
    attachCrumbsTo(m_directoryView.get(), false);
}

void CloudDiskBaseMainView::refreshLocalItem() {
    const std::vector<std::string> paths =
        m_bLocalDownload ? selectedPaths() : std::vector<std::string>();
    m_localFileItemArr = SMBFileMgrCenter::getDownloadItem(
        DataCenter::sharedInstance().getAccountName().value_or(""));
    if (m_bLocalDownload) {
        selectPaths(paths);
        refreshToolbarStatusWithSelectedIndex(m_selectedIndexs);
    }
    m_fileItemTableView->reloadData();
}

void CloudDiskBaseMainView::removeModelView() {
    if (UIViewController* controller = rootVC())
        controller->dismissViewControllerAnimatedCompletion(false);
}
