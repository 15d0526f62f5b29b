// The upload chooser's building: background, back button and title, the white panel with the
// tab bar, the directory bar and the two lists.
#include "View/Cloud/UploadView.h"

#include <algorithm>

#include "Library/LibCloud/CommonUtils.h"
#include "Platform/Foundation/String.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Core/CALayer.h"
#include "Platform/UIKit/Layout/ConstraintMaker.h"
#include "View/Cloud/CommonUtilsUI.h"
#include "View/Cloud/PHAssetCell.h"

namespace {

constexpr uint32_t kUploadTabRGB = 0x2689E4;
constexpr uint32_t kUploadActionRGB = 0x3288E8;
constexpr uint32_t kUploadActionOffRGB = 0xDDDDDD;
constexpr uint32_t kUploadDirectoryRGB = 0xEAEAEA;

fnd::Ref<UIView> uploadPart() {
    auto view = fnd::make<UIView>();
    view->initWithFrame(CGRectZero);
    return view;
}

}  // namespace

UploadView* UploadView::init() {
    initWithFrame(CGRectZero);
    auto background = fnd::make<UIImageView>();
    background->initWithImage(CommonUtilsUI::getImgFromBundleWithName("login_bk"));
    background->setUserInteractionEnabled(true);  // it carries the back button and the title
    addSubview(background.get());
    uik::makeConstraints(background.get(),
                         [this](uik::ConstraintMaker& make) { make.edges().equalTo(this); });
    addBackBtnToView(background.get());
    addSubViewsToView(background.get());
    accessAlbum(nullptr);
    PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(this);
    return this;
}

UploadView::~UploadView() { PHPhotoLibrary::sharedPhotoLibrary()->unregisterChangeObserver(this); }

void UploadView::addBackBtnToView(UIView* view) {
    m_backBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_backBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("return"),
                                UIControlStateNormal);
    m_backBtn->setTitleForState(CommonUtils::cirraneText("back"), UIControlStateNormal);
    m_backBtn->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    // Moved right, not narrowed, so the title keeps its width beside the arrow.
    m_backBtn->setTitleEdgeInsets(UIEdgeInsetsMake(0, kEdge, 0, -kEdge));
    m_backBtn->addTargetActionForControlEvents(this, &UploadView::backAction,
                                               UIControlEventTouchUpInside);
    view->addSubview(m_backBtn.get());
    uik::makeConstraints(m_backBtn.get(), [view](uik::ConstraintMaker& make) {
        make.left().top().equalTo(view).offset(kEdge);
        make.width().equalTo(kBackWidth);
        make.height().equalTo(kBackHeight);
    });
    m_uploadDirLbl = fnd::make<UILabel>();
    m_uploadDirLbl->initWithFrame(CGRectZero);
    m_uploadDirLbl->setTextColor(UIColor::whiteColor());
    m_uploadDirLbl->setTextAlignment(NSTextAlignmentCenter);
    view->addSubview(m_uploadDirLbl.get());
    UIView* back = m_backBtn.get();
    uik::makeConstraints(m_uploadDirLbl.get(), [view, back](uik::ConstraintMaker& make) {
        make.left().equalTo(back->rightAnchor());
        make.right().equalTo(view).offset(-kTitleRightGap);
        make.top().bottom().equalTo(back);
    });
}

void UploadView::addSubViewsToView(UIView* view) {
    m_panel = uploadPart();
    UIView* panel = m_panel.get();
    panel->setBackgroundColor(UIColor::whiteColor());
    panel->layer()->setCornerRadius(kCorner);
    view->addSubview(panel);
    uik::makeConstraints(panel, [view](uik::ConstraintMaker& make) {
        make.left().equalTo(view).offset(kEdge);
        make.right().equalTo(view).offset(-kEdge);
        make.top().equalTo(view).offset(kPanelTop);
        make.bottom().equalTo(view);
    });
    topView(panel);
    directoryView(panel);
}

fnd::Ref<UnderLineButton> UploadView::tab(const std::string& key) {
    auto button = fnd::make<UnderLineButton>();
    button->initWithFrame(CGRectZero);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(kTabFontSize));
    button->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    button->setTitleColorForState(UIColor::darkGrayColor(), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kUploadTabRGB),
                                  UIControlStateSelected);
    return button;
}

fnd::Ref<QZButton> UploadView::actionButton(const std::string& key, const std::string& image) {
    auto button = fnd::make<QZButton>();
    button->initWithFrame(CGRectZero);
    button->setAxis(QZButton::kAxisVertical);
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    button->setTitleForState(CommonUtils::cirraneText(key), UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kUploadActionRGB),
                                  UIControlStateNormal);
    button->setTitleColorForState(CommonUtilsUI::colorWithRGB(kUploadActionOffRGB),
                                  UIControlStateDisabled);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_nomal"),
                             UIControlStateNormal);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_pressed"),
                             UIControlStateHighlighted);
    button->setImageForState(CommonUtilsUI::getImgFromBundleWithName(image + "_disable"),
                             UIControlStateDisabled);
    return button;
}

void UploadView::topView(UIView* panel) {
    m_topBar = uploadPart();
    UIView* bar = m_topBar.get();
    panel->addSubview(bar);
    uik::makeConstraints(bar, [panel](uik::ConstraintMaker& make) {
        make.left().equalTo(panel).offset(kInset);
        make.top().right().equalTo(panel);
        make.height().equalTo(panel->heightAnchor()).multipliedBy(kTopBarShare);
    });

    m_albumBtn = tab("album");
    m_albumBtn->addTargetActionForControlEvents(this, &UploadView::accessAlbum,
                                                UIControlEventTouchUpInside);
    m_localDownloadBtn = tab("localDownload");
    m_localDownloadBtn->addTargetActionForControlEvents(this, &UploadView::accessLocalDownload,
                                                        UIControlEventTouchUpInside);
    UIView* left = nullptr;
    for (UnderLineButton* tabBtn : {m_albumBtn.get(), m_localDownloadBtn.get()}) {
        bar->addSubview(tabBtn);
        const CGFloat width =
            CommonUtilsUI::sizeForStrWithFont(tabBtn->titleForState(UIControlStateNormal),
                                              tabBtn->titleLabel()->font())
                .width +
            kTabGap;
        uik::makeConstraints(tabBtn, [bar, left, width](uik::ConstraintMaker& make) {
            if (left)
                make.left().equalTo(left->rightAnchor()).offset(kTabGap);
            else
                make.left().equalTo(bar);
            make.top().bottom().equalTo(bar);
            make.width().equalTo(width);
        });
        left = tabBtn;
    }

    m_confirmBtn = actionButton("confirm", "button_done");
    m_confirmBtn->addTargetActionForControlEvents(this, &UploadView::confirmAction,
                                                  UIControlEventTouchUpInside);
    m_previewBtn = actionButton("preview", "preview");
    m_previewBtn->addTargetActionForControlEvents(this, &UploadView::previewAction,
                                                  UIControlEventTouchUpInside);
    bar->addSubview(m_confirmBtn.get());
    bar->addSubview(m_previewBtn.get());
    uik::makeConstraints(m_confirmBtn.get(), [bar](uik::ConstraintMaker& make) {
        make.right().equalTo(bar).offset(-kEdge);
        make.top().equalTo(bar).offset(kActionVerticalInset);
        make.bottom().equalTo(bar).offset(-kActionVerticalInset);
        make.width().equalTo(kActionWidth);
    });
    UIView* confirm = m_confirmBtn.get();
    uik::makeConstraints(m_previewBtn.get(), [confirm](uik::ConstraintMaker& make) {
        make.right().equalTo(confirm->leftAnchor());
        make.width().height().centerY().equalTo(confirm);
    });

    m_hasSelectedHint = fnd::make<UILabel>();
    m_hasSelectedHint->initWithFrame(CGRectZero);
    m_hasSelectedHint->setText(CommonUtils::cirraneText("hasSelected"));
    m_hasSelectedHint->setTextAlignment(NSTextAlignmentCenter);
    bar->addSubview(m_hasSelectedHint.get());
    m_selectedCountLbl = fnd::make<UILabel>();
    m_selectedCountLbl->initWithFrame(CGRectZero);
    m_selectedCountLbl->setTextColor(UIColor::whiteColor());
    m_selectedCountLbl->setTextAlignment(NSTextAlignmentCenter);
    m_selectedCountLbl->layer()->setCornerRadius(kBadgeCorner);
    m_selectedCountLbl->setClipsToBounds(true);
    bar->addSubview(m_selectedCountLbl.get());
    UIView* hint = m_hasSelectedHint.get();
    uik::makeConstraints(m_selectedCountLbl.get(), [hint, confirm](uik::ConstraintMaker& make) {
        make.width().height().equalTo(kBadgeSide);
        make.centerX().equalTo(hint);
        make.centerY().equalTo(confirm).offset(-kBadgeRise);
    });
}

void UploadView::placeHint(UIView* rightNeighbour) {
    UIView* bar = m_topBar.get();
    UIView* badge = m_selectedCountLbl.get();
    uik::remakeConstraints(m_hasSelectedHint.get(),
                           [bar, badge, rightNeighbour](uik::ConstraintMaker& make) {
                               make.right().equalTo(rightNeighbour->leftAnchor());
                               make.width().equalTo(kActionWidth);
                               make.top().equalTo(badge->bottomAnchor());
                               make.bottom().equalTo(bar).offset(-kHintBottomGap);
                           });
}

void UploadView::loadToolBarAsAlbum() {
    m_previewBtn->setHidden(false);
    placeHint(m_previewBtn.get());
}

void UploadView::loadToolBarAsLocalDownload() {
    m_previewBtn->setHidden(true);
    placeHint(m_confirmBtn.get());
}

void UploadView::directoryView(UIView* panel) {
    m_directoryBar = uploadPart();
    UIView* directory = m_directoryBar.get();
    directory->setBackgroundColor(CommonUtilsUI::colorWithRGB(kUploadDirectoryRGB));
    directory->layer()->setCornerRadius(kDirectoryCorner);
    panel->addSubview(directory);
    UIView* bar = m_topBar.get();
    uik::makeConstraints(directory, [panel, bar](uik::ConstraintMaker& make) {
        make.top().equalTo(bar->bottomAnchor());
        make.left().equalTo(panel).offset(kInset);
        make.right().equalTo(panel).offset(-kInset);
        make.height().equalTo(kDirectoryHeight);
    });
    m_selectAllBtn = UIButton::buttonWithType(UIButtonTypeCustom);
    m_selectAllBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("selectAll_normal"),
                                     UIControlStateNormal);
    m_selectAllBtn->setImageForState(CommonUtilsUI::getImgFromBundleWithName("fileItem_sel"),
                                     UIControlStateSelected);
    m_selectAllBtn->addTargetActionForControlEvents(this, &UploadView::selectAllAction,
                                                    UIControlEventTouchUpInside);
    directory->addSubview(m_selectAllBtn.get());
    uik::makeConstraints(m_selectAllBtn.get(), [directory](uik::ConstraintMaker& make) {
        make.right().equalTo(directory).offset(-kEdge);
        make.centerY().equalTo(directory);
    });
}

void UploadView::placeList(UIView* list) {
    m_panel->addSubview(list);
    UIView* panel = m_panel.get();
    UIView* directory = m_directoryBar.get();
    uik::makeConstraints(list, [panel, directory](uik::ConstraintMaker& make) {
        make.top().equalTo(directory->bottomAnchor());
        make.left().equalTo(panel).offset(kInset);
        make.right().equalTo(panel).offset(-kInset);
        make.bottom().equalTo(panel);
    });
}

UICollectionView* UploadView::albumCollectionView() {
    if (m_albumCollectionView) return m_albumCollectionView.get();
    m_layout = fnd::make<UICollectionViewFlowLayout>();
    m_layout->setScrollDirection(UICollectionViewScrollDirectionVertical);
    m_layout->setItemSize(CGSizeMake(kTileSide, kTileSide));
    m_layout->setMinimumLineSpacing(kTileSpacing);
    m_layout->setMinimumInteritemSpacing(kTileSpacing);
    m_layout->setSectionInset(UIEdgeInsetsMake(kTileSpacing, 0, kTileSpacing, 0));
    m_layout->setSectionHeadersPinToVisibleBounds(true);
    // A short last row keeps to the columns above it instead of spreading to both ends.
    m_layout->setPacksLastLine(true);
    m_albumCollectionView = fnd::make<UICollectionView>();
    UICollectionView* grid = m_albumCollectionView.get();
    grid->initWithFrameCollectionViewLayout(CGRectZero, m_layout.get());
    grid->setBackgroundColor(UIColor::whiteColor());
    grid->setAllowsMultipleSelection(true);
    grid->setShowsVerticalScrollIndicator(false);
    grid->setShowsHorizontalScrollIndicator(false);
    grid->registerClassForCellWithReuseIdentifier<PHAssetCell>(kTileIdentifier);
    grid->setDelegate(this);
    grid->setDataSource(this);
    placeList(grid);
    return grid;
}

UITableView* UploadView::localDownloadTableView() {
    if (m_localDownloadTableView) return m_localDownloadTableView.get();
    m_localDownloadTableView = fnd::make<UITableView>();
    UITableView* table = m_localDownloadTableView.get();
    table->initWithFrameStyle(CGRectZero, UITableViewStylePlain);
    table->setRowHeight(kRowHeight);
    table->setDataSource(this);
    placeList(table);
    return table;
}

void UploadView::setTitle(const std::string& folder) {
    m_uploadDirLbl->setText(fnd::stringWithFormat(CommonUtils::cirraneText("uploadTo"), folder));
}
